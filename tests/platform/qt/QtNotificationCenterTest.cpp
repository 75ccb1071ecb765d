#include "Virelo/platform/qt/QtNotificationCenter.h"

#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/qt/QtEventLoop.h"
#include "Virelo/platform/qt/SessionSignals.h"
#include "tests/support/ui/PrivateBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <sstream>

using namespace virelo;
using virelo::testing::PrivateBus;

// What the login manager answers on the stand-in system bus.
class FakeLogin1Manager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath("/org/freedesktop/login1/session/_32"); }
};

namespace {
// Time for a signal that should be ignored to arrive; positive checks wait for their condition instead.
void settle(int ms = 200) {
    QTest::qWait(ms);
}

// A private session bus, a private bus standing in for the system bus with logind on it, and a centre
// listening to both.
class SessionBuses : public ::testing::Test {
protected:
    SessionBuses() {
        login1 = system.connect();
        login1.registerService("org.freedesktop.login1");
        login1.registerObject("/org/freedesktop/login1", &manager, QDBusConnection::ExportAllSlots);
        screenSaver = session.connect();
        screenSaver.registerService("org.freedesktop.ScreenSaver");
        center = std::make_unique<QtNotificationCenter>(system.connect(), session.connect(), diagnostics);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !center->sessionSignals().sessionPath().isEmpty(); }, 5000));
    }

    int observe(const NotificationName& name) {
        counts.push_back(0);
        std::size_t index = counts.size() - 1;
        center->addObserver(name, loop, [this, index] { ++counts[index]; });
        return static_cast<int>(index);
    }
    void emitSignal(QDBusConnection& from, const char* path, const char* interface, const char* name,
                    std::optional<bool> argument = std::nullopt, QVariantList more = {}) {
        auto message = QDBusMessage::createSignal(path, interface, name);
        if (argument)
            message << *argument;
        for (const QVariant& value : more)
            message << value;
        ASSERT_TRUE(from.send(message));
    }

    PrivateBus system;
    PrivateBus session;
    FakeLogin1Manager manager;
    QDBusConnection login1{QString()};
    QDBusConnection screenSaver{QString()};
    std::ostringstream diagnostics;
    QtEventLoop loop;
    std::unique_ptr<QtNotificationCenter> center;
    std::vector<int> counts;
};
} // namespace

TEST_F(SessionBuses, WakingFromSleepReachesEveryWakeObserverOnce) {
    int first = observe(notifications::didWake);
    int second = observe(notifications::didWake);
    int unlock = observe(notifications::screenIsUnlocked);
    emitSignal(login1, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", true);
    settle();
    EXPECT_EQ(counts[first], 0) << "going to sleep is not waking";
    emitSignal(login1, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counts[first] == 1 && counts[second] == 1; }, 5000));
    settle();
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(counts[second], 1);
    EXPECT_EQ(counts[unlock], 0);
    EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(SessionBuses, TheScreenSaverEndingIsOneUnlockWhateverPathsItSpeaksOn) {
    int unlock = observe(notifications::screenIsUnlocked);
    int other = observe(notifications::screenIsUnlocked);
    emitSignal(screenSaver, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
               true);
    settle();
    EXPECT_EQ(counts[unlock], 0) << "locking is not unlocking";
    emitSignal(screenSaver, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
               false);
    emitSignal(screenSaver, "/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counts[unlock] == 1 && counts[other] == 1; }, 5000));
    settle();
    EXPECT_EQ(counts[unlock], 1);
    EXPECT_EQ(counts[other], 1);
}

TEST_F(SessionBuses, OnlyTheUnlockOfThisSessionCounts) {
    int unlock = observe(notifications::screenIsUnlocked);
    emitSignal(login1, "/org/freedesktop/login1/session/_33", "org.freedesktop.login1.Session", "Unlock");
    settle();
    EXPECT_EQ(counts[unlock], 0);
    emitSignal(login1, "/org/freedesktop/login1/session/_32", "org.freedesktop.login1.Session", "Unlock");
    EXPECT_TRUE(QTest::qWaitFor([&] { return counts[unlock] == 1; }, 5000));
}

TEST_F(SessionBuses, AnUnlockCountsOnlyFromTheScreenSaverOrLogindInTheirOwnForm) {
    int unlock = observe(notifications::screenIsUnlocked);
    QDBusConnection otherOnSession = session.connect();
    QDBusConnection otherOnSystem = system.connect();
    emitSignal(otherOnSession, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
               false);
    emitSignal(otherOnSystem, "/org/freedesktop/login1/session/_32", "org.freedesktop.login1.Session",
               "Unlock");
    emitSignal(screenSaver, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
               false, {QStringLiteral("extra")});
    emitSignal(screenSaver, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
               std::nullopt, {0u});
    settle();
    EXPECT_EQ(counts[unlock], 0) << "another client of either bus, or another signature, is no unlock";

    emitSignal(screenSaver, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
               false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counts[unlock] == 1; }, 5000));
}

