#include "Virelo/engine/PermissionStatusViewModel.h"

#include "Virelo/foundation/ManualEventLoop.h"

#include <gtest/gtest.h>
#include <vector>

using namespace virelo;

namespace {

constexpr auto unknown = AccessibilityPermissionState::unknown;
constexpr auto granted = AccessibilityPermissionState::granted;
constexpr auto denied = AccessibilityPermissionState::denied;

// Answers what the test set; counts the questions.
struct FakePermissionService final : AccessibilityPermissionServicing {
    AccessibilityPermissionState answer = denied;
    int currentCalls = 0;
    int recheckCalls = 0;
    int requestCalls = 0;

    AccessibilityPermissionState currentState() override {
        ++currentCalls;
        return answer;
    }
    AccessibilityPermissionState requestAccess() override {
        ++requestCalls;
        return answer;
    }
    AccessibilityPermissionState recheckState() override {
        ++recheckCalls;
        return answer;
    }
};

class PermissionStatusViewModelTest : public testing::Test {
protected:
    ManualEventLoop loop;
    std::shared_ptr<FakePermissionService> service = std::make_shared<FakePermissionService>();
    PermissionStatusViewModel model{loop, service, unknown};
    std::vector<AccessibilityPermissionState> heard;
    Subscription subscription =
        model.subscribe([this](AccessibilityPermissionState s) { heard.push_back(s); });
};

} // namespace

TEST_F(PermissionStatusViewModelTest, PublishesOnlyChanges) {
    model.refresh();
    model.refresh();
    EXPECT_EQ(heard, (std::vector{denied}));
    service->answer = granted;
    model.recheckWithoutPolling();
    model.refresh();
    service->answer = denied;
    model.refresh();
    EXPECT_EQ(heard, (std::vector{denied, granted, denied}));
}

TEST_F(PermissionStatusViewModelTest, TextsFollowTheState) {
    EXPECT_EQ(model.title(), "Checking Accessibility");
    model.refresh();
    EXPECT_EQ(model.title(), "Accessibility permission required");
    EXPECT_EQ(model.detail(),
              "Virelo needs Accessibility permission to read and restore the windows you already "
              "arranged. It does not launch missing apps or manage closed windows.");
    service->answer = granted;
    model.refresh();
    EXPECT_EQ(model.title(), "Accessibility permission granted");
}

TEST_F(PermissionStatusViewModelTest, RecheckWhileDeniedPollsEveryTwoSecondsUntilGranted) {
    model.recheck();
    model.recheck(); // a running poll is not restarted
    EXPECT_TRUE(model.isPolling());
    EXPECT_EQ(loop.pendingCount(), 1u);

    loop.advance(1.9);
    EXPECT_EQ(service->currentCalls, 0);
    loop.advance(0.1);
    EXPECT_EQ(service->currentCalls, 1);
    loop.advance(20);
    EXPECT_EQ(service->currentCalls, 11);
    EXPECT_EQ(heard, (std::vector{denied}));

    service->answer = granted;
    loop.advance(2);
    EXPECT_EQ(model.state(), granted);
    EXPECT_FALSE(model.isPolling());
    EXPECT_EQ(loop.pendingCount(), 0u);
    loop.advance(10);
    EXPECT_EQ(service->currentCalls, 12);
    EXPECT_EQ(heard, (std::vector{denied, granted}));
}

TEST_F(PermissionStatusViewModelTest, PollIgnoresDeniedAfterAnEarlierGrant) {
    model.recheck();
    service->answer = granted;
    model.refresh(); // granted at once; the poll ends at its next tick
    EXPECT_EQ(model.state(), granted);
    EXPECT_TRUE(model.isPolling());
    loop.advance(2);
    EXPECT_FALSE(model.isPolling());
    EXPECT_EQ(heard, (std::vector{denied, granted}));
}

TEST_F(PermissionStatusViewModelTest, DeniedTicksNeverOverrideTheState) {
    service->answer = granted;
    model.refresh();
    service->answer = denied;
    model.recheckWithoutPolling();
    model.recheck();
    service->answer = unknown; // a tick that does not see granted changes nothing
    loop.advance(4);
    EXPECT_EQ(model.state(), denied);
    EXPECT_TRUE(model.isPolling());
}

TEST_F(PermissionStatusViewModelTest, StartsNoPollWhenGrantedOrWithoutPolling) {
    model.recheckWithoutPolling();
    EXPECT_FALSE(model.isPolling());
    service->answer = granted;
    model.recheck();
    model.requestAccess();
    EXPECT_FALSE(model.isPolling());
    EXPECT_EQ(loop.pendingCount(), 0u);
    EXPECT_EQ(service->requestCalls, 1);
}

TEST_F(PermissionStatusViewModelTest, RequestAccessWhileDeniedPolls) {
    model.requestAccess();
    EXPECT_EQ(service->requestCalls, 1);
    EXPECT_TRUE(model.isPolling());
}

TEST(PermissionStatusViewModel, ATickAfterTheModelIsGoneDoesNothing) {
    ManualEventLoop loop;
    auto service = std::make_shared<FakePermissionService>();
    {
        PermissionStatusViewModel model{loop, service};
        model.recheck();
        loop.advance(2); // tick posted its task and ran it
    }
    loop.advance(10);
    EXPECT_EQ(service->currentCalls, 1);
}
