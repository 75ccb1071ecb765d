#include "Virelo/platform/x11/X11NotificationCenter.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "Virelo/platform/x11/X11Screens.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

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

} // namespace
