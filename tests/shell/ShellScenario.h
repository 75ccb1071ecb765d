#pragma once

#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/engine/AXWindowSnapshotProvider.h"
#include "Virelo/engine/CaptureService.h"
#include "Virelo/engine/PermissionStatusViewModel.h"
#include "Virelo/engine/RestoreDebugStore.h"
#include "Virelo/engine/RestoreService.h"
#include "Virelo/engine/WindowListProvider.h"
#include "Virelo/engine/WindowMover.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/shell/CapturePopoverController.h"
#include "Virelo/shortcuts/ShortcutManager.h"
#include "tests/support/TemporaryFolder.h"

#include <memory>

namespace virelo::testing {

// The shell's services over a simulated desktop (a laptop panel and an external display, two
// applications with a window each) and stores in a temporary folder, on virtual time. Access is
// granted unless a test says otherwise.
struct ShellScenario {
    ShellScenario() {
        desktop.setScreens({
            {{.frame = {0, 0, 1440, 900}, .visibleFrame = {0, 25, 1440, 875}, .displayNumber = 1},
             {.vendorNumber = 1552, .modelNumber = 41001, .serialNumber = 7, .isBuiltin = true}},
            {{.frame = {1440, 0, 2560, 1440}, .visibleFrame = {1440, 0, 2560, 1440}, .displayNumber = 2},
             {.vendorNumber = 4268, .modelNumber = 16642, .serialNumber = 90210}},
        });
        desktop.addApplication(
            {.pid = 101, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
        desktop.addApplication(
            {.pid = 102, .bundleIdentifier = "org.example.viewer", .localizedName = "Viewer"});
        desktop.addWindow({.number = 11,
                           .pid = 101,
                           .ownerName = "Editor",
                           .title = "main.cpp",
                           .frame = {40, 60, 900, 700}});
        desktop.addWindow({.number = 21,
                           .pid = 102,
                           .ownerName = "Viewer",
                           .title = "Photo",
                           .frame = {1500, 100, 1200, 900}});
    }

    // Access as the trust check answers it; the model only hears it on its next check.
    void setAccess(AccessibilityPermissionState state) {
        desktop.setProcessTrusted(state == AccessibilityPermissionState::granted);
        desktop.setAccessibilityAvailable(state == AccessibilityPermissionState::granted);
    }

    // The profile of the displays connected now, created on first use.
    Uuid currentProfileID() { return capture.resolveCaptureProfileID(); }
    // A profile of some other setup.
    Uuid otherProfileID(const std::string& name) {
        DisplayFingerprint fingerprint{{"other-" + name}, "other-" + name, 1};
        return profileStore.createProfile(name, fingerprint).back().id;
    }
    SavedLayout addLayout(const Uuid& profileID, const std::string& name) {
        SavedLayout layout;
        layout.id = Uuid::random();
        layout.profileID = profileID;
        layout.name = name;
        layout.kind = SavedLayoutKind::appSpecific;
        return profileStore.addLayout(layout).back();
    }

    ManualEventLoop loop;
    SimulatedDesktop desktop;
    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    ProfileStore profileStore{paths, [this] { return loop.systemNow(); }};
    SettingsStore settingsStore{paths};
    WindowListProvider windowList{desktop, desktop};
    AXWindowSnapshotProvider axWindows{desktop, desktop};
    DisplaySnapshotProvider displays{desktop};
    WindowMover mover{desktop};
    CaptureService capture{windowList, &axWindows, profileStore, settingsStore, displays};
    RestoreService restore{windowList,
                           mover,
                           displays,
                           &settingsStore,
                           RestoreService::defaultMatcher(),
                           RestoreService::defaultPIDResolver(desktop),
                           RestoreService::defaultPermissionService(desktop),
                           desktop};
    PermissionStatusViewModel permission{loop, std::make_shared<AccessibilityPermissionService>(desktop)};
    CurrentProfileViewModel currentProfile{displays, profileStore};
    ProfileListViewModel profileList{profileStore, displays};
    RestoreDebugStore restoreDebugStore;
    ShortcutManager shortcutManager{settingsStore, desktop, loop};
    CapturePopoverController popoverController{capture, profileStore, currentProfile, profileList};
};

} // namespace virelo::testing
