#include "Virelo/foundation/ManualEventLoop.h"

#include <gtest/gtest.h>

#include <string>

using namespace virelo;

TEST(ManualEventLoop, RunsDueWorkInDueThenSchedulingOrder) {
    ManualEventLoop loop;
    std::string order;
    auto b = loop.after(2.0, [&] { order += "b"; });
    auto a = loop.after(1.0, [&] { order += "a"; });
    auto c = loop.after(2.0, [&] { order += "c"; });
    loop.post([&] { order += "p"; });
    loop.advance(1.5);
    EXPECT_EQ(order, "pa");
    EXPECT_DOUBLE_EQ(loop.monotonicNow(), 1.5);
    loop.advance(0.5);
    EXPECT_EQ(order, "pabc");
    EXPECT_FALSE(a.isActive());
}

TEST(ManualEventLoop, WorkScheduledDuringAdvanceRunsWhenDueWithinIt) {
    ManualEventLoop loop;
    std::vector<double> times;
    ScheduledHandle inner;
    auto outer = loop.after(1.0, [&] {
        times.push_back(loop.monotonicNow());
        inner = loop.after(0.5, [&] { times.push_back(loop.monotonicNow()); });
    });
    loop.advance(2.0);
    EXPECT_EQ(times, (std::vector<double>{1.0, 1.5}));
}

TEST(ManualEventLoop, RepeatingTimersTickUntilCancelled) {
    ManualEventLoop loop;
    int ticks = 0;
    ScheduledHandle timer = loop.every(2.0, [&] {
        if (++ticks == 3)
            timer.cancel();
    });
    loop.advance(100);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(ManualEventLoop, DroppingAHandleCancels) {
    ManualEventLoop loop;
    bool ran = false;
    { auto handle = loop.after(1.0, [&] { ran = true; }); }
    loop.advance(5);
    EXPECT_FALSE(ran);
}

TEST(ManualEventLoop, SystemTimeFollowsVirtualTime) {
    ManualEventLoop loop(dateFromUnixSeconds(1000));
    loop.advance(2.5);
    EXPECT_EQ(loop.systemNow(), dateFromUnixSeconds(1000) + std::chrono::milliseconds(2500));
}

TEST(ManualEventLoop, FiresWatchersOfReadableDescriptors) {
    ManualEventLoop loop;
    int reads = 0;
    auto watch = loop.watchReadable(7, [&] { ++reads; });
    EXPECT_TRUE(loop.fireReadable(7));
    EXPECT_FALSE(loop.fireReadable(8));
    watch.cancel();
    EXPECT_FALSE(loop.fireReadable(7));
    EXPECT_EQ(reads, 1);
}
