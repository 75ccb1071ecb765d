#include "Virelo/engine/PermissionStatusViewModel.h"

#include <stdexcept>

namespace virelo {

PermissionStatusViewModel::PermissionStatusViewModel(
    EventLoop& loop, std::shared_ptr<AccessibilityPermissionServicing> service,
    AccessibilityPermissionState initial)
    : loop_(loop), service_(std::move(service)), state_(initial),
      self_(std::make_shared<PermissionStatusViewModel*>(this)) {
    if (!service_)
        throw std::invalid_argument("PermissionStatusViewModel needs a permission service");
}

PermissionStatusViewModel::~PermissionStatusViewModel() {
    *self_ = nullptr;
}

std::string_view PermissionStatusViewModel::title() const {
    switch (state()) {
    case AccessibilityPermissionState::unknown:
        return "Checking Accessibility";
    case AccessibilityPermissionState::denied:
        return "Accessibility permission required";
    case AccessibilityPermissionState::granted:
        return "Accessibility permission granted";
    }
    return {};
}

std::string_view PermissionStatusViewModel::detail() const {
    switch (state()) {
    case AccessibilityPermissionState::unknown:
        return "Virelo is preparing its menu bar utility shell and checking whether Accessibility access is "
               "already available.";
    case AccessibilityPermissionState::denied:
        return "Virelo needs Accessibility permission to read and restore the windows you already arranged. "
               "It "
               "does not launch missing apps or manage closed windows.";
    case AccessibilityPermissionState::granted:
        return "Virelo can now inspect the current window arrangement and keep the menu bar utility ready "
               "for "
               "capture and restore flows.";
    }
    return {};
}

Subscription PermissionStatusViewModel::subscribe(std::function<void(AccessibilityPermissionState)> fn) {
    return state_.subscribe([fn = std::move(fn)](const AccessibilityPermissionState& s) { fn(s); });
}

Subscription PermissionStatusViewModel::subscribe(EventLoop& loop,
                                                  std::function<void(AccessibilityPermissionState)> fn) {
    return state_.subscribe(loop, [fn = std::move(fn)](const AccessibilityPermissionState& s) { fn(s); });
}

void PermissionStatusViewModel::refresh() {
    mainThread_.check();
    apply(service_->currentState());
}

void PermissionStatusViewModel::recheck() {
    mainThread_.check();
    apply(service_->recheckState());
    startPollingIfNeeded();
}

void PermissionStatusViewModel::recheckWithoutPolling() {
    mainThread_.check();
    apply(service_->recheckState());
}

void PermissionStatusViewModel::requestAccess() {
    mainThread_.check();
    apply(service_->requestAccess());
    startPollingIfNeeded();
}

void PermissionStatusViewModel::apply(AccessibilityPermissionState state) {
    if (state != state_.value())
        state_ = state;
}

void PermissionStatusViewModel::startPollingIfNeeded() {
    if (state() == AccessibilityPermissionState::granted || pollTimer_.isActive())
        return;
    std::weak_ptr<PermissionStatusViewModel*> weak = self_;
    pollTimer_ = loop_.every(pollInterval, [this, weak] {
        loop_.post([weak] {
            auto self = weak.lock();
            if (self && *self)
                (*self)->pollTick();
        });
    });
}

void PermissionStatusViewModel::pollTick() {
    if (!pollTimer_.isActive())
        return; // an earlier tick's task already saw access granted
    if (service_->currentState() != AccessibilityPermissionState::granted)
        return;
    apply(AccessibilityPermissionState::granted);
    pollTimer_.cancel();
}

} // namespace virelo
