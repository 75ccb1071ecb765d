#include "Virelo/platform/qt/SessionSignals.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QString>
#include <unistd.h>

namespace virelo {

namespace {
const QString login1Service = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString login1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString login1Session = QStringLiteral("org.freedesktop.login1.Session");
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

SessionSignals::SessionSignals(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), systemBus_(std::move(systemBus)), sessionBus_(std::move(sessionBus)) {
    // Any path (screen lockers differ), but only from the name's owner: Qt matches the sender against
    // the owner it follows, so another client of the bus cannot fake an unlock.
    if (sessionBus_.isConnected())
        sessionBus_.connect(screenSaverService, QString(), screenSaverInterface,
                            QStringLiteral("ActiveChanged"), this,
                            SLOT(screenSaverActiveChanged(QDBusMessage)));
    if (!systemBus_.isConnected())
        return;
    systemBus_.connect(login1Service, login1Path, login1Manager, QStringLiteral("PrepareForSleep"), this,
                       SLOT(prepareForSleep(bool)));

    // Asked without blocking: the start of the program does not wait for logind.
    auto request = QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager,
                                                  QStringLiteral("GetSessionByPID"));
    request << static_cast<uint>(::getpid());
    auto* watcher = new QDBusPendingCallWatcher(systemBus_.asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        QDBusPendingReply<QDBusObjectPath> reply = *finished;
        // Without a session (started outside a login) only the screen saver tells of unlocking.
        if (reply.isValid())
            listenToSession(reply.value());
        finished->deleteLater();
    });
}

void SessionSignals::listenToSession(const QDBusObjectPath& path) {
    sessionPath_ = path.path();
    systemBus_.connect(login1Service, sessionPath_, login1Session, QStringLiteral("Unlock"), this,
                       SLOT(sessionUnlocked()));
    emit sessionPathKnown();
}

void SessionSignals::prepareForSleep(bool start) {
    if (!start)
        emit woke();
}

void SessionSignals::screenSaverActiveChanged(const QDBusMessage& message) {
    // Qt hands a slot the leading arguments of any longer signal; only the documented one counts.
    if (message.signature() == u"b" && !message.arguments().at(0).toBool())
        emit unlocked();
}

void SessionSignals::sessionUnlocked() {
    emit unlocked();
}

} // namespace virelo
