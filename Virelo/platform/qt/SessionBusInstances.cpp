#include "Virelo/platform/qt/SessionBusInstances.h"

#include "Virelo/platform/ProcessInfo.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace virelo {

namespace {
constexpr int callTimeoutMs = 2000;
const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

std::vector<std::pair<QString, std::int32_t>> namesWithOwners(QDBusConnection& bus) {
    std::vector<std::pair<QString, std::int32_t>> result;
    if (!bus.isConnected() || !bus.interface())
        return result;
    QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    if (!names.isValid())
        return result;
    for (const QString& name : names.value()) {
        if (name.startsWith(u':'))
            continue; // unique connection names, not applications
        QDBusReply<uint> pid = bus.interface()->servicePid(name);
        if (pid.isValid())
            result.emplace_back(name, static_cast<std::int32_t>(pid.value()));
    }
    return result;
}
} // namespace

QString applicationObjectPath(const QString& busName) {
    QString path = u'/' + busName;
    path.replace(u'.', u'/');
    path.replace(u'-', u'_');
    return path;
}

std::vector<InstanceProbe> sessionBusRunningInstances(QDBusConnection bus) {
    std::vector<InstanceProbe> probes;
    for (const auto& [name, pid] : namesWithOwners(bus))
        probes.push_back({pid, name.toStdString()});
    return probes;
}

void activateSessionBusInstance(QDBusConnection bus, std::int32_t pid) {
    for (const auto& [name, owner] : namesWithOwners(bus)) {
        if (owner != pid)
            continue;
        auto call = QDBusMessage::createMethodCall(name, applicationObjectPath(name), applicationInterface,
                                                   QStringLiteral("Activate"));
        call << QVariantMap();
        // The loop keeps turning while waiting, so even an owner in this very process can answer.
        if (bus.call(call, QDBus::BlockWithGui, callTimeoutMs).type() == QDBusMessage::ReplyMessage)
            return;
    }
}

SingleInstanceGuard sessionBusSingleInstanceGuard(const ProcessInfo& process, std::string bundleIdentifier,
                                                  QDBusConnection bus) {
    return {process.processIdentifier(), std::move(bundleIdentifier),
            [bus] { return sessionBusRunningInstances(bus); },
            [bus](std::int32_t pid) { activateSessionBusInstance(bus, pid); }};
}

SessionBusApplication::SessionBusApplication(QString busName, QObject* parent)
    : QObject(parent), busName_(std::move(busName)) {}

SessionBusApplication::~SessionBusApplication() {
    if (bus_) {
        bus_->unregisterService(busName_);
        bus_->unregisterObject(applicationObjectPath(busName_));
    }
}

bool SessionBusApplication::registerOn(QDBusConnection bus) {
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(applicationObjectPath(busName_), this, QDBusConnection::ExportScriptableSlots))
        return false;
    // The bus gives the name to exactly one client, so of two copies started at once one loses here.
    if (!bus.registerService(busName_)) {
        bus.unregisterObject(applicationObjectPath(busName_));
        return false;
    }
    bus_ = bus;
    return true;
}

void SessionBusApplication::Activate(const QVariantMap&) {
    emit activated();
}

} // namespace virelo
