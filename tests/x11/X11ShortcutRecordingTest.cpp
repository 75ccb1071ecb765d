// A shortcut recorded in the program's recorder on the test desktop, whose X server numbers its keys
// otherwise than evdev does, is the one the system-wide monitor sees: pressed while another application
// has the focus, it runs the restore.
#include "Virelo/platform/qt/QtEventLoop.h"
#include "Virelo/platform/qt/QtKeyEventMonitors.h"
#include "Virelo/platform/routing/CombinedKeyEventMonitors.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/services/Services.h"
#include "Virelo/shortcuts/widgets/ShortcutRecorderView.h"
#include "support/TestDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

using Mods = KeyCombo::ModifierSet;

bool near(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2;
}

class X11ShortcutRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRELO_REQUIRE_TEST_DESKTOP();
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs Qt on the X server (QT_QPA_PLATFORM=xcb)";
        script = std::make_unique<DesktopScript>();
        rest.setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
        services = std::make_unique<Services>(PlatformInterfaces{
            .loop = loop,
            .screens = x11.screens(),
            .windowServer = x11.windowServer(),
            .workspace = x11.workspace(),
            .accessibility = x11.accessibility(),
            .keyMonitors = keyMonitors,
            .notifications = x11.notificationCenter(),
            .userDefaults = rest,
            .loginItems = rest,
            .processInfo = rest,
            .dataPaths = AppSupportPaths(home / "data"),
        });
        services->finishLaunching();
        services->onRestoreFeedback = [this](const RestoreResult&) { ++restores; };
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return services->permissionStatusViewModel().state() == AccessibilityPermissionState::granted;
        }));
    }

    void activate(xcb_window_t window) {
        ASSERT_EQ(runProgram({"xdotool", "windowactivate", "--sync", std::to_string(window)}), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            auto active = script->cardinals(script->root(), "_NET_ACTIVE_WINDOW");
            return !active.empty() && active[0] == window;
        }));
    }

    TemporaryFolder home;
    QtEventLoop loop;
    X11Platform x11{loop, RunningApplication{::getpid(), "com.zarnel.virelo.test", "Test"}};
    QtKeyEventMonitors applicationKeys{&x11.keyPositions()};
    CombinedKeyEventMonitors keyMonitors{x11.keyEventMonitors(), applicationKeys};
    SimulatedDesktop rest;
    std::unique_ptr<DesktopScript> script;
    std::unique_ptr<Services> services;
    int restores = 0;
};

} // namespace

TEST_F(X11ShortcutRecordingTest, ACombinationRecordedInTheRecorderRestoresFromAnotherApplication) {
    ChildProcess terminal({"xterm", "-T", "elsewhere", "-geometry", "60x15+200+150"});
    xcb_window_t terminalWindow = 0;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (terminalWindow = script->clientWithPid(terminal.pid())) != 0; }));
    PollEventLoop settle;
    ASSERT_TRUE(script->waitUntilSettled(settle, {terminalWindow}));
    const Rect saved = script->outerFrame(terminalWindow);
    CaptureService& capture = services->captureService();
    capture.captureLayout("Desk", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID());

    ShortcutManager& shortcuts = services->shortcutManager();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Recorder"));
    auto* recorder = new ShortcutRecorderView(
        [&] { return *shortcuts.autoDetectShortcut(); },
        [&](std::optional<KeyCombo> combo) { shortcuts.setAutoDetectShortcut(combo); }, {}, &window,
        &x11.keyPositions());
    window.resize(320, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Case {
        const char* keys;
        KeyCombo combo;
    };
    for (const auto& [keys, combo] :
         {Case{"ctrl+Left", KeyCombo{123, Mods::control}},
          Case{"ctrl+alt+super+l", KeyCombo{37, Mods::control | Mods::option | Mods::command}},
          Case{"ctrl+F5", KeyCombo{96, Mods::control}}}) {
        SCOPED_TRACE(keys);
        activate(static_cast<xcb_window_t>(window.winId()));
        recorder->startRecording();
        QTest::qWait(100);
        ASSERT_EQ(runProgram({"xdotool", "key", keys}), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder->isRecording(); })) << "nothing was recorded";
        std::optional<KeyCombo> recorded = *shortcuts.autoDetectShortcut();
        ASSERT_EQ(recorded, std::optional<KeyCombo>(combo))
            << "recorded as " << (recorded ? recorded->displayString() : std::string("nothing"));

        activate(terminalWindow);
        ASSERT_EQ(runProgram({"xdotool", "windowmove", std::to_string(terminalWindow), "900", "500"}), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !near(script->outerFrame(terminalWindow), saved); }));
        // Past the moment in which the combination just assigned is swallowed once.
        QTest::qWait(800);
        const int before = restores;
        ASSERT_EQ(runProgram({"xdotool", "key", keys}), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return restores > before; })) << "the shortcut never fired";
        EXPECT_TRUE(QTest::qWaitFor([&] { return near(script->outerFrame(terminalWindow), saved); }))
            << "the terminal did not come back";
    }
}
