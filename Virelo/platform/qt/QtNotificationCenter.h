#pragma once

#include "Virelo/platform/NotificationCenter.h"
#include "Virelo/platform/NotificationObservers.h"

#include <QDBusConnection>
#include <QObject>
#include <memory>
#include <ostream>

namespace virelo {

class SessionSignals;

// The session's half of the notifications: did wake (logind, system bus), screen unlocked (the screen
// saver on the session bus, or the logind session's Unlock) and application became active (Qt's
// application state). Screen changes come from the X11 layer; observers of them here never hear
// anything. Needs a QGuiApplication.
class QtNotificationCenter final : public NotificationCenter {
public:
    // Without a system bus, waking goes unnoticed; that is said once on diagnostics.
    QtNotificationCenter(QDBusConnection systemBus, QDBusConnection sessionBus, std::ostream& diagnostics);
    QtNotificationCenter(const QtNotificationCenter&) = delete;
    QtNotificationCenter& operator=(const QtNotificationCenter&) = delete;

    // The buses of this session ($DBUS_SYSTEM_BUS_ADDRESS and $DBUS_SESSION_BUS_ADDRESS when set),
    // reporting on standard error.
    static std::unique_ptr<QtNotificationCenter> forThisSession();

    NotificationObserverToken addObserver(const NotificationName& notification, EventLoop& loop,
                                          std::function<void()> callback) override;
    void removeObserver(const NotificationObserverToken& token) override;

    const SessionSignals& sessionSignals() const { return *signals_; }

private:
    NotificationObservers observers_;
    std::unique_ptr<QObject> context_; // owns the Qt connections, so none outlives this centre
    SessionSignals* signals_;
    double lastUnlock_ = -1e9;
};

} // namespace virelo
