// The program's own Qt windows on the real server: what the settings window saves while it and its
// Save Layout sheet are on screen.
#include "Virelo/platform/qt/QtEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/settings/CaptureSheet.h"
#include "Virelo/shell/AppDelegate.h"
#include "Virelo/shell/SettingsWindowController.h"
#include "support/TestDesktop.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/X11WithSimulatedRest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;
using namespace virelo::testing;

namespace {

TEST(X11OwnWindows, ALayoutSavedFromTheSettingsSheetHoldsOnlyTheOtherWindows) {
    VIRELO_REQUIRE_TEST_DESKTOP();
    DesktopScript script;
    ChildProcess terminal({"xterm", "-T", "other", "-geometry", "60x15+150+150"});
    xcb_window_t other = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (other = script.clientWithPid(terminal.pid())) != 0; }, 10000));

    QtEventLoop loop;
    X11Platform platform(loop, RunningApplication{::getpid(), "com.zarnel.virelo", "Virelo"});
    TemporaryFolder folder;
    SimulatedDesktop rest; // defaults, login item, activation and the program itself
    rest.setProcessIdentifier(::getpid());
    AppDelegate delegate(x11WithSimulatedRest(loop, platform, rest, AppSupportPaths(folder / "Virelo")),
                         AppDelegate::Shell{.activation = &rest});
    delegate.applicationDidFinishLaunching();

    SettingsWindowController& settings = delegate.settingsWindowController();
    settings.show(SettingsPane::layouts);
    auto* open = settings.window().findChild<QPushButton*>(QStringLiteral("saveCurrentLayoutButton"));
    ASSERT_NE(open, nullptr);
    open->click();
    auto* sheet = settings.window().findChild<CaptureSheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    // Both windows of this process are on screen, as the window server lists them.
    WindowListProvider windowList(platform.windowServer(), platform.workspace());
    auto ownWindows = [&] {
        auto windows = windowList.currentWindows();
        return std::count_if(windows.begin(), windows.end(),
                             [](const WindowInfo& w) { return w.ownerPID == ::getpid(); });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownWindows() == 2; }, 10000)) << ownWindows();

    QTest::keyClicks(&sheet->nameField(), QStringLiteral("Desk"));
    sheet->saveButton().click();

    auto layouts = delegate.services().profileStore().loadLayouts();
    ASSERT_EQ(layouts.size(), 1u);
    ASSERT_EQ(layouts[0].entries.size(), 1u) << "the settings window and the sheet were saved too";
    EXPECT_EQ(layouts[0].entries[0].windowTitle, "other");
    settings.window().close();
}

} // namespace
