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
    queue_.post(now_, std::move(fn));
}

ScheduledHandle ManualEventLoop::after(double seconds, std::function<void()> fn) {
    double delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return queue_.schedule(now_ + delay, 0, std::move(fn));
}

ScheduledHandle ManualEventLoop::every(double seconds, std::function<void()> fn) {
    // A non-positive interval would spin forever in advance(); treat it as the smallest step.
    double interval = seconds > 0 && std::isfinite(seconds) ? seconds : 1e-9;
    return queue_.schedule(now_ + interval, interval, std::move(fn));
}

ScheduledHandle ManualEventLoop::watchReadable(int fd, std::function<void()> fn) {
    return queue_.watch(fd, std::move(fn));
}

void ManualEventLoop::advance(double seconds) {
    double target = now_ + (std::isfinite(seconds) && seconds > 0 ? seconds : 0);
    while (auto due = queue_.takeDue(target)) {
        now_ = std::max(now_, due->due);
        (*due->fn)();
    }
    now_ = target;
}

bool ManualEventLoop::fireReadable(int fd) {
    std::vector<TimerQueue::Watch> matching;
    for (const auto& watch : queue_.activeWatches())
        if (watch.fd == fd)
            matching.push_back(watch);
    for (const auto& watch : matching)
        if (watch.token->active)
            (*watch.fn)();
    return !matching.empty();
}

std::size_t ManualEventLoop::pendingCount() const {
    return queue_.pendingCount();
}

} // namespace virelo
