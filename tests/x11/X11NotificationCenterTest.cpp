#include "Virelo/platform/x11/X11NotificationCenter.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/platform/x11/X11Screens.h"
#include "Virelo/services/Services.h"
#include "support/TestDesktop.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/X11WithSimulatedRest.h"

#include <chrono>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

class X11NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        connection = std::make_unique<X11Connection>(loop);
        center = std::make_unique<X11NotificationCenter>(*connection);
    }
    void TearDown() override {
        if (connection)
            switchRightMonitor(true);
    }
    void switchRightMonitor(bool on) {
        std::vector<std::string> command{"xrandr", "--output", "DUMMY1"};
        if (on)
            command.insert(command.end(), {"--mode", "1600x900", "--pos", "1920x0"});
        else
            command.push_back("--off");
        ASSERT_EQ(runProgram(command), 0);
    }

    PollEventLoop loop;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11NotificationCenter> center;
};

TEST_F(X11NotificationCenterTest, SwitchingAnOutputOffAndOnChangesTheScreenParameters) {
    int changes = 0, wakes = 0;
    auto token = center->addObserver(notifications::screenParametersChanged, loop, [&] { ++changes; });
    center->addObserver(notifications::didWake, loop, [&] { ++wakes; });
    X11ClientWindows clientWindows(*connection);
    X11Screens screens(*connection, clientWindows);

    switchRightMonitor(false);
    ASSERT_TRUE(waitUntil(loop, [&] { return changes > 0; }));
    EXPECT_EQ(screens.screens().size(), 1u);

    changes = 0;
    switchRightMonitor(true);
    ASSERT_TRUE(waitUntil(loop, [&] { return changes > 0; }));
    EXPECT_EQ(screens.screens().size(), 2u);
    EXPECT_EQ(wakes, 0);

    center->removeObserver(token);
    changes = 0;
    switchRightMonitor(false);
    ASSERT_TRUE(connection->sync());
    connection->dispatchEvents();
    loop.runOnce(0);
    EXPECT_EQ(changes, 0);
}

// With the factory settings and a default layout, as a new user has them: only the monitors start
// an automatic restore, not the window manager's work area.
TEST_F(X11NotificationCenterTest, OnlyAChangeOfTheMonitorsStartsAnAutomaticRestore) {
    DesktopScript script;
    X11Platform platform(loop, RunningApplication{::getpid(), "com.zarnel.virelo", "Virelo"});
    TemporaryFolder folder;
    SimulatedDesktop rest;
    rest.setProcessIdentifier(::getpid());
    Services services(x11WithSimulatedRest(loop, platform, rest, AppSupportPaths(folder / "Virelo")));
    ChildProcess terminal({"xterm", "-T", "arranged", "-geometry", "60x15+200+200"});
    xcb_window_t window = 0;
    ASSERT_TRUE(waitUntil(loop, [&] { return (window = script.clientWithPid(terminal.pid())) != 0; }));
    ASSERT_TRUE(script.waitUntilSettled(loop, {window}));
    CaptureService& capture = services.captureService();
    ASSERT_EQ(capture.captureLayout("Desk", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID())
                  .entries.size(),
              1u);

    int runs = 0;
    services.onRestoreFeedback = [&](const RestoreResult&) { ++runs; };
    services.launch();
    ASSERT_TRUE(waitUntil(loop, [&] {
        return services.permissionStatusViewModel().state() == AccessibilityPermissionState::granted;
    }));
    // The user arranges the window, then the desktop changes around it.
    // Without waiting for the move: a tiling window manager never makes it.
    ASSERT_EQ(runProgram({"xdotool", "windowmove", std::to_string(window), "2600", "500"}), 0);
    waitUntil(
        loop, [&] { return script.outerFrame(window).x >= 1920; }, 3);
    ASSERT_TRUE(script.waitUntilSettled(loop, {window}));
    const Rect arranged = script.outerFrame(window);
    auto idle = [&](double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            loop.runOnce(0.05);
        }
    };

    const std::vector<std::uint32_t> desktops = script.cardinals(script.root(), "_NET_NUMBER_OF_DESKTOPS");
    ASSERT_EQ(desktops.size(), 1u);
    ASSERT_EQ(runProgram({"xdotool", "set_num_desktops", "5"}), 0);
    ASSERT_TRUE(waitUntil(loop, [&] {
        return script.cardinals(script.root(), "_NET_NUMBER_OF_DESKTOPS") == std::vector<std::uint32_t>{5};
    }));
    idle(1);
    ASSERT_EQ(runProgram({"xdotool", "set_num_desktops", std::to_string(desktops[0])}), 0);
    idle(1);
    const std::vector<std::uint32_t> workArea = script.cardinals(script.root(), "_NET_WORKAREA");
    ASSERT_FALSE(workArea.empty());
    script.setProperty(script.root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL, 32, workArea.data(),
                       static_cast<std::uint32_t>(workArea.size()));
    script.sync();
    idle(1);
    // A panel along the top of the left monitor that grows, as an autohiding one shows.
    xcb_atom_t dockType = script.atom("_NET_WM_WINDOW_TYPE_DOCK");
    std::uint32_t strut[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 1919, 0, 0};
    xcb_window_t panel = script.createWindow(0, 0, 1920, 30, [&](xcb_window_t w) {
        script.setProperty(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &dockType, 1);
        script.setProperty(w, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, 32, strut, 12);
    });
    ASSERT_TRUE(
        waitUntil(loop, [&] { return script.cardinals(script.root(), "_NET_WORKAREA") != workArea; }));
    strut[2] = 30;
    script.setProperty(panel, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, 32, strut, 12);
    script.sync();
    // Past the debounce and the first attempt's delay of a run the last change would have started.
    idle(3.5);
    script.destroyWindow(panel);
    EXPECT_EQ(runs, 0) << "work-area changes started an automatic restore";
    EXPECT_TRUE(script.outerFrame(window) == arranged) << "the arranged window was pulled back";
    idle(3.5);
    EXPECT_EQ(runs, 0);

    switchRightMonitor(false);
    switchRightMonitor(true);
    EXPECT_TRUE(waitUntil(loop, [&] { return runs > 0; }));
    idle(3.5);
    EXPECT_EQ(runs, 1);
}

} // namespace
