#pragma once

#include "Virelo/foundation/Date.h"

#include <functional>
#include <memory>

namespace virelo {

// Cancellation of one scheduled piece of work. Owned by the handle and by the loop's entry;
// either side may outlive the other.
struct ScheduleToken {
    bool active = true;
    std::function<void()> onCancel; // lets a loop release what it holds at once
};

// Move-only handle of a timer or a watch; dropping the handle cancels the work.
class [[nodiscard]] ScheduledHandle {
public:
    ScheduledHandle() = default;
    explicit ScheduledHandle(std::shared_ptr<ScheduleToken> token) : token_(std::move(token)) {}
    ScheduledHandle(ScheduledHandle&&) noexcept = default;
    ScheduledHandle& operator=(ScheduledHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            token_ = std::move(other.token_);
        }
        return *this;
    }
    ScheduledHandle(const ScheduledHandle&) = delete;
    ScheduledHandle& operator=(const ScheduledHandle&) = delete;
    ~ScheduledHandle() { cancel(); }

    // A one-shot timer is no longer active once it has run.
    bool isActive() const { return token_ && token_->active; }

    void cancel() {
        if (!token_)
            return;
        auto token = std::move(token_);
        if (token->active) {
            token->active = false;
            if (token->onCancel) {
                auto release = std::move(token->onCancel);
                release();
            }
        }
    }

private:
    std::shared_ptr<ScheduleToken> token_;
};

// The only source of time and deferred work. Everything runs on the thread that runs the loop.
class EventLoop {
public:
    virtual ~EventLoop() = default;

    // Runs fn once, soon, after the work already posted.
    virtual void post(std::function<void()> fn) = 0;
    virtual ScheduledHandle after(double seconds, std::function<void()> fn) = 0;
    virtual ScheduledHandle every(double seconds, std::function<void()> fn) = 0;
    // fn runs each time fd is readable, until the handle is dropped.
    virtual ScheduledHandle watchReadable(int fd, std::function<void()> fn) = 0;

    // Seconds on a clock that never jumps.
    virtual double monotonicNow() const = 0;
    // Wall-clock time, for dates that are stored.
    virtual Date systemNow() const = 0;
};

} // namespace virelo
