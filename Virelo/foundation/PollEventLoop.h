#pragma once

#include "Virelo/foundation/EventLoop.h"
#include "Virelo/foundation/TimerQueue.h"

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
    void runDueEntries();

    TimerQueue queue_;
};

} // namespace virelo
