#include "Virelo/platform/qt/QtNotificationCenter.h"

#include "Virelo/platform/qt/SessionSignals.h"

#include <QDBusError>
#include <QGuiApplication>
#include <chrono>
#include <iostream>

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
                     [this] { observers_.announce(notifications::didWake); });
    QObject::connect(signals_, &SessionSignals::unlocked, context_.get(), [this] {
        double now = monotonicSeconds();
        if (now - lastUnlock_ < unlockCoalescingSeconds)
            return;
        lastUnlock_ = now;
        observers_.announce(notifications::screenIsUnlocked);
    });
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, context_.get(),
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             observers_.announce(notifications::applicationDidBecomeActive);
                     });
}

std::unique_ptr<QtNotificationCenter> QtNotificationCenter::forThisSession() {
    return std::make_unique<QtNotificationCenter>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                                                  std::cerr);
}

NotificationObserverToken QtNotificationCenter::addObserver(const NotificationName& notification,
                                                            EventLoop& loop, std::function<void()> callback) {
    return observers_.add(notification, loop, std::move(callback));
}

void QtNotificationCenter::removeObserver(const NotificationObserverToken& token) {
    observers_.remove(token);
}

} // namespace virelo
