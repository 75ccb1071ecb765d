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
    entries_.push_back({monotonicNow(), nextSequence_++, 0, std::make_shared<ScheduleToken>(),
                        std::make_shared<std::function<void()>>(std::move(fn))});
}

ScheduledHandle PollEventLoop::after(double seconds, std::function<void()> fn) {
    return schedule(finiteNonNegative(seconds), 0, std::move(fn));
}

ScheduledHandle PollEventLoop::every(double seconds, std::function<void()> fn) {
    // A repeating timer needs a positive interval, or it would never let the loop wait.
    double interval = std::max(finiteNonNegative(seconds), 1e-3);
    return schedule(interval, interval, std::move(fn));
}

ScheduledHandle PollEventLoop::schedule(double delay, double interval, std::function<void()> fn) {
    auto token = std::make_shared<ScheduleToken>();
    entries_.push_back({monotonicNow() + delay, nextSequence_++, interval, token,
                        std::make_shared<std::function<void()>>(std::move(fn))});
    return ScheduledHandle(token);
}

ScheduledHandle PollEventLoop::watchReadable(int fd, std::function<void()> fn) {
    auto token = std::make_shared<ScheduleToken>();
    watches_.push_back({fd, token, std::make_shared<std::function<void()>>(std::move(fn))});
    return ScheduledHandle(token);
}

void PollEventLoop::runDueEntries() {
    // Work that falls due while this round runs waits for the next round, so a busy timer cannot
    // starve the descriptors.
    double now = monotonicNow();
    std::uint64_t sequenceLimit = nextSequence_;
    for (;;) {
        std::erase_if(entries_, [](const Entry& e) { return !e.token->active; });
        auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        if (next == entries_.end() || next->due > now || next->sequence >= sequenceLimit)
            return;
        Entry entry = *next;
        if (entry.interval > 0) {
            next->due = std::max(next->due + entry.interval, now);
            next->sequence = nextSequence_++;
        } else {
            entries_.erase(next);
            entry.token->active = false;
        }
        (*entry.fn)();
    }
}

void PollEventLoop::runOnce(double maxWaitSeconds) {
    std::erase_if(entries_, [](const Entry& e) { return !e.token->active; });
    std::erase_if(watches_, [](const Watch& w) { return !w.token->active; });

    double wait = finiteNonNegative(maxWaitSeconds);
    double now = monotonicNow();
    for (const auto& entry : entries_)
        wait = std::min(wait, std::max(entry.due - now, 0.0));

    std::vector<pollfd> fds;
    fds.reserve(watches_.size());
    for (const auto& watch : watches_)
        fds.push_back({watch.fd, POLLIN, 0});
    // Round up so a timer is never polled for zero milliseconds before it is due.
    int timeoutMs = static_cast<int>(std::min(std::ceil(wait * 1000), 1e9));
    int ready = ::poll(fds.data(), fds.size(), timeoutMs);

    runDueEntries();

    if (ready <= 0)
        return;
    // Watches added by the callbacks below wait for the next round.
    std::vector<Watch> watches = watches_;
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
