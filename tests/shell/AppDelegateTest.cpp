#include "Virelo/shell/AppDelegate.h"

#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/shell/SettingsWindowController.h"
#include "Virelo/shell/StatusItemController.h"
#include "Virelo/ui/SymbolIcons.h"
#include "tests/support/TemporaryFolder.h"

#include <QMenu>
#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

const KeyCombo controlK{40, KeyCombo::ModifierSet::control};

// The delegate over a simulated desktop (one display, one window) and a temporary data folder.
class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegateTest() {
        desktop.setScreens(
            {{{.frame = {0, 0, 1920, 1080}, .visibleFrame = {0, 30, 1920, 1050}, .displayNumber = 1},
              {.vendorNumber = 4268, .modelNumber = 16642, .serialNumber = 9}}});
        desktop.addApplication(
            {.pid = 101, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
        desktop.addWindow(
            {.number = 11, .pid = 101, .ownerName = "Editor", .title = "a", .frame = {40, 60, 900, 700}});
        desktop.setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
    }

    void launch() {
        delegate = std::make_unique<AppDelegate>(desktop.interfaces(loop, paths),
                                                 AppDelegate::Shell{.activation = &desktop});
        EXPECT_EQ(delegate->statusItemController(), nullptr) << "no tray before launching finishes";
        delegate->applicationDidFinishLaunching();
        loop.runPending();
    }

    std::string firstMenuItem() const {
        return delegate->statusItemController()->menu()->actions().front()->text().toStdString();
    }
    QImage trayPicture() const {
        return delegate->statusItemController()
            ->statusItem()
            .icon()
            .pixmap(StatusItemController::iconSize)
            .toImage();
    }

    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    ManualEventLoop loop;
    SimulatedDesktop desktop;
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace

TEST_F(AppDelegateTest, LaunchReconcilesTheLoginItemBeforeShowingTheTray) {
    AppSettings settings;
    settings.launchAtLogin = true;
    SettingsStore(paths).save(settings);
    desktop.setLoginItemFailure("Read-only file system");
    launch();
    EXPECT_FALSE(SettingsStore(paths).load().launchAtLogin);
    EXPECT_EQ(desktop.loginItemRegisterCalls(), 1);
    ASSERT_NE(delegate->statusItemController(), nullptr);
    EXPECT_EQ(delegate->statusItemController()->statusItem().toolTip(), "Virelo");
}

TEST_F(AppDelegateTest, AccessStartsAndStopsMonitoringAndTheMenuFollows) {
    launch();
    EXPECT_TRUE(delegate->services().shortcutManager().isMonitoring());
    EXPECT_EQ(desktop.observerCount(notifications::didWake), 2u) << "the coordinator observes wake too";
    EXPECT_EQ(firstMenuItem(), "Current Display Setup");

    desktop.setProcessTrusted(false);
    desktop.setAccessibilityAvailable(false);
    desktop.postNotification(notifications::screenIsUnlocked);
    loop.runPending();
    EXPECT_FALSE(delegate->services().shortcutManager().isMonitoring());
    EXPECT_EQ(desktop.observerCount(notifications::didWake), 1u);
    EXPECT_EQ(firstMenuItem(), "Accessibility access is required");

    desktop.setProcessTrusted(true);
    desktop.setAccessibilityAvailable(true);
    desktop.postNotification(notifications::didWake);
    loop.runPending();
    EXPECT_TRUE(delegate->services().shortcutManager().isMonitoring());
    EXPECT_EQ(firstMenuItem(), "Current Display Setup");
}

TEST_F(AppDelegateTest, ShortcutRestoresShowTheirOutcomeOnTheTray) {
    launch();
    CaptureService& capture = delegate->services().captureService();
    const SavedLayout desk =
        capture.captureLayout("Desk", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID());
    delegate->services().shortcutManager().setLayoutShortcut(controlK, desk.id);
    loop.advance(1); // past the new shortcut's suppression
    desktop.window(11)->frame = {500, 400, 700, 500};

    desktop.pressKeyInOtherApplication({controlK.keyCode(), controlK.modifierFlags()});
    loop.runPending();
    EXPECT_EQ(desktop.window(11)->frame, (Rect{40, 60, 900, 700}));
    EXPECT_EQ(trayPicture(), StatusItemController::trayImage(symbolIcon(u"checkmark.circle.fill"))
                                 .pixmap(StatusItemController::iconSize)
                                 .toImage());
    loop.advance(StatusItemController::feedbackDuration);
    EXPECT_EQ(trayPicture(), StatusItemController::trayImage(symbolIcon(u"MenuBarGlyph"))
                                 .pixmap(StatusItemController::iconSize)
                                 .toImage());
}

TEST_F(AppDelegateTest, SettingsItemOpensTheSettingsWindowOnTheLayoutsPane) {
    launch();
    QAction* settings = nullptr;
    for (QAction* item : delegate->statusItemController()->menu()->actions())
        if (item->text() == QString::fromUtf8("Settings\u2026"))
            settings = item;
    ASSERT_NE(settings, nullptr);
    settings->trigger();
    EXPECT_TRUE(delegate->settingsWindowController().window().isVisible());
    EXPECT_EQ(delegate->settingsWindowController().selectedPane(), SettingsPane::layouts);
    EXPECT_EQ(desktop.activationPolicyCalls().back(), ActivationPolicy::regular);
}
