#include "Virelo/foundation/TimerQueue.h"

#include <algorithm>

namespace virelo {

void TimerQueue::post(double due, std::function<void()> fn) {
    entries_.push_back({due, nextSequence_++, 0, std::make_shared<ScheduleToken>(),
                        std::make_shared<std::function<void()>>(std::move(fn))});
}

ScheduledHandle TimerQueue::schedule(double due, double interval, std::function<void()> fn) {
    auto token = std::make_shared<ScheduleToken>();
    entries_.push_back(
        {due, nextSequence_++, interval, token, std::make_shared<std::function<void()>>(std::move(fn))});
    return ScheduledHandle(token);
}

ScheduledHandle TimerQueue::watch(int fd, std::function<void()> fn) {
    auto token = std::make_shared<ScheduleToken>();
    watches_.push_back({fd, token, std::make_shared<std::function<void()>>(std::move(fn))});
    return ScheduledHandle(token);
}

std::optional<TimerQueue::Due> TimerQueue::takeDue(double until, std::uint64_t sequenceLimit,
                                                   double rescheduleFloor) {
    std::erase_if(entries_, [](const Entry& e) { return !e.token->active; });
    auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    if (next == entries_.end() || next->due > until || next->sequence >= sequenceLimit)
        return std::nullopt;
    Due due{next->due, next->fn};
    if (next->interval > 0) {
        next->due = std::max(next->due + next->interval, rescheduleFloor);
        next->sequence = nextSequence_++;
    } else {
        next->token->active = false;
        entries_.erase(next);
    }
    return due;
}

std::optional<double> TimerQueue::earliestDue() {
    std::erase_if(entries_, [](const Entry& e) { return !e.token->active; });
    if (entries_.empty())
        return std::nullopt;
    return std::min_element(entries_.begin(), entries_.end(),
                            [](const Entry& a, const Entry& b) { return a.due < b.due; })
        ->due;
}

std::size_t TimerQueue::pendingCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.token->active; }));
}

const std::vector<TimerQueue::Watch>& TimerQueue::activeWatches() {
    std::erase_if(watches_, [](const Watch& w) { return !w.token->active; });
    return watches_;
}

} // namespace virelo
