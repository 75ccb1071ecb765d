#include "Virelo/foundation/PollEventLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <poll.h>

namespace virelo {

namespace {
double finiteNonNegative(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}
} // namespace

double PollEventLoop::monotonicNow() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Date PollEventLoop::systemNow() const {
    return std::chrono::system_clock::now();
}

void PollEventLoop::post(std::function<void()> fn) {
    queue_.post(monotonicNow(), std::move(fn));
}

ScheduledHandle PollEventLoop::after(double seconds, std::function<void()> fn) {
    return queue_.schedule(monotonicNow() + finiteNonNegative(seconds), 0, std::move(fn));
}

ScheduledHandle PollEventLoop::every(double seconds, std::function<void()> fn) {
    // A repeating timer needs a positive interval, or it would never let the loop wait.
    double interval = std::max(finiteNonNegative(seconds), 1e-3);
    return queue_.schedule(monotonicNow() + interval, interval, std::move(fn));
}

ScheduledHandle PollEventLoop::watchReadable(int fd, std::function<void()> fn) {
    return queue_.watch(fd, std::move(fn));
}

void PollEventLoop::runDueEntries() {
    // Work that falls due while this round runs waits for the next round, so a busy timer cannot
    // starve the descriptors.
    double now = monotonicNow();
    std::uint64_t sequenceLimit = queue_.nextSequence();
    while (auto due = queue_.takeDue(now, sequenceLimit, now))
        (*due->fn)();
}

void PollEventLoop::runOnce(double maxWaitSeconds) {
    double wait = finiteNonNegative(maxWaitSeconds);
    if (auto due = queue_.earliestDue())
        wait = std::min(wait, std::max(*due - monotonicNow(), 0.0));

    // Watches added by the callbacks below wait for the next round.
    const std::vector<TimerQueue::Watch> watches = queue_.activeWatches();
    std::vector<pollfd> fds;
    fds.reserve(watches.size());
    for (const auto& watch : watches)
        fds.push_back({watch.fd, POLLIN, 0});
    // Round up so a timer is never polled for zero milliseconds before it is due.
    int timeoutMs = static_cast<int>(std::min(std::ceil(wait * 1000), 1e9));
    int ready = ::poll(fds.data(), fds.size(), timeoutMs);

    runDueEntries();

    if (ready <= 0)
        return;
    for (std::size_t i = 0; i < fds.size(); ++i)
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) && watches[i].token->active)
            (*watches[i].fn)();
}

bool PollEventLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    double deadline = monotonicNow() + finiteNonNegative(timeoutSeconds);
    while (!done()) {
        double left = deadline - monotonicNow();
        if (left <= 0)
            return done();
        // Short rounds: done() may watch state outside the loop, such as another process.
        runOnce(std::min(left, 0.01));
    }
    return true;
}

} // namespace virelo
