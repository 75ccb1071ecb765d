#pragma once

#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/engine/CaptureService.h"
#include "Virelo/engine/PermissionStatusViewModel.h"
#include "Virelo/engine/RestoreDebugStore.h"
#include "Virelo/foundation/DebugInstrumentation.h"
#include "Virelo/foundation/EventLoop.h"
#include "Virelo/settings/SettingsPane.h"
#include "Virelo/settings/SettingsPlatform.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace virelo {

class Card;
class ShortcutManager;

// The content of the settings window: the beta band, the reset notice, the sidebar of the five
// panes and the scrolling detail column with the pane's title, the permission card while access is
// missing, and the pane, drawn only when what it needs was given. Writes nothing itself.
class SettingsRootView : public QWidget {
    Q_OBJECT
public:
    // Each may be absent; all given must outlive the view.
    struct Dependencies {
        PermissionStatusViewModel* permissionStatusViewModel = nullptr;
        ProfileListViewModel* profileListViewModel = nullptr;
        CurrentProfileViewModel* currentProfileViewModel = nullptr;
        ShortcutManager* shortcutManager = nullptr;
        SettingsStore* settingsStore = nullptr;
        std::optional<CaptureService> captureService;
        ProfileStore* profileStore = nullptr;
        RestoreDebugStore* restoreDebugStore = nullptr;
    };

    // Without a permission model the view makes one that always answers unknown; without a
    // restore-attempt store, an empty one of its own. loop must outlive the view.
    SettingsRootView(EventLoop& loop, Dependencies dependencies, SettingsPane selectedPane,
                     bool showBetaResetNotice, std::optional<DebugInstrumentation> debugInstrumentation,
                     SettingsPlatform platform = {}, QWidget* parent = nullptr);
    ~SettingsRootView() override;

    SettingsPane selectedPane() const { return selectedPane_; }
    void selectPane(SettingsPane pane);
    bool isTroubleshootingExpanded() const { return isTroubleshootingExpanded_; }
    // At once, without the animation.
    void setTroubleshootingExpanded(bool expanded);
    // The header's action: opens or closes the card in 0.18 seconds, ease in and out. The state
    // changes at once; a closing card keeps its content until the animation ends.
    void toggleTroubleshooting();
    bool showsBetaResetNotice() const { return showBetaResetNotice_; }

    PermissionStatusViewModel& permissionStatusViewModel() { return *permissionStatusViewModel_; }
    RestoreDebugStore& restoreDebugStore() { return *restoreDebugStore_; }
    // The store the Layouts pane is given: only the capture service's.
    ProfileStore* layoutsPaneProfileStore() const;
    // The store the Shortcuts pane is given: the root view's own, else the capture service's.
    ProfileStore* shortcutsPaneProfileStore() const;
    // The pane widget drawn now; null when the pane's dependencies are missing.
    QWidget* paneContent() const { return paneContent_; }

private:
    QWidget* headerBanner();
    QWidget* resetNoticeBand();
    QWidget* sidebar();
    QWidget* detailColumn();
    void showPane();
    QWidget* makePaneContent();
    QWidget* advancedPane();
    QWidget* environmentCard();
    QWidget* troubleshootingSection();
    void permissionChanged();
    void updateTroubleshooting();

    EventLoop& loop_;
    Dependencies dependencies_;
    std::unique_ptr<PermissionStatusViewModel> ownPermissionStatusViewModel_;
    std::unique_ptr<RestoreDebugStore> ownRestoreDebugStore_;
    PermissionStatusViewModel* permissionStatusViewModel_;
    RestoreDebugStore* restoreDebugStore_;
    std::optional<DebugInstrumentation> debugInstrumentation_; // kept, never read
    SettingsPlatform platform_;
    std::unique_ptr<WindowListProviding> emptyWindowList_;
    bool showBetaResetNotice_;
    SettingsPane selectedPane_;
    bool isTroubleshootingExpanded_ = false;

    std::map<SettingsPane, QAbstractButton*> sidebarRows_;
    QLabel* paneTitle_ = nullptr;
    QLabel* paneSubtitle_ = nullptr;
    Card* permissionCard_ = nullptr;
    QVBoxLayout* detailLayout_ = nullptr;
    QWidget* paneContent_ = nullptr;
    QWidget* environmentCard_ = nullptr;
    QAbstractButton* troubleshootingToggle_ = nullptr;
    QWidget* troubleshootingContent_ = nullptr;
    QPointer<QPropertyAnimation> troubleshootingAnimation_;
    Subscription permissionSubscription_;
};

} // namespace virelo
