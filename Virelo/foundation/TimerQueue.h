#pragma once

#include "Virelo/foundation/EventLoop.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace virelo {

// The timers, posted work and descriptor watches of an event loop. The loop owns the clock: it says
// when work is due and what "now" is as it takes work out. Equal due times run in scheduling order.
class TimerQueue {
public:
    struct Watch {
        int fd;
        std::shared_ptr<ScheduleToken> token;
        std::shared_ptr<std::function<void()>> fn;
    };
    struct Due {
        double due;
        std::shared_ptr<std::function<void()>> fn;
    };

    // Posted work cannot be cancelled.
    void post(double due, std::function<void()> fn);
    // interval > 0 repeats.
    ScheduledHandle schedule(double due, double interval, std::function<void()> fn);
    ScheduledHandle watch(int fd, std::function<void()> fn);

    // Takes the earliest work due at `until` or before that was scheduled before `sequenceLimit`. A
    // repeating timer is moved on by its interval, but to no earlier than `rescheduleFloor`, and
    // stays; one-shot work ends. The caller runs the returned function.
    std::optional<Due> takeDue(double until,
                               std::uint64_t sequenceLimit = std::numeric_limits<std::uint64_t>::max(),
                               double rescheduleFloor = -std::numeric_limits<double>::infinity());
    // What is scheduled from now on carries this sequence number or a higher one.
    std::uint64_t nextSequence() const { return nextSequence_; }
    std::optional<double> earliestDue();
    std::size_t pendingCount() const;
    // The watches still wanted, in the order they were added.
    const std::vector<Watch>& activeWatches();

private:
    struct Entry {
        double due;
        std::uint64_t sequence;
        double interval;
        std::shared_ptr<ScheduleToken> token;
        std::shared_ptr<std::function<void()>> fn;
    };

    std::uint64_t nextSequence_ = 0;
    std::vector<Entry> entries_;
    std::vector<Watch> watches_;
};

} // namespace virelo
