#include "Virelo/foundation/ManualEventLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace virelo {

ManualEventLoop::ManualEventLoop(Date systemEpoch) : epoch_(systemEpoch) {}

Date ManualEventLoop::systemNow() const {
    return epoch_ + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(now_));
}

void ManualEventLoop::post(std::function<void()> fn) {
    // Posted work cannot be cancelled; its token only lives in the entry.
    entries_.push_back({now_, nextSequence_++, 0, std::make_shared<ScheduleToken>(),
                        std::make_shared<std::function<void()>>(std::move(fn))});
}

ScheduledHandle ManualEventLoop::after(double seconds, std::function<void()> fn) {
    return schedule(seconds, 0, std::move(fn));
}

ScheduledHandle ManualEventLoop::every(double seconds, std::function<void()> fn) {
    // A non-positive interval would spin forever in advance(); treat it as the smallest step.
    double interval = seconds > 0 && std::isfinite(seconds) ? seconds : 1e-9;
    return schedule(interval, interval, std::move(fn));
}

ScheduledHandle ManualEventLoop::schedule(double delay, double interval, std::function<void()> fn) {
    auto token = std::make_shared<ScheduleToken>();
    double safeDelay = std::isfinite(delay) && delay > 0 ? delay : 0;
    entries_.push_back({now_ + safeDelay, nextSequence_++, interval, token,
                        std::make_shared<std::function<void()>>(std::move(fn))});
    return ScheduledHandle(token);
}

ScheduledHandle ManualEventLoop::watchReadable(int fd, std::function<void()> fn) {
    auto token = std::make_shared<ScheduleToken>();
    watches_.push_back({fd, token, std::make_shared<std::function<void()>>(std::move(fn))});
    return ScheduledHandle(token);
}

void ManualEventLoop::advance(double seconds) {
    double target = now_ + (std::isfinite(seconds) && seconds > 0 ? seconds : 0);
    for (;;) {
        std::erase_if(entries_, [](const Entry& e) { return !e.token->active; });
        auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        if (next == entries_.end() || next->due > target)
            break;
        Entry entry = *next;
        now_ = std::max(now_, entry.due);
        if (entry.interval > 0) {
            next->due += entry.interval;
            next->sequence = nextSequence_++;
        } else {
            entries_.erase(next);
            entry.token->active = false;
        }
        (*entry.fn)();
    }
    now_ = target;
}

bool ManualEventLoop::fireReadable(int fd) {
    std::erase_if(watches_, [](const Watch& w) { return !w.token->active; });
    std::vector<Watch> matching;
    for (const auto& watch : watches_)
        if (watch.fd == fd)
            matching.push_back(watch);
    for (const auto& watch : matching)
        if (watch.token->active)
            (*watch.fn)();
    return !matching.empty();
}

std::size_t ManualEventLoop::pendingCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.token->active; }));
}

} // namespace virelo
