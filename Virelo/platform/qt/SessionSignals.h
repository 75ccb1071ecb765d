#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

namespace virelo {

// The D-Bus signals of the login manager and the screen saver that mean the machine woke or the screen
// was unlocked, each turned into one Qt signal.
//  - woke: logind's Manager.PrepareForSleep(false) on the system bus;
//  - unlocked: org.freedesktop.ScreenSaver.ActiveChanged(false), exactly one boolean, on the session bus
//    from the owner of the name org.freedesktop.ScreenSaver on any path (screen lockers differ), and
//    Session.Unlock from logind for this process's own session, found with GetSessionByPID once the
//    reply comes.
class SessionSignals : public QObject {
    Q_OBJECT
public:
    // A bus that is not connected is left out.
    SessionSignals(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent = nullptr);

    // The logind session whose Unlock is heard; empty until known.
    QString sessionPath() const { return sessionPath_; }

signals:
    void woke();
    void unlocked();
    // The session's path arrived; its Unlock is heard from now on.
    void sessionPathKnown();

private slots:
    void prepareForSleep(bool start);
    void screenSaverActiveChanged(const QDBusMessage& message);
    void sessionUnlocked();

private:
    void listenToSession(const QDBusObjectPath& path);

    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
    QString sessionPath_;
};

} // namespace virelo
