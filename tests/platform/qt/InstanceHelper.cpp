// A stand-in for the program's entry on the session bus: a second copy activates the first and exits
// with 0; the first copy says "owned" and says "activated" when asked to come to the front.
#include "Virelo/platform/qt/QtProcessInfo.h"
#include "Virelo/platform/qt/SessionBusInstances.h"

#include <QCoreApplication>
#include <cstdio>

using namespace virelo;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QtProcessInfo process;
    std::string identifier = singleInstanceBundleIdentifier(process);
    auto guard = sessionBusSingleInstanceGuard(process, identifier);
    if (guard.existingInstance()) {
        guard.activateExistingInstance();
        std::puts("activated another");
        return 0;
    }
    SessionBusApplication bus(QString::fromStdString(identifier));
    if (!bus.registerOn(QDBusConnection::sessionBus())) {
        // Started at the same moment as another copy, which won the name.
        guard.activateExistingInstance();
        std::puts("lost the name");
        return 0;
    }
    QObject::connect(&bus, &SessionBusApplication::activated, [] {
        std::puts("activated");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    std::puts("owned");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
