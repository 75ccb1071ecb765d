#pragma once

#include "Virelo/foundation/EventLoop.h"

#include <cstdint>
#include <map>
#include <vector>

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
    struct Entry {
        double due;
        std::uint64_t sequence;
        double interval; // > 0 for repeating timers
        std::shared_ptr<ScheduleToken> token;
        std::shared_ptr<std::function<void()>> fn;
    };
    struct Watch {
        int fd;
        std::shared_ptr<ScheduleToken> token;
        std::shared_ptr<std::function<void()>> fn;
    };

    ScheduledHandle schedule(double delay, double interval, std::function<void()> fn);

    double now_ = 0;
    Date epoch_;
    std::uint64_t nextSequence_ = 0;
    std::vector<Entry> entries_;
    std::vector<Watch> watches_;
};

} // namespace virelo
