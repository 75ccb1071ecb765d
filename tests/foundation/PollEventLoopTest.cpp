#include "Virelo/foundation/PollEventLoop.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace virelo;

TEST(PollEventLoop, RunsPostedWorkThenTimersInDueOrderAndSkipsCancelledOnes) {
    PollEventLoop loop;
    std::string order;
    double start = loop.monotonicNow();
    double bAt = 0;
    auto b = loop.after(0.03, [&] {
        order += "b";
        bAt = loop.monotonicNow();
    });
    auto a = loop.after(0.01, [&] { order += "a"; });
    auto cancelled = loop.after(0.02, [&] { order += "x"; });
    loop.post([&] { order += "p"; });
    cancelled.cancel();
    ASSERT_TRUE(loop.runUntil([&] { return order.size() == 3; }, 5));
    EXPECT_EQ(order, "pab");
    EXPECT_GE(bAt - start, 0.03);
    EXPECT_FALSE(loop.runUntil([&] { return order.size() > 3; }, 0.05));
}

TEST(PollEventLoop, RepeatingTimerTicksUntilItsHandleIsDropped) {
    PollEventLoop loop;
    int ticks = 0;
    auto timer = loop.every(0.005, [&] { ++ticks; });
    ASSERT_TRUE(loop.runUntil([&] { return ticks == 3; }, 5));
    timer = ScheduledHandle();
    loop.runUntil([] { return false; }, 0.03);
    EXPECT_EQ(ticks, 3);
}

TEST(PollEventLoop, WatchRunsWhileDataWaitsAndOnHangUpUntilCancelled) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    PollEventLoop loop;
    std::string received;
    bool hungUp = false;
    auto watch = loop.watchReadable(fds[0], [&] {
        char buffer[16];
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, static_cast<std::size_t>(n));
        else
            hungUp = true;
    });
    ASSERT_EQ(::write(fds[1], "hi", 2), 2);
    ASSERT_TRUE(loop.runUntil([&] { return received == "hi"; }, 5));
    ::close(fds[1]);
    ASSERT_TRUE(loop.runUntil([&] { return hungUp; }, 5));

    watch.cancel();
    hungUp = false;
    loop.runUntil([] { return false; }, 0.03);
    EXPECT_FALSE(hungUp);
    ::close(fds[0]);
}
