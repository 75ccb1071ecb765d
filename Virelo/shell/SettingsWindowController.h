#pragma once

#include "Virelo/foundation/EventLoop.h"
#include "Virelo/platform/ApplicationActivation.h"
#include "Virelo/platform/UserDefaults.h"
#include "Virelo/platform/xdg/AppSupportPaths.h"
#include "Virelo/settings/SettingsPane.h"
#include "Virelo/settings/SettingsRootView.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>
#include <optional>

class QScreen;
class QWidget;

namespace virelo {

// Owns the one settings window and the root view inside it. The window is created at once, hidden,
// and kept when closed; each show rebuilds the root view from the dependencies, centres the window
// and brings it to the front. The program presents itself as a regular application from each show
// until the window closes.
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 820;
    static constexpr int height = 620;
    static constexpr int minimumWidth = 760;
    static constexpr int minimumHeight = 560;

    // Until configure, the window holds a root view without dependencies. loop, activation and
    // userDefaults must outlive the controller; dataPaths and userDefaults are those of the data reset.
    SettingsWindowController(EventLoop& loop, ApplicationActivation& activation, UserDefaults& userDefaults,
                             AppSupportPaths dataPaths);
    ~SettingsWindowController() override;

    // Keeps the dependencies for every later rebuild and rebuilds the root view now.
    void configure(SettingsRootView::Dependencies dependencies, SettingsPlatform platform);
    // A new root view from the dependencies. The pane chosen in the sidebar and the Troubleshooting
    // card's state carry over from the view it replaces.
    void refreshRootView();
    // Shows the window, with the data-reset notice once a reset happened in this run or before.
    void show(SettingsPane pane);

    QWidget& window() const { return *window_; }
    SettingsRootView* rootView() const { return rootView_; }
    SettingsPane selectedPane() const { return selectedPane_; }
    bool pendingBetaResetNotice() const { return pendingBetaResetNotice_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect availableArea(const QScreen& screen) const;

    EventLoop& loop_;
    ApplicationActivation& activation_;
    UserDefaults& userDefaults_;
    AppSupportPaths dataPaths_;
    SettingsRootView::Dependencies dependencies_;
    SettingsPlatform platform_;
    std::optional<DebugInstrumentation> debugInstrumentation_;
    SettingsPane selectedPane_ = SettingsPane::layouts;
    bool pendingBetaResetNotice_ = false;
    std::unique_ptr<QWidget> window_;
    QPointer<SettingsRootView> rootView_;
};

} // namespace virelo
