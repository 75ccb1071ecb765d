#pragma once

#include "Virelo/platform/NotificationCenter.h"

#include <cstdint>
#include <map>
#include <vector>

namespace virelo {

// One notification centre over several backends, each announcing some of the notifications
// (screen changes from the display server, wake and unlock from the session, activation from the
// toolkit). An observer is installed on the backend routed for its notification, else on the
// fallback. Every backend must outlive the router.
class RoutedNotificationCenter final : public NotificationCenter {
public:
    explicit RoutedNotificationCenter(NotificationCenter& fallback) : fallback_(&fallback) {}
    ~RoutedNotificationCenter() override;
    RoutedNotificationCenter(const RoutedNotificationCenter&) = delete;
    RoutedNotificationCenter& operator=(const RoutedNotificationCenter&) = delete;

    // Later observers of the notification go to backend; a later route for the same notification
    // replaces this one.
    void route(const NotificationName& notification, NotificationCenter& backend);

    // The token is the router's own: tokens of different backends may be equal.
    NotificationObserverToken addObserver(const NotificationName& notification, EventLoop& loop,
                                          std::function<void()> callback) override;
    void removeObserver(const NotificationObserverToken& token) override;

private:
    struct Installed {
        NotificationCenter* backend;
        NotificationObserverToken inner;
    };

    NotificationCenter& backendFor(const NotificationName& notification) const;

    NotificationCenter* fallback_;
    std::vector<std::pair<NotificationName, NotificationCenter*>> routes_;
    std::map<std::uint64_t, Installed> installed_;
    std::uint64_t nextId_ = 0;
};

} // namespace virelo
