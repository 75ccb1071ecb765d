// The permission state of the running services follows the window manager of a server of its own:
// one that starts after them, and one that dies and leaves its root properties behind.
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/services/Services.h"
#include "support/TestDesktop.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/X11WithSimulatedRest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

class X11PermissionTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        server = std::make_unique<PrivateXServer>();
        script = std::make_unique<DesktopScript>(server->display().c_str());
        platform = std::make_unique<X11Platform>(
            loop, RunningApplication{::getpid(), "com.zarnel.virelo.test", "Test"},
            server->display().c_str());
        rest.setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
        services = std::make_unique<Services>(
            x11WithSimulatedRest(loop, *platform, rest, AppSupportPaths(home / "data")));
    }

    std::unique_ptr<ChildProcess> startWindowManager() {
        std::vector<std::string> display{"DISPLAY=" + server->display(), "HOME=" + home.path().string()};
        if (GetParam() == "i3") {
            std::ofstream(home / "i3.config")
                << "# i3 config file (v4)\nfont pango:DejaVu Sans 9\nipc-socket "
                << (home / "i3.sock").string() << "\n";
            return std::make_unique<ChildProcess>(
                std::vector<std::string>{"i3", "-c", (home / "i3.config").string()}, display);
        }
        return std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"}, display);
    }

    AccessibilityPermissionState state() const { return services->permissionStatusViewModel().state(); }
    bool settlesOn(AccessibilityPermissionState wanted) {
        return waitUntil(loop, [&] { return state() == wanted; });
    }

    TemporaryFolder home;
    PollEventLoop loop;
    std::unique_ptr<PrivateXServer> server;
    std::unique_ptr<DesktopScript> script;
    std::unique_ptr<X11Platform> platform;
    SimulatedDesktop rest;
    std::unique_ptr<Services> services;
};

} // namespace

TEST_P(X11PermissionTest, FollowsAWindowManagerThatComesAfterTheProgramAndOneThatDies) {
    services->finishLaunching();
    ASSERT_TRUE(settlesOn(AccessibilityPermissionState::denied)) << "no window manager yet";

    auto manager = startWindowManager();
    EXPECT_TRUE(settlesOn(AccessibilityPermissionState::granted)) << "nobody opened the menu";

    ChildProcess terminal({"xterm", "-T", "focused"}, {"DISPLAY=" + server->display()});
    ASSERT_TRUE(waitUntil(loop, [&] {
        auto active = script->cardinals(script->root(), "_NET_ACTIVE_WINDOW");
        return !active.empty() && active[0] != 0 && active[0] == script->clientWithPid(terminal.pid());
    })) << "the terminal never had the focus";

    // Killed, it cannot tidy up: the active window stays named on the root.
    manager->kill(9);
    EXPECT_TRUE(settlesOn(AccessibilityPermissionState::denied));
    EXPECT_FALSE(script->cardinals(script->root(), "_NET_ACTIVE_WINDOW").empty());
    services->permissionStatusViewModel().recheckWithoutPolling();
    EXPECT_EQ(state(), AccessibilityPermissionState::denied) << "the stale focus is no access";

    manager = startWindowManager();
    EXPECT_TRUE(settlesOn(AccessibilityPermissionState::granted)) << "a new window manager";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, X11PermissionTest, ::testing::Values("openbox", "i3"));
