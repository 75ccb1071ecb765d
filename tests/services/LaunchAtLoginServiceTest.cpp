#include "Virelo/services/LaunchAtLoginService.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <gtest/gtest.h>

using namespace virelo;

namespace {

const char* name(LoginItemStatus status) {
    switch (status) {
    case LoginItemStatus::notRegistered:
        return "notRegistered";
    case LoginItemStatus::enabled:
        return "enabled";
    case LoginItemStatus::requiresApproval:
        return "requiresApproval";
    case LoginItemStatus::notFound:
        return "notFound";
    }
    return "?";
}

} // namespace

TEST(LaunchAtLoginServiceTest, IsEnabledOnlyForAnEnabledItemAndReadsTheStatusAfresh) {
    SimulatedDesktop desktop;
    const LaunchAtLoginService service(desktop);
    for (auto [status, enabled] : {std::pair{LoginItemStatus::notRegistered, false},
                                   {LoginItemStatus::enabled, true},
                                   {LoginItemStatus::requiresApproval, false},
                                   {LoginItemStatus::notFound, false}}) {
        SCOPED_TRACE(name(status));
        desktop.setLoginItemStatus(status);
        EXPECT_EQ(service.isEnabled(), enabled);
    }
}

TEST(LaunchAtLoginServiceTest, RegistersOrUnregistersOnlyWhenTheStatusDiffersFromTheWish) {
    struct Case {
        LoginItemStatus status;
        bool enable;
        int registers;
        int unregisters;
    };
    const Case cases[] = {
        {LoginItemStatus::notRegistered, true, 1, 0},     {LoginItemStatus::enabled, true, 0, 0},
        {LoginItemStatus::requiresApproval, true, 1, 0},  {LoginItemStatus::notFound, true, 1, 0},
        {LoginItemStatus::notRegistered, false, 0, 0},    {LoginItemStatus::enabled, false, 0, 1},
        {LoginItemStatus::requiresApproval, false, 0, 1}, {LoginItemStatus::notFound, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.status)) + (c.enable ? " enable" : " disable"));
        SimulatedDesktop desktop;
        desktop.setLoginItemStatus(c.status);
        LaunchAtLoginService(desktop).setEnabled(c.enable);
        EXPECT_EQ(desktop.loginItemRegisterCalls(), c.registers);
        EXPECT_EQ(desktop.loginItemUnregisterCalls(), c.unregisters);
    }
}

TEST(LaunchAtLoginServiceTest, TheSystemsRefusalReachesTheCallerUnchanged) {
    SimulatedDesktop desktop;
    desktop.setLoginItemFailure("Operation not permitted");
    LaunchAtLoginService service(desktop);
    for (bool enable : {true, false}) {
        desktop.setLoginItemStatus(enable ? LoginItemStatus::notRegistered : LoginItemStatus::enabled);
        try {
            service.setEnabled(enable);
            ADD_FAILURE() << "no error";
        } catch (const LoginItemError& error) {
            EXPECT_EQ(error, LoginItemError("Operation not permitted"));
        }
        EXPECT_EQ(service.isEnabled(), !enable);
    }
    EXPECT_EQ(desktop.loginItemRegisterCalls(), 1);
    EXPECT_EQ(desktop.loginItemUnregisterCalls(), 1);
}
