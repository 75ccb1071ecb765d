#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QUuid>
#include <stdexcept>

namespace virelo::testing {

// A D-Bus daemon of this test's own, standing in for the session or the system bus; stopped at the end.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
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
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace virelo::testing
