#pragma once

#include "Virelo/foundation/EventLoop.h"

#include <QObject>
#include <memory>

namespace virelo {

// The program's one loop: work runs inside Qt's event loop (QTimer, QSocketNotifier), so the engine's
// timers, the X11 connection's watch and the widgets share one thread. Needs a QCoreApplication; runs
// only while Qt's loop turns. Work still scheduled when the loop is destroyed never runs.
class QtEventLoop final : public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;
    QtEventLoop(const QtEventLoop&) = delete;
    QtEventLoop& operator=(const QtEventLoop&) = delete;

    void post(std::function<void()> fn) override;
    ScheduledHandle after(double seconds, std::function<void()> fn) override;
    ScheduledHandle every(double seconds, std::function<void()> fn) override;
    // fn also runs on an error or a hang-up of fd, so its owner learns of the end of input.
    ScheduledHandle watchReadable(int fd, std::function<void()> fn) override;
    double monotonicNow() const override;
    Date systemNow() const override;

private:
    ScheduledHandle schedule(double seconds, bool repeating, std::function<void()> fn);

    // Parent of every timer and notifier, and the context of posted work: deleting it drops all of it.
    std::unique_ptr<QObject> context_;
};

} // namespace virelo
