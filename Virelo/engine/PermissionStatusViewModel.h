#pragma once

#include "Virelo/engine/AccessibilityPermissionService.h"
#include "Virelo/foundation/EventLoop.h"
#include "Virelo/foundation/MainThreadChecker.h"
#include "Virelo/foundation/Published.h"

#include <memory>
#include <string_view>

namespace virelo {

// The observable permission state of the running program. State changes are published only when
// the state really changes. A recheck while access is missing starts a poll every 2 seconds that
// ends only when it sees access granted; a denied answer during the poll is not applied.
class PermissionStatusViewModel final {
public:
    static constexpr double pollInterval = 2.0;

    // loop must outlive the model.
    PermissionStatusViewModel(EventLoop& loop, std::shared_ptr<AccessibilityPermissionServicing> service,
                              AccessibilityPermissionState initial = AccessibilityPermissionState::unknown);
    PermissionStatusViewModel(const PermissionStatusViewModel&) = delete;
    PermissionStatusViewModel& operator=(const PermissionStatusViewModel&) = delete;
    ~PermissionStatusViewModel();

    AccessibilityPermissionState state() const { return state_.value(); }
    std::string_view title() const;
    std::string_view detail() const;
    bool isPolling() const { return pollTimer_.isActive(); }

    // Synchronous: fn runs inside each change.
    Subscription subscribe(std::function<void(AccessibilityPermissionState)> fn);
    // On the loop: fn hears the current state, then each change.
    Subscription subscribe(EventLoop& loop, std::function<void(AccessibilityPermissionState)> fn);

    void refresh();
    void recheck();
    void recheckWithoutPolling();
    void requestAccess();

private:
    void apply(AccessibilityPermissionState state);
    void startPollingIfNeeded();
    void pollTick();

    MainThreadChecker mainThread_;
    EventLoop& loop_;
    std::shared_ptr<AccessibilityPermissionServicing> service_;
    Published<AccessibilityPermissionState> state_;
    ScheduledHandle pollTimer_;
    // Lets a tick's posted task see that the model is gone.
    std::shared_ptr<PermissionStatusViewModel*> self_;
};

} // namespace virelo
