#include "Virelo/settings/AutomationSettingsModel.h"

namespace virelo {

AutomationSettingsModel::AutomationSettingsModel(const SettingsStore& settingsStore,
                                                 ProfileStore& profileStore,
                                                 ProfileListViewModel& profileListViewModel,
                                                 LaunchAtLoginService launchAtLoginService, EventLoop& loop)
    : settingsStore_(settingsStore), profileStore_(profileStore), profileListViewModel_(profileListViewModel),
      launchAtLoginService_(std::move(launchAtLoginService)), loop_(loop),
      self_(std::make_shared<AutomationSettingsModel*>(this)) {}

AutomationSettingsModel::~AutomationSettingsModel() {
    *self_ = nullptr;
}

void AutomationSettingsModel::loadSettings() {
    try {
        settings_ = settingsStore_.load();
    } catch (const std::exception&) {
    }
    const bool systemEnabled = launchAtLoginService_.isEnabled();
    if (systemEnabled != settings_.launchAtLogin) {
        settings_.launchAtLogin = systemEnabled;
        saveSettings();
    }
    loadDefaultLayoutSelections();
}

void AutomationSettingsModel::loadDefaultLayoutSelections() {
    for (const MonitorProfile& profile : profileListViewModel_.profiles().value()) {
        if (auto resolved = profileStore_.resolvedDefaultLayoutID(profile))
            defaultLayoutSelections_[profile.id] = *resolved;
        else
            defaultLayoutSelections_.erase(profile.id);
    }
}

void AutomationSettingsModel::saveSettings() {
    try {
        settingsStore_.save(settings_);
    } catch (const std::exception&) {
    }
}

void AutomationSettingsModel::setLaunchAtLogin(bool enabled) {
    settings_.launchAtLogin = enabled;
    try {
        launchAtLoginService_.setEnabled(enabled);
    } catch (const LoginItemError& error) {
        launchAtLoginError_ = std::string("Could not ") + (enabled ? "enable" : "disable") +
                              " launch at login: " + error.reason();
        loop_.post([self = self_] {
            AutomationSettingsModel* model = *self;
            if (!model)
                return;
            model->settings_.launchAtLogin = model->launchAtLoginService_.isEnabled();
            if (model->onChange_)
                model->onChange_();
        });
        return;
    }
    launchAtLoginError_.reset();
    saveSettings();
}

bool AutomationSettingsModel::event(Event event) const {
    switch (event) {
    case Event::connect:
        return settings_.autoRestoreOnConnect;
    case Event::disconnect:
        return settings_.autoRestoreOnDisconnect;
    case Event::wake:
        return settings_.autoRestoreOnWake;
    case Event::unlockLogin:
        return settings_.autoRestoreOnUnlockLogin;
    }
    return false;
}

void AutomationSettingsModel::setEvent(Event event, bool on) {
    switch (event) {
    case Event::connect:
        settings_.autoRestoreOnConnect = on;
        break;
    case Event::disconnect:
        settings_.autoRestoreOnDisconnect = on;
        break;
    case Event::wake:
        settings_.autoRestoreOnWake = on;
        break;
    case Event::unlockLogin:
        settings_.autoRestoreOnUnlockLogin = on;
        break;
    }
    saveSettings();
}

int AutomationSettingsModel::activeTriggerCount() const {
    return int(settings_.autoRestoreOnConnect) + int(settings_.autoRestoreOnDisconnect) +
           int(settings_.autoRestoreOnWake) + int(settings_.autoRestoreOnUnlockLogin);
}

int AutomationSettingsModel::setupsWithDefaultsCount() const {
    int count = 0;
    for (const MonitorProfile& profile : profileListViewModel_.profiles().value())
        if (profileStore_.resolvedDefaultLayoutID(profile))
            ++count;
    return count;
}

std::vector<AutomationSettingsModel::SetupRow> AutomationSettingsModel::listedSetups() const {
    std::vector<SetupRow> rows;
    for (const MonitorProfile& profile : profileListViewModel_.profiles().value()) {
        if (profile.layoutIDs.empty())
            continue;
        std::vector<SavedLayout> layouts;
        try {
            layouts = profileStore_.layouts(profile.id);
        } catch (const std::exception&) {
        }
        if (!layouts.empty())
            rows.push_back({profile, std::move(layouts)});
    }
    return rows;
}

std::optional<Uuid> AutomationSettingsModel::defaultLayoutSelection(const MonitorProfile& profile) const {
    if (auto chosen = defaultLayoutSelections_.find(profile.id); chosen != defaultLayoutSelections_.end())
        return chosen->second;
    return profileStore_.resolvedDefaultLayoutID(profile);
}

void AutomationSettingsModel::chooseDefaultLayout(const MonitorProfile& profile,
                                                  std::optional<Uuid> layoutID) {
    if (layoutID)
        defaultLayoutSelections_[profile.id] = *layoutID;
    else
        defaultLayoutSelections_.erase(profile.id);
    try {
        profileStore_.setDefaultLayout(profile.id, layoutID);
    } catch (const std::exception&) {
    }
    profileListViewModel_.reload();
}

} // namespace virelo
