#pragma once

#include "Virelo/foundation/EventLoop.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace virelo::testing {

// Rules every EventLoop keeps, written once and run against each loop. turn(seconds) lets the loop
// run for that long: virtual time for a manual loop, real time for a real one.
struct EventLoopContractCase {
    std::string name;
    std::function<void(EventLoop& loop, const std::function<void(double)>& turn)> check;
};

inline void PrintTo(const EventLoopContractCase& contractCase, std::ostream* out) {
    *out << contractCase.name;
}

inline std::vector<EventLoopContractCase> eventLoopContractCases() {
    return {
        {"PostedWorkRunsInPostingOrderAndWorkPostedMeanwhileRunsAfter",
         [](EventLoop& loop, const auto& turn) {
             std::string order;
             loop.post([&] {
                 order += "a";
                 loop.post([&] { order += "c"; });
             });
             loop.post([&] { order += "b"; });
             EXPECT_EQ(order, "");
             turn(0.05);
             EXPECT_EQ(order, "abc");
         }},
        {"EarlierDueRunsFirstWhateverTheSchedulingOrder",
         [](EventLoop& loop, const auto& turn) {
             std::string order;
             auto late = loop.after(0.06, [&] { order += "late"; });
             auto early = loop.after(0.02, [&] { order += "early,"; });
             turn(0.2);
             EXPECT_EQ(order, "early,late");
             EXPECT_FALSE(early.isActive());
             EXPECT_FALSE(late.isActive());
         }},
        {"DroppingAHandleCancelsTimersAndRepeats",
         [](EventLoop& loop, const auto& turn) {
             int runs = 0;
             {
                 auto once = loop.after(0.01, [&] { ++runs; });
                 auto repeat = loop.every(0.01, [&] { ++runs; });
             }
             ScheduledHandle kept = loop.after(0.01, [&] { runs += 100; });
             kept = ScheduledHandle();
             turn(0.1);
             EXPECT_EQ(runs, 0);
         }},
        {"ATimerCancelledByAnotherDueAtTheSameTimeNeverRuns",
         [](EventLoop& loop, const auto& turn) {
             std::string order;
             ScheduledHandle second;
             auto first = loop.after(0.02, [&] {
                 order += "first";
                 second.cancel();
             });
             second = loop.after(0.02, [&] { order += "second"; });
             turn(0.1);
             EXPECT_EQ(order, "first");
             EXPECT_FALSE(second.isActive());
         }},
        {"ARepeatTicksUntilItCancelsItselfFromItsOwnCallback",
         [](EventLoop& loop, const auto& turn) {
             int ticks = 0;
             ScheduledHandle repeat;
             repeat = loop.every(0.01, [&] {
                 if (++ticks == 3)
                     repeat.cancel();
             });
             turn(0.2);
             EXPECT_EQ(ticks, 3);
             EXPECT_FALSE(repeat.isActive());
         }},
        {"MonotonicTimeAdvancesWithTheLoop",
         [](EventLoop& loop, const auto& turn) {
             double start = loop.monotonicNow();
             auto systemStart = loop.systemNow();
             turn(0.05);
             EXPECT_GE(loop.monotonicNow() - start, 0.05);
             EXPECT_GE(loop.systemNow() - systemStart, std::chrono::milliseconds(49));
         }},
    };
}

} // namespace virelo::testing
