#include "Virelo/engine/AccessibilityPermissionService.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <gtest/gtest.h>
#include <vector>

using namespace virelo;

namespace {

constexpr auto granted = AccessibilityPermissionState::granted;
constexpr auto denied = AccessibilityPermissionState::denied;

// Replaced checks that answer fixed values and log what the service asked.
struct ScriptedChecks {
    bool trusted = false;
    bool prompted = false;
    bool probe = false;
    std::vector<std::string> calls;
    std::vector<AXTrustOptions> promptOptions;

    AccessibilityPermissionService service() {
        return AccessibilityPermissionService(
            [this] {
                calls.push_back("trusted");
                return trusted;
            },
            [this](const AXTrustOptions& options) {
                calls.push_back("prompt");
                promptOptions.push_back(options);
                return prompted;
            },
            [this] {
                calls.push_back("probe");
                return probe;
            });
    }
};

} // namespace

TEST(AccessibilityPermissionService, AnswersFromTheChecksInOrder) {
    struct Case {
        bool trusted, prompted, probe;
        AccessibilityPermissionState current, recheck;
    };
    const Case cases[] = {
        {true, true, false, granted, granted}, {true, false, false, granted, denied},
        {false, true, false, denied, granted}, {false, false, true, granted, granted},
        {false, false, false, denied, denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trusted << c.prompted << c.probe);
        ScriptedChecks checks;
        checks.trusted = c.trusted;
        checks.prompted = c.prompted;
        checks.probe = c.probe;
        auto service = checks.service();
        EXPECT_EQ(service.currentState(), c.current);
        EXPECT_EQ(service.recheckState(), c.recheck);
        EXPECT_EQ(service.requestAccess(), c.recheck);
    }
}

TEST(AccessibilityPermissionService, OnlyTheRequestAsksForThePrompt) {
    ScriptedChecks checks;
    auto service = checks.service();

    service.currentState();
    EXPECT_EQ(checks.calls, (std::vector<std::string>{"trusted", "probe"}));
    EXPECT_TRUE(checks.promptOptions.empty());

    service.requestAccess();
    service.recheckState();
    ASSERT_EQ(checks.promptOptions.size(), 2u);
    EXPECT_EQ(checks.promptOptions[0], (AXTrustOptions{{"AXTrustedCheckOptionPrompt", true}}));
    EXPECT_EQ(checks.promptOptions[1], (AXTrustOptions{{"AXTrustedCheckOptionPrompt", false}}));
}

TEST(AccessibilityPermissionService, ProbeIsNotAskedOnceTrusted) {
    ScriptedChecks checks;
    checks.trusted = true;
    checks.prompted = true;
    auto service = checks.service();
    service.currentState();
    service.recheckState();
    EXPECT_EQ(checks.calls, (std::vector<std::string>{"trusted", "prompt"}));
}

TEST(AccessibilityPermissionService, RefusesAMissingCheck) {
    EXPECT_THROW(AccessibilityPermissionService([] { return true; }, nullptr, [] { return true; }),
                 std::invalid_argument);
}

TEST(AccessibilityPermissionState, RawValues) {
    for (auto state : {AccessibilityPermissionState::unknown, denied, granted})
        EXPECT_EQ(accessibilityPermissionStateFromRaw(rawValue(state)), state);
    EXPECT_EQ(rawValue(granted), "granted");
    EXPECT_EQ(accessibilityPermissionStateFromRaw("Granted"), std::nullopt);
}

class AccessibilityProbe : public testing::Test {
protected:
    void SetUp() override {
        desktop.setProcessTrusted(false);
        desktop.addApplication(
            {.pid = 40, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
        desktop.addWindow(
            {.number = 7, .pid = 40, .ownerName = "Editor", .title = "notes", .frame = {0, 0, 400, 300}});
    }
    SimulatedDesktop desktop;
};

TEST_F(AccessibilityProbe, FocusedWindowGrantsDespiteAFailedTrustCheck) {
    desktop.setFocusedApplication(40, 7);
    EXPECT_TRUE(accessibilityProbe(desktop));
    EXPECT_EQ(AccessibilityPermissionService(desktop).currentState(), granted);
}

TEST_F(AccessibilityProbe, NoFocusedApplicationIsDenied) {
    EXPECT_FALSE(accessibilityProbe(desktop));
    EXPECT_EQ(AccessibilityPermissionService(desktop).currentState(), denied);

    desktop.setFocusedApplication(40, 7);
    desktop.replaceRead(desktop.systemWideElement(), "AXFocusedApplication",
                        {AXError::cannotComplete, std::nullopt});
    EXPECT_FALSE(accessibilityProbe(desktop));
}

TEST_F(AccessibilityProbe, FocusedApplicationThatIsNotAnElementIsDenied) {
    desktop.setFocusedApplication(40, 7);
    desktop.replaceRead(desktop.systemWideElement(), "AXFocusedApplication",
                        {AXError::success, AXValue("Editor")});
    EXPECT_FALSE(accessibilityProbe(desktop));
}

TEST_F(AccessibilityProbe, WithoutAFocusedWindowTheWindowListDecides) {
    desktop.setFocusedApplication(40);
    EXPECT_TRUE(accessibilityProbe(desktop));

    desktop.removeWindow(7);
    EXPECT_FALSE(accessibilityProbe(desktop));

    AXElement app = desktop.applicationElement(40);
    desktop.replaceRead(app, "AXWindows",
                        {AXError::success, AXValue(AXValue::List{AXValue("not a window")})});
    EXPECT_FALSE(accessibilityProbe(desktop));
    desktop.replaceRead(app, "AXWindows", {AXError::success, AXValue(AXValue::List{AXValue(app)})});
    EXPECT_TRUE(accessibilityProbe(desktop));
}
