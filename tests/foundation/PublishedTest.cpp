#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/foundation/Published.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace virelo;

TEST(Published, EveryAssignmentNotifiesAlsoWhenUnchanged) {
    Published<int> value(1);
    std::vector<int> heard;
    auto subscription = value.subscribe([&](const int& v) { heard.push_back(v); });
    value = 2;
    value = 2;
    EXPECT_EQ(heard, (std::vector<int>{2, 2}));
}

TEST(Published, DroppingTheSubscriptionStopsDeliveries) {
    Published<int> value(0);
    int calls = 0;
    {
        auto subscription = value.subscribe([&](const int&) { ++calls; });
        value = 1;
    }
    value = 2;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value.subscriberCount(), 0u);
}

TEST(Published, LoopSubscribersHearTheCurrentValueAndEachAssignmentPosted) {
    ManualEventLoop loop;
    Published<std::optional<std::string>> name;
    std::vector<std::optional<std::string>> heard;
    auto subscription = name.subscribe(loop, [&](const auto& v) { heard.push_back(v); });
    name = std::string("Home");
    EXPECT_TRUE(heard.empty());
    loop.runPending();
    EXPECT_EQ(heard, (std::vector<std::optional<std::string>>{std::nullopt, "Home"}));
}

TEST(Published, PostedDeliveriesAreDroppedAfterUnsubscribing) {
    ManualEventLoop loop;
    Published<int> value(0);
    int calls = 0;
    auto subscription = value.subscribe(loop, [&](const int&) { ++calls; });
    value = 5;
    subscription.reset();
    loop.runPending();
    EXPECT_EQ(calls, 0);
}

TEST(Published, SubscriptionMayOutliveThePublisherAndUnsubscribeInsideACallback) {
    Subscription survivor;
    {
        Published<int> value(0);
        survivor = value.subscribe([&](const int&) { survivor.reset(); });
        value = 1;
        value = 2; // no longer subscribed
    }
    survivor.reset();
    SUCCEED();
}
