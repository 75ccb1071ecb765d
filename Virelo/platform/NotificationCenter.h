#pragma once

#include "Virelo/foundation/EventLoop.h"

#include <cstdint>
#include <functional>
#include <string>

namespace virelo {

// The centres system events arrive on: the application's own, the workspace's (power and session
// of this machine) and the distributed one (events other processes announce).
enum class NotificationCenterKind { application, workspace, distributed };

// A notification is named by its centre and its name on that centre.
struct NotificationName {
    NotificationCenterKind center = NotificationCenterKind::application;
    std::string name;

    friend bool operator==(const NotificationName&, const NotificationName&) = default;
};

namespace notifications {
// The screens, their frames or their arrangement changed (a display connected or disconnected).
inline const NotificationName screenParametersChanged{NotificationCenterKind::application,
                                                      "screenParametersChanged"};
inline const NotificationName applicationDidBecomeActive{NotificationCenterKind::application,
                                                         "applicationDidBecomeActive"};
// The machine woke from sleep.
inline const NotificationName didWake{NotificationCenterKind::workspace, "didWake"};
// Whether this process may read and move windows may have changed (a window manager came or went).
inline const NotificationName accessibilityTrustChanged{NotificationCenterKind::distributed,
                                                        "accessibilityTrustChanged"};
// The session's screen was unlocked.
inline const NotificationName screenIsUnlocked{NotificationCenterKind::distributed,
                                               "com.apple.screenIsUnlocked"};
} // namespace notifications

// Identifies one installed observer; it names the centre it was installed on.
struct NotificationObserverToken {
    NotificationCenterKind center = NotificationCenterKind::application;
    std::uint64_t id = 0;

    friend bool operator==(const NotificationObserverToken&, const NotificationObserverToken&) = default;
};

class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;

    // Each time the notification arrives, callback runs as a task posted on loop (never inside the
    // code that announced it). The observer stays until removed; the loop must outlive it.
    virtual NotificationObserverToken addObserver(const NotificationName& notification, EventLoop& loop,
                                                  std::function<void()> callback) = 0;
    // After this no callback of the observer runs, not even one already posted. Removing a token
    // that is not installed does nothing.
    virtual void removeObserver(const NotificationObserverToken& token) = 0;
};

} // namespace virelo
