#pragma once

#include "Virelo/platform/NotificationCenter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace virelo {

// The observers of one notification centre and their deliveries: each delivery is a task posted on
// the observer's loop, and one that is still waiting when the observer is removed, or the list
// destroyed, does not run.
class NotificationObservers {
public:
    NotificationObservers() = default;
    ~NotificationObservers();
    NotificationObservers(const NotificationObservers&) = delete;
    NotificationObservers& operator=(const NotificationObservers&) = delete;

    NotificationObserverToken add(const NotificationName& notification, EventLoop& loop,
                                  std::function<void()> callback);
    // A token that is not installed here does nothing.
    void remove(const NotificationObserverToken& token);
    // Posts a delivery to every observer of the notification. coalesce: an observer whose last
    // delivery has not run yet gets no second one.
    void announce(const NotificationName& notification, bool coalesce = false);

private:
    struct Observer {
        NotificationName notification;
        EventLoop* loop;
        std::shared_ptr<bool> alive;
        std::shared_ptr<bool> deliveryPosted;
        std::shared_ptr<std::function<void()>> callback;
    };

    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t nextId_ = 0;
};

} // namespace virelo
