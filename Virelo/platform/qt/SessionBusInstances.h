#pragma once

#include "Virelo/platform/SingleInstanceGuard.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

namespace virelo {

class ProcessInfo;

// The running applications of the session bus: one probe per well-known name, in the bus's order,
// with its owner's process id. Empty without a session bus.
std::vector<InstanceProbe> sessionBusRunningInstances(QDBusConnection bus);
// Calls org.freedesktop.Application.Activate on the well-known names the process owns, in the bus's
// order, until one answers; nothing when it owns none.
void activateSessionBusInstance(QDBusConnection bus, std::int32_t pid);

// A guard for this process over the session bus. Needs a QCoreApplication.
SingleInstanceGuard sessionBusSingleInstanceGuard(const ProcessInfo& process, std::string bundleIdentifier,
                                                  QDBusConnection bus = QDBusConnection::sessionBus());

// The object path of an application's org.freedesktop.Application: its name with "." as "/".
QString applicationObjectPath(const QString& busName);

// This program on the session bus: owns the name and answers org.freedesktop.Application.Activate,
// which the shell connects to raising its windows.
class SessionBusApplication : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit SessionBusApplication(QString busName, QObject* parent = nullptr);
    ~SessionBusApplication() override;

    // false when another process owns the name already (or there is no bus); then nothing stays
    // registered.
    bool registerOn(QDBusConnection bus);

signals:
    void activated();

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

private:
    QString busName_;
    std::optional<QDBusConnection> bus_;
};

} // namespace virelo
