#include "Virelo/platform/NotificationObservers.h"

namespace virelo {

NotificationObservers::~NotificationObservers() {
    for (auto& [id, observer] : observers_)
        *observer.alive = false;
}

NotificationObserverToken NotificationObservers::add(const NotificationName& notification, EventLoop& loop,
                                                     std::function<void()> callback) {
    NotificationObserverToken token{notification.center, ++nextId_};
    observers_.emplace(token.id, Observer{notification, &loop, std::make_shared<bool>(true),
                                          std::make_shared<bool>(false),
                                          std::make_shared<std::function<void()>>(std::move(callback))});
    return token;
}

void NotificationObservers::remove(const NotificationObserverToken& token) {
    auto found = observers_.find(token.id);
    if (found == observers_.end() || found->second.notification.center != token.center)
        return;
    *found->second.alive = false;
    observers_.erase(found);
}

void NotificationObservers::announce(const NotificationName& notification, bool coalesce) {
    for (auto& [id, observer] : observers_) {
        if (observer.notification != notification || (coalesce && *observer.deliveryPosted))
            continue;
        *observer.deliveryPosted = true;
        observer.loop->post(
            [alive = observer.alive, posted = observer.deliveryPosted, callback = observer.callback] {
                *posted = false;
                if (*alive)
                    (*callback)();
            });
    }
}

} // namespace virelo
