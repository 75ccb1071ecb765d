#include "Virelo/platform/sim/SimulatedDesktop.h"

#include "Virelo/foundation/ManualEventLoop.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace virelo;

TEST(SimulatedNotifications, DeliverOnTheLoopToObserversOfThatCentreAndNameOnly) {
    ManualEventLoop loop;
    SimulatedDesktop desktop;
    std::vector<std::string> heard;
    desktop.addObserver(notifications::screenParametersChanged, loop, [&] { heard.push_back("screens"); });
    desktop.addObserver(notifications::screenIsUnlocked, loop, [&] { heard.push_back("unlock"); });

    desktop.postNotification(notifications::screenParametersChanged);
    // The same name on another centre is another notification.
    desktop.postNotification({NotificationCenterKind::application, notifications::screenIsUnlocked.name});
    EXPECT_TRUE(heard.empty()) << "delivery must not run inside the announcement";

    loop.runPending();
    EXPECT_EQ(heard, std::vector<std::string>{"screens"});
}

TEST(SimulatedNotifications, RemovedObserverHearsNothingEvenWhenAlreadyPosted) {
    ManualEventLoop loop;
    SimulatedDesktop desktop;
    int wakes = 0;
    auto token = desktop.addObserver(notifications::didWake, loop, [&] { ++wakes; });
    desktop.postNotification(notifications::didWake);
    desktop.removeObserver(token);
    desktop.removeObserver(token);
    loop.runPending();
    desktop.postNotification(notifications::didWake);
    loop.runPending();
    EXPECT_EQ(wakes, 0);
    EXPECT_EQ(desktop.observerCount(notifications::didWake), 0u);
}

TEST(SimulatedKeyMonitors, ApplicationMonitorThatConsumesStopsLaterMonitorsAndTheControl) {
    SimulatedDesktop desktop;
    std::vector<std::string> seen;
    const KeyEvent controlK{40, modifierFlags::control};
    auto first = desktop.addApplicationKeyDownMonitor([&](const KeyEvent& e) {
        seen.push_back("first");
        return e == controlK;
    });
    desktop.addApplicationKeyDownMonitor([&](const KeyEvent&) {
        seen.push_back("second");
        return false;
    });
    desktop.addSystemWideKeyDownMonitor([&](const KeyEvent&) { seen.push_back("system"); });

    EXPECT_FALSE(desktop.pressKeyInApplication(controlK));
    EXPECT_EQ(seen, std::vector<std::string>{"first"});

    seen.clear();
    EXPECT_TRUE(desktop.pressKeyInApplication({0, 0}));
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));

    seen.clear();
    ASSERT_TRUE(first);
    desktop.removeMonitor(*first);
    desktop.pressKeyInOtherApplication(controlK);
    EXPECT_EQ(seen, std::vector<std::string>{"system"});
}

TEST(SimulatedKeyMonitors, RefusingSystemGivesNoToken) {
    SimulatedDesktop desktop;
    desktop.setRefusesKeyMonitors(true);
    EXPECT_FALSE(desktop.addSystemWideKeyDownMonitor([](const KeyEvent&) {}));
    EXPECT_FALSE(desktop.addApplicationKeyDownMonitor([](const KeyEvent&) { return true; }));
    EXPECT_TRUE(desktop.pressKeyInApplication({40, modifierFlags::control}));
}
