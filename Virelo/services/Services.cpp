#include "Virelo/services/Services.h"

#include "Virelo/engine/MatchedDefaultLayoutResolver.h"

#include <algorithm>
#include <iostream>

namespace virelo {

Services::Services(const PlatformInterfaces& platform)
    : platform_(platform), clock_([&loop = platform.loop] { return loop.systemNow(); }),
      dataResetOutcome_(AppDataResetCoordinator(platform.dataPaths, platform.userDefaults, dataResetVersion,
                                                clock_, &std::cerr)
                            .applyIfNeeded()),
      displaySnapshotProvider_(platform.screens),
      permissionService_(std::make_shared<AccessibilityPermissionService>(platform.accessibility)),
      profileStore_(platform.dataPaths, clock_), settingsStore_(platform.dataPaths, clock_),
      currentProfileViewModel_(displaySnapshotProvider_, profileStore_, debugInstrumentation_),
      permissionStatusViewModel_(platform.loop, permissionService_, AccessibilityPermissionState::unknown),
      profileListViewModel_(profileStore_, displaySnapshotProvider_),
      shortcutManager_(settingsStore_, platform.keyMonitors, platform.loop),
      windowList_(platform.windowServer, platform.workspace, debugInstrumentation_),
      axWindowSnapshotProvider_(platform.workspace, platform.accessibility),
      captureService_(windowList_, &axWindowSnapshotProvider_, profileStore_, settingsStore_,
                      displaySnapshotProvider_, debugInstrumentation_, clock_,
                      platform.processInfo.processIdentifier()),
      windowMover_(platform.accessibility),
      restoreService_(windowList_, windowMover_, displaySnapshotProvider_, &settingsStore_,
                      RestoreMatcher(debugInstrumentation_),
                      RestoreService::defaultPIDResolver(platform.workspace),
                      RestoreService::defaultPermissionService(platform.accessibility), platform.processInfo,
                      debugInstrumentation_, platform.interrupted),
      autoRestoreCoordinator_(settingsStore_, profileStore_, restoreService_, displaySnapshotProvider_,
                              &restoreDebugStore_, nullptr, platform.notifications, platform.loop),
      launchAtLoginService_(platform.loginItems) {}

Services::~Services() {
    permissionSubscription_.reset();
    for (const NotificationObserverToken& token : observers_)
        platform_.notifications.removeObserver(token);
}

void Services::syncLaunchAtLogin() {
    AppSettings settings;
    try {
        settings = settingsStore_.load();
    } catch (...) {
        return;
    }
    const bool enabled = launchAtLoginService_.isEnabled();
    if (settings.launchAtLogin == enabled)
        return;
    if (settings.launchAtLogin) {
        try {
            launchAtLoginService_.setEnabled(true);
            return;
        } catch (const std::exception&) {
            // A login item that throws something else is refused all the same.
            settings.launchAtLogin = false;
        }
    } else {
        settings.launchAtLogin = true;
    }
    try {
        settingsStore_.save(settings);
    } catch (...) {
    }
}

void Services::finishLaunching() {
    autoRestoreCoordinator_.onFeedback = [this](const RestoreResult& result) {
        if (onRestoreFeedback)
            onRestoreFeedback(result);
    };
    shortcutManager_.onAutoDetect = [this] { restoreDetectedLayout(); };
    shortcutManager_.onLayoutRestore = [this](const Uuid& layoutID) { restoreLayout(layoutID); };
    permissionSubscription_ = permissionStatusViewModel_.subscribe(
        platform_.loop, [this](AccessibilityPermissionState state) { handlePermissionStateChange(state); });
    if (observers_.empty())
        installObservers();
    refreshState();
}

void Services::handlePermissionStateChange(AccessibilityPermissionState state) {
    if (state == AccessibilityPermissionState::granted) {
        shortcutManager_.startMonitoring();
        autoRestoreCoordinator_.start();
    } else {
        shortcutManager_.stopMonitoring();
        autoRestoreCoordinator_.stop();
    }
}

void Services::installObservers() {
    // Observer callbacks already run as loop tasks, after the announcing code returned.
    for (const NotificationName* name :
         {&notifications::screenParametersChanged, &notifications::didWake, &notifications::screenIsUnlocked,
          &notifications::applicationDidBecomeActive})
        observers_.push_back(
            platform_.notifications.addObserver(*name, platform_.loop, [this] { refreshState(); }));
    observers_.push_back(
        platform_.notifications.addObserver(notifications::accessibilityTrustChanged, platform_.loop,
                                            [this] { permissionStatusViewModel_.refresh(); }));
}

void Services::refreshState() {
    permissionStatusViewModel_.refresh();
    currentProfileViewModel_.refresh();
}

void Services::restoreDetectedLayout() {
    refreshState();
    const MatchedDefaultLayoutResolver resolver(profileStore_);
    if (auto layout = resolver.resolveDefaultLayout(displaySnapshotProvider_.currentSnapshot()))
        restoreAndReport(*layout);
}

void Services::restoreLayout(const Uuid& layoutID) {
    permissionStatusViewModel_.refresh();
    std::vector<SavedLayout> layouts;
    try {
        layouts = profileStore_.loadLayouts();
    } catch (...) {
        return;
    }
    auto it = std::find_if(layouts.begin(), layouts.end(),
                           [&](const SavedLayout& layout) { return layout.id == layoutID; });
    if (it != layouts.end())
        restoreAndReport(*it);
}

void Services::restoreAndReport(const SavedLayout& layout) {
    RestoreResult result = restoreService_.restore(layout);
    restoreDebugStore_.record(layout, result, RestoreTriggerSource::shortcut, clock_());
    if (onRestoreFeedback)
        onRestoreFeedback(result);
}

} // namespace virelo
