#pragma once

#include "Virelo/foundation/EventLoop.h"

#include <cstdint>
#include <vector>

namespace virelo {

// A real event loop over poll(2) and the steady clock, for programs and tests that run without Qt.
// Nothing runs until the owner turns the loop with runOnce() or runUntil().
class PollEventLoop final : public EventLoop {
public:
    void post(std::function<void()> fn) override;
    ScheduledHandle after(double seconds, std::function<void()> fn) override;
    ScheduledHandle every(double seconds, std::function<void()> fn) override;
    // fn also runs when fd reports an error or a hang-up, so its owner learns of the end of input.
    ScheduledHandle watchReadable(int fd, std::function<void()> fn) override;
    double monotonicNow() const override;
    Date systemNow() const override;

    // Waits at most maxWaitSeconds for work (less when a timer falls due), then runs due timers and
    // posted work in due order, then the watchers of readable descriptors.
    void runOnce(double maxWaitSeconds);
    // Turns the loop until done() holds, checked at least every 10 ms; false when timeoutSeconds passed
    // first.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);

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
    void runDueEntries();

    std::uint64_t nextSequence_ = 0;
    std::vector<Entry> entries_;
    std::vector<Watch> watches_;
};

} // namespace virelo
