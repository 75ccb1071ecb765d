#include "Virelo/platform/routing/RoutedNotificationCenter.h"

#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <gtest/gtest.h>

using namespace virelo;

namespace {

// Screen changes come from the display server, everything else from the toolkit.
class RoutedNotificationCenterTest : public ::testing::Test {
protected:
    RoutedNotificationCenterTest() { router.route(notifications::screenParametersChanged, displayServer); }

    ManualEventLoop loop;
    SimulatedDesktop displayServer;
    SimulatedDesktop toolkit;
    RoutedNotificationCenter router{toolkit};
};

TEST_F(RoutedNotificationCenterTest, EachObserverIsInstalledOnTheBackendThatAnnouncesItsNotification) {
    int screens = 0, wakes = 0;
    router.addObserver(notifications::screenParametersChanged, loop, [&] { ++screens; });
    router.addObserver(notifications::didWake, loop, [&] { ++wakes; });
    EXPECT_EQ(displayServer.observerCount(notifications::screenParametersChanged), 1u);
    EXPECT_EQ(toolkit.observerCount(notifications::screenParametersChanged), 0u);
    EXPECT_EQ(toolkit.observerCount(notifications::didWake), 1u);

    displayServer.postNotification(notifications::screenParametersChanged);
    toolkit.postNotification(notifications::didWake);
    toolkit.postNotification(notifications::didWake);
    loop.runPending();
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(wakes, 2);
}

TEST_F(RoutedNotificationCenterTest, RemovingReachesTheRightBackendEvenWhenTheirTokensAreEqual) {
    int screens = 0, activations = 0;
    // Each backend numbers its first observer 1, and both notifications are on the application centre.
    auto screenToken = router.addObserver(notifications::screenParametersChanged, loop, [&] { ++screens; });
    auto activeToken =
        router.addObserver(notifications::applicationDidBecomeActive, loop, [&] { ++activations; });
    EXPECT_NE(screenToken, activeToken);

    router.removeObserver(activeToken);
    router.removeObserver(activeToken); // a second removal does nothing
    EXPECT_EQ(toolkit.observerCount(notifications::applicationDidBecomeActive), 0u);
    EXPECT_EQ(displayServer.observerCount(notifications::screenParametersChanged), 1u);

    displayServer.postNotification(notifications::screenParametersChanged);
    loop.runPending();
    toolkit.postNotification(notifications::applicationDidBecomeActive);
    loop.runPending();
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(activations, 0);
}

TEST_F(RoutedNotificationCenterTest, ObserversStillInstalledAreRemovedWithTheRouter) {
    auto router2 = std::make_unique<RoutedNotificationCenter>(toolkit);
    router2->route(notifications::screenParametersChanged, displayServer);
    router2->addObserver(notifications::screenParametersChanged, loop, [] {});
    router2->addObserver(notifications::screenIsUnlocked, loop, [] {});
    router2.reset();
    EXPECT_EQ(displayServer.observerCount(notifications::screenParametersChanged), 0u);
    EXPECT_EQ(toolkit.observerCount(notifications::screenIsUnlocked), 0u);
}

} // namespace