TEST_F(SessionBuses, ARemovedObserverMissesEvenANotificationAlreadyPosted) {
    ManualEventLoop manual;
    int calls = 0;
    auto token = center->addObserver(notifications::didWake, manual, [&] { ++calls; });
    emitSignal(login1, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manual.pendingCount() == 1; }, 5000));
    EXPECT_EQ(calls, 0) << "delivered on the observer's loop, not inside the signal";
    center->removeObserver(token);
    manual.runPending();
    EXPECT_EQ(calls, 0);
    center->removeObserver(token); // a second time does nothing
}

TEST(QtNotificationCenter, WithoutASystemBusWakeGoesUnheardSaidOnceAndUnlockStillWorks) {
    PrivateBus session;
    QDBusConnection screenSaver = session.connect();
    screenSaver.registerService("org.freedesktop.ScreenSaver");
    QDBusConnection missing =
        QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "missing-system-bus");
    std::ostringstream diagnostics;
    QtNotificationCenter center(missing, session.connect(), diagnostics);
    QtEventLoop loop;
    int wakes = 0, unlocks = 0;
    center.addObserver(notifications::didWake, loop, [&] { ++wakes; });
    center.addObserver(notifications::screenIsUnlocked, loop, [&] { ++unlocks; });
    screenSaver.send(QDBusMessage::createSignal("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                                "ActiveChanged")
                     << false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return unlocks == 1; }, 5000));
    EXPECT_EQ(wakes, 0);
    std::string said = diagnostics.str();
    EXPECT_NE(said.find("no system bus"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    QDBusConnection::disconnectFromBus("missing-system-bus");
}

TEST(QtNotificationCenter, TheApplicationBecomingActiveIsAnnouncedOncePerActivation) {
    PrivateBus session;
    std::ostringstream diagnostics;
    QtNotificationCenter center(session.connect(), session.connect(), diagnostics);
    QtEventLoop loop;
    int activations = 0;
    center.addObserver(notifications::applicationDidBecomeActive, loop, [&] { ++activations; });
    QWidget window;
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));
    // Focus moving between our own windows keeps the application active.
    QWidget another;
    another.show();
    another.activateWindow();
    QTest::qWait(100);
    EXPECT_EQ(activations, 1);
}

TEST(QtNotificationCenter, ForThisSessionUsesTheBusesTheEnvironmentNames) {
    PrivateBus system;
    PrivateBus session;
    QDBusConnection login1 = system.connect();
    FakeLogin1Manager manager;
    login1.registerService("org.freedesktop.login1");
    login1.registerObject("/org/freedesktop/login1", &manager, QDBusConnection::ExportAllSlots);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", system.address().toUtf8().constData(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", session.address().toUtf8().constData(), 1);
    auto center = QtNotificationCenter::forThisSession();
    QtEventLoop loop;
    int wakes = 0;
    center->addObserver(notifications::didWake, loop, [&] { ++wakes; });
    login1.send(QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                           "PrepareForSleep")
                << false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wakes == 1; }, 5000));
}

#include "QtNotificationCenterTest.moc"
