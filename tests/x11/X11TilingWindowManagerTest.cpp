#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/engine/AXWindowSnapshotProvider.h"
#include "Virelo/engine/CaptureService.h"
#include "Virelo/engine/RestoreService.h"
#include "Virelo/engine/WindowListProvider.h"
#include "Virelo/engine/WindowMover.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "support/TestDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

// A tiling window manager (scripts/test-desktop with VIRELO_WM=i3) shows a workspace on each monitor
// and places windows itself: the windows of both workspaces are on screen, and it refuses moves.
class X11TilingWindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        const char* manager = std::getenv("VIRELO_WM");
        if (!manager || std::string_view(manager) != "i3")
            GTEST_SKIP() << "needs the test desktop with VIRELO_WM=i3";
        script = std::make_unique<DesktopScript>();
        keptEdids = std::make_unique<KeptEdids>(*script);
        left = script->outputNamed("DUMMY0");
        right = script->outputNamed("DUMMY1");
        script->setEdid(left, readHexFixture("dell-u2415.edid.hex"));
        script->setEdid(right, readHexFixture("lg-1600x900.edid.hex"));

        // One terminal on the workspace of each monitor.
        ASSERT_EQ(runProgram({"i3-msg", "-q", "workspace 1"}), 0);
        first.emplace(std::vector<std::string>{"xterm", "-T", "first"});
        ASSERT_TRUE(waitUntil(loop, [&] { return firstWindow = script->clientWithPid(first->pid()); }));
        ASSERT_EQ(runProgram({"i3-msg", "-q", "workspace 2"}), 0);
        second.emplace(std::vector<std::string>{"xterm", "-T", "second"});
        ASSERT_TRUE(waitUntil(loop, [&] { return secondWindow = script->clientWithPid(second->pid()); }));
        ASSERT_TRUE(script->waitUntilSettled(loop, {firstWindow, secondWindow}));
    }

    PollEventLoop loop;
    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    ProfileStore profiles{paths};
    SettingsStore settings{paths};
    std::unique_ptr<DesktopScript> script;
    std::unique_ptr<KeptEdids> keptEdids;
    std::uint32_t left = 0, right = 0;
    std::optional<ChildProcess> first, second;
    xcb_window_t firstWindow = 0, secondWindow = 0;
};

TEST_F(X11TilingWindowManagerTest,
       TheWindowsOfTheWorkspaceOnEachMonitorAreOnScreenAndRefusedMovesAreFailures) {
    X11Platform platform(loop, {::getpid(), "com.zarnel.virelo", "Virelo"});
    WindowListProvider windowList(platform.windowServer(), platform.workspace());
    AXWindowSnapshotProvider axWindows(platform.workspace(), platform.accessibility());
    DisplaySnapshotProvider snapshots(platform.screens());
    CaptureService capture(windowList, &axWindows, profiles, settings, snapshots);
    WindowMover mover(platform.accessibility());
    SimulatedDesktop self; // the program's own path, which X11 does not provide
    RestoreService restore(windowList, mover, snapshots, &settings, RestoreService::defaultMatcher(),
                           RestoreService::defaultPIDResolver(platform.workspace()),
                           RestoreService::defaultPermissionService(platform.accessibility()), self);

    Rect firstFrame = script->outerFrame(firstWindow), secondFrame = script->outerFrame(secondWindow);
    ASSERT_LT(firstFrame.x, 1920);
    ASSERT_GE(secondFrame.x, 1920) << "each workspace on its own monitor";
    auto desktops = script->cardinals(firstWindow, "_NET_WM_DESKTOP");
    ASSERT_NE(desktops, script->cardinals(secondWindow, "_NET_WM_DESKTOP")) << "two desktops";
    auto windows = windowList.currentWindows();
    for (xcb_window_t window : {firstWindow, secondWindow})
        EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [&](const WindowInfo& w) {
            return w.id == std::int64_t(window);
        })) << window;

    SavedLayout layout =
        capture.captureLayout("Tiles", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID());
    std::erase_if(layout.entries, [](const SavedLayoutEntry& e) {
        return e.windowTitle != "first" && e.windowTitle != "second";
    });
    ASSERT_EQ(layout.entries.size(), 2u);
    // Saved somewhere else than where the tiles are: the window manager will not put them there.
    for (auto& entry : layout.entries) {
        entry.frame.x += 384;
        entry.normalizedFrame.reset();
    }

    RestoreResult result = restore.restore(layout);
    EXPECT_FALSE(result.isFullSuccess());
    EXPECT_EQ(result.matched, 0);
    EXPECT_EQ(result.moveFailureCount, 2);
    ASSERT_EQ(result.errors.size(), 2u);
    for (const auto& error : result.errors) {
        EXPECT_NE(error.find(" did not reach target "), std::string::npos) << error;
        EXPECT_NE(error.find("; it stayed at "), std::string::npos) << error;
    }
    EXPECT_EQ(script->outerFrame(firstWindow), firstFrame);
    EXPECT_EQ(script->outerFrame(secondWindow), secondFrame);
}

} // namespace
