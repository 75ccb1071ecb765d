#include "Virelo/platform/x11/X11Connection.h"

#include "Virelo/platform/x11/X11Accessibility.h"
#include "Virelo/platform/x11/X11Applications.h"
#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/platform/x11/X11Screens.h"
#include "Virelo/platform/x11/X11WindowServer.h"
#include "Virelo/platform/x11/X11Workspace.h"
#include "support/TestDesktop.h"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

TEST(X11ConnectionTest, WhenTheServerDiesEveryCallAnswersItsFailureValue) {
    VIRELO_REQUIRE_TEST_DESKTOP();
    PrivateXServer server;
    PollEventLoop loop;
    X11Connection connection(loop, server.display().c_str());
    X11Applications applications;
    X11ClientWindows clientWindows(connection);
    X11Screens screens(connection, clientWindows);
    X11WindowServer windowServer(connection, clientWindows, applications);
    X11Workspace workspace(connection, clientWindows, applications,
                           {::getpid(), "com.zarnel.virelo", "Virelo"});
    X11Accessibility ax(connection, clientWindows);
    bool lost = false;
    auto subscription = connection.subscribeConnectionLost([&] { lost = true; });

    pid_t owner = 0;
    xcb_window_t window = 0;
    ChildProcess xclock({"xclock"}, {"DISPLAY=" + server.display()});
    ASSERT_TRUE(waitUntil(loop, [&] { return windowServer.onScreenWindows().size() == 1; }));
    window = static_cast<xcb_window_t>(*windowServer.onScreenWindows().at(0).number);
    owner = static_cast<pid_t>(*windowServer.onScreenWindows().at(0).ownerPID);
    ASSERT_EQ(screens.screens().size(), 1u);

    // Calls right after the end write to a closed socket before anything has read the end of file.
    server.kill();
    EXPECT_TRUE(screens.screens().empty());
    ASSERT_TRUE(waitUntil(loop, [&] { return lost; })) << "the loop's watch notices the end";
    EXPECT_FALSE(connection.isAlive());
    EXPECT_EQ(screens.displayHardware(1), DisplayHardware{});
    EXPECT_TRUE(windowServer.onScreenWindows().empty());
    EXPECT_EQ(workspace.runningApplication(owner), std::nullopt);
    EXPECT_FALSE(ax.isProcessTrusted());
    AXElement element{AXElement::Kind::window, owner, window};
    EXPECT_EQ(ax.copyAttributeValue(element, axattr::position).result, AXError::apiDisabled);
    EXPECT_EQ(ax.copyAttributeValue(ax.systemWideElement(), axattr::focusedApplication).result,
              AXError::apiDisabled);
    EXPECT_EQ(ax.setAttributeValue(element, axattr::position, AXPoint{1, 1}), AXError::apiDisabled);
    EXPECT_EQ(connection.atom("ANY_NEW_ATOM"), xcb_atom_t{XCB_ATOM_NONE});

    // The dead socket no longer wakes the loop.
    int rounds = 0;
    auto counter = loop.every(0.001, [&] { ++rounds; });
    loop.runUntil([] { return false; }, 0.05);
    EXPECT_GT(rounds, 0);
}

TEST(X11ConnectionTest, AnElementCallThatFindsTheServerGoneAnswersApiDisabled) {
    VIRELO_REQUIRE_TEST_DESKTOP();
    struct Case {
        const char* call;
        std::function<AXError(X11Accessibility&, const AXElement&)> run;
    };
    std::vector<Case> cases{
        {"windows",
         [](X11Accessibility& ax, const AXElement& window) {
             return ax.copyAttributeValue(ax.applicationElement(window.pid), axattr::windows).result;
         }},
        {"position",
         [](X11Accessibility& ax, const AXElement& window) {
             return ax.copyAttributeValue(window, axattr::position).result;
         }},
        {"set position",
         [](X11Accessibility& ax, const AXElement& window) {
             return ax.setAttributeValue(window, axattr::position, AXPoint{5, 5});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        PrivateXServer server;
        PollEventLoop loop;
        X11Connection connection(loop, server.display().c_str());
        X11ClientWindows clientWindows(connection);
        X11Accessibility ax(connection, clientWindows);
        DesktopScript script(server.display().c_str());
        AXElement window{AXElement::Kind::window, ::getpid(), script.createWindow(10, 10, 100, 100)};
        ASSERT_EQ(c.run(ax, window), AXError::success);
        // Nothing has read the end of the connection yet: the call itself finds it.
        server.kill();
        EXPECT_EQ(c.run(ax, window), AXError::apiDisabled);
    }
}

TEST(X11ConnectionTest, NoServerGivesAPlatformWhosePartsAllFail) {
    PollEventLoop loop;
    RunningApplication self{::getpid(), "com.zarnel.virelo", "Virelo"};
    X11Platform platform(loop, self, ":65000");
    EXPECT_FALSE(platform.isConnected());
    EXPECT_TRUE(platform.screens().screens().empty());
    EXPECT_TRUE(platform.windowServer().onScreenWindows().empty());
    EXPECT_EQ(platform.workspace().runningApplications(), std::vector<RunningApplication>{self});
    EXPECT_FALSE(platform.accessibility().isProcessTrusted());
    EXPECT_EQ(
        platform.accessibility()
            .copyAttributeValue(platform.accessibility().systemWideElement(), axattr::focusedApplication)
            .result,
        AXError::apiDisabled);
    EXPECT_EQ(platform.keyEventMonitors().addSystemWideKeyDownMonitor([](const KeyEvent&) {}), std::nullopt);
}

} // namespace
