#include "Virelo/platform/routing/RoutedNotificationCenter.h"

#include <algorithm>

namespace virelo {

RoutedNotificationCenter::~RoutedNotificationCenter() {
    for (const auto& [id, installed] : installed_)
        installed.backend->removeObserver(installed.inner);
}

void RoutedNotificationCenter::route(const NotificationName& notification, NotificationCenter& backend) {
    auto it =
        std::find_if(routes_.begin(), routes_.end(), [&](const auto& r) { return r.first == notification; });
    if (it != routes_.end())
        it->second = &backend;
    else
        routes_.emplace_back(notification, &backend);
}

NotificationCenter& RoutedNotificationCenter::backendFor(const NotificationName& notification) const {
    for (const auto& [name, backend] : routes_)
        if (name == notification)
            return *backend;
    return *fallback_;
}

NotificationObserverToken RoutedNotificationCenter::addObserver(const NotificationName& notification,
                                                                EventLoop& loop,
                                                                std::function<void()> callback) {
    NotificationCenter& backend = backendFor(notification);
    NotificationObserverToken inner = backend.addObserver(notification, loop, std::move(callback));
    NotificationObserverToken token{notification.center, ++nextId_};
    installed_.emplace(token.id, Installed{&backend, inner});
    return token;
}

void RoutedNotificationCenter::removeObserver(const NotificationObserverToken& token) {
    auto it = installed_.find(token.id);
    if (it == installed_.end() || it->second.inner.center != token.center)
        return;
    Installed installed = it->second;
    installed_.erase(it);
    installed.backend->removeObserver(installed.inner);
}

} // namespace virelo
