#include "Virelo/platform/qt/SessionBusInstances.h"

#include "tests/support/ui/PrivateBus.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using virelo::testing::PrivateBus;

namespace {
// A copy of the program's entry, on the private bus.
struct Copy {
    explicit Copy(const PrivateBus& bus) {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        process.setProcessEnvironment(environment);
        process.start(VIRELO_INSTANCE_HELPER, {});
        EXPECT_TRUE(process.waitForStarted(5000));
    }
    ~Copy() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QString nextLine() {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(5000))
                return QString::fromUtf8(process.readAll()).trimmed();
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    QProcess process;
};
} // namespace

TEST(SessionBusInstances, ListsWellKnownNamesWithTheirOwnersAndActivatesByPid) {
    PrivateBus bus;
    QDBusConnection connection = bus.connect();
    Copy first(bus);
    ASSERT_EQ(first.nextLine(), "owned");
    auto pid = static_cast<std::int32_t>(first.process.processId());

    auto probes = sessionBusRunningInstances(connection);
    EXPECT_NE(std::find(probes.begin(), probes.end(), InstanceProbe{pid, "com.zarnel.virelo"}), probes.end());
    for (const auto& probe : probes)
        EXPECT_FALSE(probe.bundleIdentifier->starts_with(":")) << "unique names are no applications";

    SingleInstanceGuard guard{static_cast<std::int32_t>(::getpid()), "com.zarnel.virelo",
                              [&] { return sessionBusRunningInstances(connection); },
                              [&](std::int32_t target) { activateSessionBusInstance(connection, target); }};
    ASSERT_EQ(guard.existingInstance(), (InstanceProbe{pid, "com.zarnel.virelo"}));
    guard.activateExistingInstance();
    EXPECT_EQ(first.nextLine(), "activated");
    EXPECT_TRUE(first.process.waitForFinished(5000));
}

TEST(SessionBusInstances, ASecondCopyActivatesTheFirstAndExitsWithZero) {
    PrivateBus bus;
    Copy first(bus);
    ASSERT_EQ(first.nextLine(), "owned");
    Copy second(bus);
    EXPECT_EQ(second.nextLine(), "activated another");
    ASSERT_TRUE(second.process.waitForFinished(5000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(first.nextLine(), "activated");
}

TEST(SessionBusInstances, TheNameGoesToOneOwnerOnlyAndAnswersActivate) {
    PrivateBus bus;
    QDBusConnection mine = bus.connect();
    SessionBusApplication application("com.zarnel.virelo");
    ASSERT_TRUE(application.registerOn(mine));
    SessionBusApplication rival("com.zarnel.virelo");
    EXPECT_FALSE(rival.registerOn(bus.connect()));

    QSignalSpy activations(&application, &SessionBusApplication::activated);
    QDBusConnection caller = bus.connect();
    activateSessionBusInstance(caller, static_cast<std::int32_t>(::getpid()));
    EXPECT_EQ(activations.count(), 1);
}

TEST(SessionBusInstances, WithoutASessionBusNoInstanceIsFound) {
    QDBusConnection missing =
        QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "missing-session-bus");
    EXPECT_TRUE(sessionBusRunningInstances(missing).empty());
    activateSessionBusInstance(missing, 1);
    SessionBusApplication application("com.zarnel.virelo");
    EXPECT_FALSE(application.registerOn(missing));
    QDBusConnection::disconnectFromBus("missing-session-bus");
}
