#pragma once

#include "Virelo/settings/AutomationSettingsModel.h"

#include <QWidget>
#include <map>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace virelo {

class FlowLayout;

// The Automation pane: launch at login, a summary of the automatic-restore settings, the four event
// switches and the default layout of each setup. Settings are loaded each time the pane is shown.
class AutomationSettingsView : public QWidget {
    Q_OBJECT
public:
    // Stores, model and loop must outlive the view.
    AutomationSettingsView(const SettingsStore& settingsStore, ProfileStore& profileStore,
                           ProfileListViewModel& profileListViewModel, bool showsHeader,
                           LaunchAtLoginService launchAtLoginService, EventLoop& loop,
                           QWidget* parent = nullptr);

    AutomationSettingsModel& model() { return model_; }
    void loadSettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void redrawSummary();
    void redrawDefaultLayouts();
    QWidget* card(QVBoxLayout*& content, int spacing, const QString& objectName);

    AutomationSettingsModel model_;
    ProfileListViewModel& profileListViewModel_;
    QVBoxLayout* layout_;
    QCheckBox* launchAtLogin_;
    QLabel* launchAtLoginError_;
    FlowLayout* badges_;
    std::map<AutomationSettingsModel::Event, QCheckBox*> eventSwitches_;
    QWidget* defaultLayouts_ = nullptr;
    Subscription profilesSubscription_;
};

} // namespace virelo
