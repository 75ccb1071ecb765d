#include "Virelo/platform/qt/QtNotificationCenter.h"

#include "Virelo/platform/qt/SessionSignals.h"

#include <QDBusError>
#include <QGuiApplication>
#include <chrono>
#include <iostream>
#include <vector>

namespace virelo {

namespace {
// One unlock can arrive more than once (logind's Unlock and the screen saver; a screen saver at two
// object paths); announcements this close together are one unlock.
constexpr double unlockCoalescingSeconds = 1.0;

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

QtNotificationCenter::QtNotificationCenter(QDBusConnection systemBus, QDBusConnection sessionBus,
                                           std::ostream& diagnostics)
    : context_(std::make_unique<QObject>()) {
    if (!systemBus.isConnected())
        diagnostics << "virelo: no system bus (" << systemBus.lastError().message().toStdString()
                    << "); waking from sleep goes unnoticed\n";
    signals_ = new SessionSignals(systemBus, sessionBus, context_.get());
    QObject::connect(signals_, &SessionSignals::woke, context_.get(),
                     [this] { announce(notifications::didWake); });
    QObject::connect(signals_, &SessionSignals::unlocked, context_.get(), [this] {
        double now = monotonicSeconds();
        if (now - lastUnlock_ < unlockCoalescingSeconds)
            return;
        lastUnlock_ = now;
        announce(notifications::screenIsUnlocked);
    });
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, context_.get(),
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             announce(notifications::applicationDidBecomeActive);
                     });
}

QtNotificationCenter::~QtNotificationCenter() {
    for (auto& [id, observer] : observers_)
        *observer.alive = false;
}

std::unique_ptr<QtNotificationCenter> QtNotificationCenter::forThisSession() {
    return std::make_unique<QtNotificationCenter>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                                                  std::cerr);
}

NotificationObserverToken QtNotificationCenter::addObserver(const NotificationName& notification,
                                                            EventLoop& loop, std::function<void()> callback) {
    NotificationObserverToken token{notification.center, ++nextId_};
    observers_.emplace(token.id, Observer{notification, &loop, std::make_shared<bool>(true),
                                          std::make_shared<std::function<void()>>(std::move(callback))});
    return token;
}

void QtNotificationCenter::removeObserver(const NotificationObserverToken& token) {
    auto found = observers_.find(token.id);
    if (found == observers_.end() || found->second.notification.center != token.center)
        return;
    *found->second.alive = false;
    observers_.erase(found);
}

void QtNotificationCenter::announce(const NotificationName& notification) {
    for (const auto& [id, observer] : observers_) {
        if (observer.notification != notification)
            continue;
        observer.loop->post([alive = observer.alive, callback = observer.callback] {
            if (*alive)
                (*callback)();
        });
    }
}

} // namespace virelo
