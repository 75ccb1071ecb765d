#include "Virelo/platform/routing/CombinedKeyEventMonitors.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <gtest/gtest.h>
#include <memory>

using namespace virelo;

namespace {

const KeyEvent controlK{40, 0x40000};

class CombinedKeyEventMonitorsTest : public ::testing::Test {
protected:
    SimulatedDesktop displayServer;
    SimulatedDesktop toolkit;
    std::unique_ptr<CombinedKeyEventMonitors> monitors =
        std::make_unique<CombinedKeyEventMonitors>(displayServer, toolkit);
};

TEST_F(CombinedKeyEventMonitorsTest, EachHalfComesFromItsOwnBackendAndRemovesThere) {
    int elsewhere = 0, inside = 0;
    auto global = monitors->addSystemWideKeyDownMonitor([&](const KeyEvent&) { ++elsewhere; });
    auto local = monitors->addApplicationKeyDownMonitor([&](const KeyEvent&) { return ++inside, true; });
    ASSERT_TRUE(global && local);
    EXPECT_NE(*global, *local) << "both backends number their first monitor alike";
    EXPECT_EQ(displayServer.systemWideKeyMonitorCount(), 1u);
    EXPECT_EQ(displayServer.applicationKeyMonitorCount(), 0u);
    EXPECT_EQ(toolkit.applicationKeyMonitorCount(), 1u);
    EXPECT_EQ(toolkit.systemWideKeyMonitorCount(), 0u);

    displayServer.pressKeyInOtherApplication(controlK);
    EXPECT_FALSE(toolkit.pressKeyInApplication(controlK)) << "the application half can consume";
    EXPECT_EQ(elsewhere, 1);
    EXPECT_EQ(inside, 1);

    monitors->removeMonitor(*local);
    monitors->removeMonitor(*local);
    EXPECT_EQ(toolkit.applicationKeyMonitorCount(), 0u);
    EXPECT_EQ(displayServer.systemWideKeyMonitorCount(), 1u);
    monitors.reset();
    EXPECT_EQ(displayServer.systemWideKeyMonitorCount(), 0u) << "what is left goes with the combination";
}

TEST_F(CombinedKeyEventMonitorsTest, ABackendThatRefusesGivesNoToken) {
    toolkit.setRefusesKeyMonitors(true);
    EXPECT_FALSE(monitors->addApplicationKeyDownMonitor([](const KeyEvent&) { return false; }));
    EXPECT_TRUE(monitors->addSystemWideKeyDownMonitor([](const KeyEvent&) {}));
}

} // namespace
