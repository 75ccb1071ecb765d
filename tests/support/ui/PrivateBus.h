#pragma once

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <stdexcept>

namespace virelo::testing {

// A D-Bus daemon of this test's own, standing in for the session or the system bus; stopped at the end.
// It listens in a folder of its own, removed with its socket, since a killed daemon leaves the socket.
class PrivateBus {
public:
    PrivateBus() {
        if (!folder_.isValid())
            throw std::runtime_error("cannot make a folder for the private bus");
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1",
                                      QStringLiteral("--address=unix:dir=") + folder_.path()});
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000))
            throw std::runtime_error("dbus-daemon did not start");
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus() {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }

    const QString& address() const { return address_; }

    // A new connection of this process to the bus, as if from another client.
    QDBusConnection connect() {
        QString name = QStringLiteral("private-bus-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        names_.append(name);
        QDBusConnection connection = QDBusConnection::connectToBus(address_, name);
        if (!connection.isConnected())
            throw std::runtime_error("cannot connect to the private bus");
        return connection;
    }

private:
    QTemporaryDir folder_{QDir::tempPath() + QStringLiteral("/virelo-bus-XXXXXX")};
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace virelo::testing
