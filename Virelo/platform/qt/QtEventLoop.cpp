#include "Virelo/platform/qt/QtEventLoop.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <limits>

namespace virelo {

namespace {
// Whole milliseconds, rounded up so that work never runs before it is due; negative and NaN are 0.
int timerMilliseconds(double seconds) {
    if (!(seconds > 0))
        return 0;
    double ms = std::ceil(seconds * 1000);
    return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}

// Cancelling deletes the Qt object later, since a handle may be dropped inside the object's own signal.
template <typename Object> void releaseOnCancel(ScheduleToken& token, Object* object) {
    token.onCancel = [pointer = QPointer<Object>(object)] {
        if (pointer)
            pointer->deleteLater();
    };
}
} // namespace

QtEventLoop::QtEventLoop() : context_(std::make_unique<QObject>()) {}

QtEventLoop::~QtEventLoop() = default;

double QtEventLoop::monotonicNow() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Date QtEventLoop::systemNow() const {
    return std::chrono::system_clock::now();
}

void QtEventLoop::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(context_.get(), std::move(fn), Qt::QueuedConnection);
}

ScheduledHandle QtEventLoop::after(double seconds, std::function<void()> fn) {
    return schedule(seconds, false, std::move(fn));
}

ScheduledHandle QtEventLoop::every(double seconds, std::function<void()> fn) {
    // A repeating timer of 0 ms would keep the loop from ever waiting.
    return schedule(std::max(seconds, 1e-3), true, std::move(fn));
}

ScheduledHandle QtEventLoop::schedule(double seconds, bool repeating, std::function<void()> fn) {
    auto token = std::make_shared<ScheduleToken>();
    auto* timer = new QTimer(context_.get());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    timer->setInterval(timerMilliseconds(std::isnan(seconds) ? 0 : seconds));
    std::weak_ptr<ScheduleToken> weak = token;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, weak, repeating, fn = std::move(fn)] {
        auto live = weak.lock();
        // A handle already dropped, or cancelled by work that ran earlier in this turn of the loop.
        if (!live || !live->active) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (!repeating) {
            live->active = false;
            live->onCancel = nullptr;
            timer->deleteLater();
        }
        // The callback may drop its own handle; a copy keeps it alive while it runs.
        auto run = fn;
        run();
    });
    releaseOnCancel(*token, timer);
    timer->start();
    return ScheduledHandle(token);
}

ScheduledHandle QtEventLoop::watchReadable(int fd, std::function<void()> fn) {
    auto token = std::make_shared<ScheduleToken>();
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, context_.get());
    std::weak_ptr<ScheduleToken> weak = token;
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, weak, fn = std::move(fn)] {
        auto live = weak.lock();
        if (!live || !live->active) {
            notifier->setEnabled(false);
            return;
        }
        auto run = fn;
        run();
    });
    token->onCancel = [pointer = QPointer<QSocketNotifier>(notifier)] {
        if (pointer) {
            pointer->setEnabled(false);
            pointer->deleteLater();
        }
    };
    return ScheduledHandle(token);
}

} // namespace virelo
