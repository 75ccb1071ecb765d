#pragma once

#include "Virelo/data/AppDataResetCoordinator.h"
#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/engine/AXWindowSnapshotProvider.h"
#include "Virelo/engine/AccessibilityPermissionService.h"
#include "Virelo/engine/AutoRestoreCoordinator.h"
#include "Virelo/engine/CaptureService.h"
#include "Virelo/engine/PermissionStatusViewModel.h"
#include "Virelo/engine/RestoreDebugStore.h"
#include "Virelo/engine/RestoreResult.h"
#include "Virelo/engine/RestoreService.h"
#include "Virelo/engine/WindowListProvider.h"
#include "Virelo/engine/WindowMover.h"
#include "Virelo/foundation/DebugInstrumentation.h"
#include "Virelo/foundation/EventLoop.h"
#include "Virelo/foundation/Published.h"
#include "Virelo/platform/PlatformInterfaces.h"
#include "Virelo/services/LaunchAtLoginService.h"
#include "Virelo/shortcuts/ShortcutManager.h"

#include <functional>
#include <memory>
#include <vector>

namespace virelo {

// The program's long-lived services, each built once, and how they are wired together. The
// composition root builds this, then adds the windows and the tray. Confined to the loop's thread.
class Services {
public:
    static constexpr std::int64_t dataResetVersion = 1;

    // Applies the one-time data reset before any store reads a file, then builds every service.
    // Nothing observes, monitors or refreshes until finishLaunching().
    explicit Services(const PlatformInterfaces& platform);
    // Removes the observers and the subscription; the services go with it.
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    const PlatformInterfaces& platform() const { return platform_; }
    const DebugInstrumentation& debugInstrumentation() const { return debugInstrumentation_; }
    DisplaySnapshotProvider& displaySnapshotProvider() { return displaySnapshotProvider_; }
    AccessibilityPermissionServicing& permissionService() { return *permissionService_; }
    PermissionStatusViewModel& permissionStatusViewModel() { return permissionStatusViewModel_; }
    ProfileStore& profileStore() { return profileStore_; }
    SettingsStore& settingsStore() { return settingsStore_; }
    CurrentProfileViewModel& currentProfileViewModel() { return currentProfileViewModel_; }
    ProfileListViewModel& profileListViewModel() { return profileListViewModel_; }
    ShortcutManager& shortcutManager() { return shortcutManager_; }
    RestoreDebugStore& restoreDebugStore() { return restoreDebugStore_; }
    CaptureService& captureService() { return captureService_; }
    RestoreService& restoreService() { return restoreService_; }
    AutoRestoreCoordinator& autoRestoreCoordinator() { return autoRestoreCoordinator_; }
    LaunchAtLoginService& launchAtLoginService() { return launchAtLoginService_; }

    // Hears the result of every automatic and every shortcut restore (the tray shows it). Set it
    // before finishLaunching(); it may stay empty.
    std::function<void(const RestoreResult&)> onRestoreFeedback;

    // Brings the stored launch-at-login wish and the login item together. Never unregisters: an
    // item enabled outside the program turns the setting on. Unreadable settings skip it; a
    // refused registration turns the setting off; failed saves are dropped.
    void syncLaunchAtLogin();
    // Connects the shortcut actions and the automatic-restore feedback, lets the permission state
    // start and stop key monitoring and automatic restore, installs the observers that refresh on
    // a display change, wake, unlock and activation, and refreshes once.
    void finishLaunching();
    // Both, for callers with no windows to set up in between.
    void launch() {
        syncLaunchAtLogin();
        finishLaunching();
    }

    // The permission state, then the current display setup.
    void refreshState();
    // Restores the default layout of the display setup connected now; does nothing without one.
    void restoreDetectedLayout();
    // Restores the layout with that identifier; does nothing when the layouts cannot be read or
    // none has it.
    void restoreLayout(const Uuid& layoutID);

private:
    void handlePermissionStateChange(AccessibilityPermissionState state);
    void installObservers();
    void restoreAndReport(const SavedLayout& layout);

    PlatformInterfaces platform_;
    // The loop's wall clock, so dates follow a virtual clock in tests.
    Clock clock_;
    DebugInstrumentation debugInstrumentation_;
    // First, so that the reset runs before any store exists; never examined.
    AppDataResetCoordinator::Outcome dataResetOutcome_;
    DisplaySnapshotProvider displaySnapshotProvider_;
    std::shared_ptr<AccessibilityPermissionServicing> permissionService_;
    ProfileStore profileStore_;
    SettingsStore settingsStore_;
    CurrentProfileViewModel currentProfileViewModel_;
    PermissionStatusViewModel permissionStatusViewModel_;
    ProfileListViewModel profileListViewModel_;
    ShortcutManager shortcutManager_;
    RestoreDebugStore restoreDebugStore_;
    // Reads the window server afresh on every call, so capture and restore share it.
    WindowListProvider windowList_;
    AXWindowSnapshotProvider axWindowSnapshotProvider_;
    CaptureService captureService_;
    WindowMover windowMover_;
    RestoreService restoreService_;
    AutoRestoreCoordinator autoRestoreCoordinator_;
    LaunchAtLoginService launchAtLoginService_;

    // Display change, wake, unlock, activation and a change of trust; empty until finishLaunching().
    std::vector<NotificationObserverToken> observers_;
    Subscription permissionSubscription_;
};

} // namespace virelo
