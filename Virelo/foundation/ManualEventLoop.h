#pragma once

#include "Virelo/foundation/EventLoop.h"
#include "Virelo/foundation/TimerQueue.h"

namespace virelo {

// Virtual time for tests: nothing runs until advance() (or runPending()) is called.
class ManualEventLoop final : public EventLoop {
public:
    explicit ManualEventLoop(Date systemEpoch = dateFromUnixSeconds(1735689600)); // 2025-01-01T00:00:00Z

    void post(std::function<void()> fn) override;
    ScheduledHandle after(double seconds, std::function<void()> fn) override;
    ScheduledHandle every(double seconds, std::function<void()> fn) override;
    ScheduledHandle watchReadable(int fd, std::function<void()> fn) override;
    double monotonicNow() const override { return now_; }
    Date systemNow() const override;

    // Moves virtual time forward, running everything that falls due on the way in due order
    // (equal due times in scheduling order), work scheduled meanwhile included.
    void advance(double seconds);
    // Runs what is due now, including work it posts.
    void runPending() { advance(0); }
    // Calls the watchers of fd as if it had become readable; false when nobody watches it.
    bool fireReadable(int fd);
    // Timers and posted work still waiting to run.
    std::size_t pendingCount() const;

private:
    double now_ = 0;
    Date epoch_;
    TimerQueue queue_;
};

} // namespace virelo
