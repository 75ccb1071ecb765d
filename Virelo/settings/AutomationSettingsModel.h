#pragma once

#include "Virelo/data/AppSettings.h"
#include "Virelo/data/MonitorProfile.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/foundation/EventLoop.h"
#include "Virelo/foundation/Uuid.h"
#include "Virelo/services/LaunchAtLoginService.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// The Automation pane's working copy of the settings, its default-layout choices and the
// launch-at-login switch. Every change is written at once; failed writes are dropped. The only
// failure shown is a launch-at-login one.
class AutomationSettingsModel {
public:
    enum class Event { connect, disconnect, wake, unlockLogin };

    // A setup of the default-layout card with its layouts in stored order.
    struct SetupRow {
        MonitorProfile profile;
        std::vector<SavedLayout> layouts;
    };

    // Every reference must outlive the model.
    AutomationSettingsModel(const SettingsStore& settingsStore, ProfileStore& profileStore,
                            ProfileListViewModel& profileListViewModel,
                            LaunchAtLoginService launchAtLoginService, EventLoop& loop);
    AutomationSettingsModel(const AutomationSettingsModel&) = delete;
    AutomationSettingsModel& operator=(const AutomationSettingsModel&) = delete;
    ~AutomationSettingsModel();

    const AppSettings& settings() const { return settings_; }
    const std::map<Uuid, Uuid>& defaultLayoutSelections() const { return defaultLayoutSelections_; }
    const std::optional<std::string>& launchAtLoginError() const { return launchAtLoginError_; }

    // Runs when a change arrives from outside a setter: the launch switch's return after a failure.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Each time the pane is shown: the stored settings (kept as they were when unreadable), brought
    // in step with the system's login item, then the default-layout selections.
    void loadSettings();
    void loadDefaultLayoutSelections();
    void saveSettings();

    // Asks the system; on failure shows the error and, posted to the loop, returns the switch to the
    // system's state without saving and without asking the system again.
    void setLaunchAtLogin(bool enabled);
    void setEvent(Event event, bool on);
    bool event(Event event) const;

    int activeTriggerCount() const;
    // Over every profile, with or without layouts.
    int setupsWithDefaultsCount() const;
    // Profiles in list order that list layouts and whose layouts read as some.
    std::vector<SetupRow> listedSetups() const;
    // The picker's value: the choice made, else the resolved default.
    std::optional<Uuid> defaultLayoutSelection(const MonitorProfile& profile) const;
    // None clears the stored default; the profile list is reloaded afterwards.
    void chooseDefaultLayout(const MonitorProfile& profile, std::optional<Uuid> layoutID);

private:
    const SettingsStore& settingsStore_;
    ProfileStore& profileStore_;
    ProfileListViewModel& profileListViewModel_;
    LaunchAtLoginService launchAtLoginService_;
    EventLoop& loop_;
    AppSettings settings_;
    std::map<Uuid, Uuid> defaultLayoutSelections_;
    std::optional<std::string> launchAtLoginError_;
    std::function<void()> onChange_;
    // Lets the posted return of the switch see that the model is gone.
    std::shared_ptr<AutomationSettingsModel*> self_;
};

} // namespace virelo
