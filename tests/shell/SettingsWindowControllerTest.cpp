#include "Virelo/shell/SettingsWindowController.h"

#include "Virelo/data/AppDataResetCoordinator.h"
#include "tests/settings/SettingsUiFixture.h"
#include "tests/support/ui/Snapshot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace virelo;
using namespace virelo::testing;

namespace {

class SettingsWindowControllerTest : public SettingsUiTest {
protected:
    std::unique_ptr<SettingsWindowController> makeController() {
        auto controller = std::make_unique<SettingsWindowController>(loop, desktop, desktop, paths);
        SettingsRootView::Dependencies d;
        d.permissionStatusViewModel = &permission;
        d.profileListViewModel = &profiles;
        d.settingsStore = &settingsStore;
        d.profileStore = &profileStore;
        d.restoreDebugStore = &restoreDebugStore;
        controller->configure(std::move(d), platform());
        return controller;
    }
    static int visibleWindows() {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += widget->isVisible() ? 1 : 0;
        return count;
    }
    static bool centred(const QWidget& window) {
        const QPoint centre = window.screen()->availableGeometry().center();
        return (window.frameGeometry().center() - centre).manhattanLength() <= 2;
    }
};

} // namespace

TEST_F(SettingsWindowControllerTest, OneWindowTitledAndSizedThatIsCentredOnEveryShow) {
    auto controller = makeController();
    QWidget& window = controller->window();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Virelo Settings");
    EXPECT_EQ(window.size(), QSize(820, 620));
    EXPECT_EQ(window.minimumSize(), QSize(760, 560));

    controller->show(SettingsPane::layouts);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(centred(window));
    window.move(0, 0);
    controller->show(SettingsPane::layouts);
    EXPECT_TRUE(centred(window));
    EXPECT_EQ(visibleWindows(), 1);
    EXPECT_EQ(desktop.activationPolicyCalls(),
              (std::vector<ActivationPolicy>{ActivationPolicy::regular, ActivationPolicy::regular}));
}

TEST_F(SettingsWindowControllerTest, ClosingHidesTheSameWindowAndGoesBackToAccessory) {
    auto controller = makeController();
    controller->show(SettingsPane::layouts);
    QWidget* window = &controller->window();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(desktop.activationPolicyCalls().back(), ActivationPolicy::accessory);
    controller->show(SettingsPane::layouts);
    EXPECT_EQ(&controller->window(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SettingsWindowControllerTest, ShowingBringsBackAMinimizedWindowAsItWas) {
    auto controller = makeController();
    QWidget& window = controller->window();
    for (Qt::WindowStates before :
         {Qt::WindowStates(Qt::WindowMinimized), Qt::WindowMinimized | Qt::WindowMaximized}) {
        controller->show(SettingsPane::layouts);
        window.setWindowState(before);
        controller->show(SettingsPane::layouts);
        EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
        EXPECT_EQ(window.windowState() & Qt::WindowMaximized, before & Qt::WindowMaximized);
        EXPECT_TRUE(window.isVisible());
        window.setWindowState(Qt::WindowNoState);
    }
}

TEST_F(SettingsWindowControllerTest, ItIsCentredAboveThePanelsOfItsScreen) {
    // The desktop's one screen with a panel along its bottom; Qt knows nothing of it.
    desktop.setScreens(
        {{{.frame = {0, 0, 1920, 1080}, .visibleFrame = {0, 0, 1920, 1000}, .displayNumber = 3},
          {4268, 16642, 1, 1920, 1080, false}}});
    SettingsWindowController controller(loop, desktop, desktop, paths);
    SettingsPlatform withScreens = platform();
    withScreens.screens = &desktop;
    controller.configure({}, std::move(withScreens));
    const QRect screen = controller.window().screen()->geometry();
    ASSERT_TRUE(QRect(0, 0, 1920, 1080).contains(screen.center())) << "the offscreen screen lies on it";
    controller.show(SettingsPane::layouts);
    EXPECT_LE((controller.window().frameGeometry().center() - QPoint(960, 500)).manhattanLength(), 2);
    flushDeletes();
}

TEST_F(SettingsWindowControllerTest, ControlWClosesTheWindow) {
    auto controller = makeController();
    controller->show(SettingsPane::layouts);
    QWidget& window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(desktop.activationPolicyCalls().back(), ActivationPolicy::accessory);
}

TEST_F(SettingsWindowControllerTest, TheResetNoticeShowsInEveryOpeningOfTheRunThatConsumedIt) {
    desktop.setBoolForKey(AppDataResetCoordinator::resetNoticePendingKey, true);
    {
        auto controller = makeController();
        EXPECT_EQ(child(controller->window(), "resetNoticeBand"), nullptr); // configured, not shown yet
        controller->show(SettingsPane::layouts);
        EXPECT_NE(child(controller->window(), "resetNoticeBand"), nullptr);
        EXPECT_FALSE(desktop.boolForKey(AppDataResetCoordinator::resetNoticePendingKey));
        controller->window().close();
        controller->show(SettingsPane::layouts);
        EXPECT_NE(child(controller->window(), "resetNoticeBand"), nullptr);
        flushDeletes();
    }
    auto nextRun = makeController();
    nextRun->show(SettingsPane::layouts);
    EXPECT_EQ(child(nextRun->window(), "resetNoticeBand"), nullptr);
}

TEST_F(SettingsWindowControllerTest, ThePaneChosenAndTheTroubleshootingStateSurviveRebuilds) {
    auto controller = makeController();
    controller->show(SettingsPane::layouts);
    controller->rootView()->selectPane(SettingsPane::advanced);
    controller->rootView()->toggleTroubleshooting();
    controller->window().close();
    controller->show(SettingsPane::layouts);
    flushDeletes();
    EXPECT_EQ(controller->rootView()->selectedPane(), SettingsPane::advanced);
    EXPECT_TRUE(controller->rootView()->isTroubleshootingExpanded());
    EXPECT_NE(child(controller->window(), "restoreDebugView"), nullptr);
    EXPECT_EQ(visibleWindows(), 1);
}

TEST_F(SettingsWindowControllerTest, BeforeConfigureTheWindowHoldsARootViewWithoutDependencies) {
    SettingsWindowController controller(loop, desktop, desktop, paths);
    controller.show(SettingsPane::layouts);
    EXPECT_EQ(controller.rootView()->paneContent(), nullptr);
    EXPECT_EQ(texts(controller.window(), "permissionTitle"), QStringList{"Checking Accessibility"});
    flushDeletes();
}

TEST_F(SettingsWindowControllerTest, Snapshot) {
    desktop.setBoolForKey(AppDataResetCoordinator::resetNoticePendingKey, true);
    auto controller = makeController();
    controller->show(SettingsPane::apps);
    controller->rootView()->selectPane(SettingsPane::apps);
    QApplication::processEvents();
    saveSnapshot(controller->window(), "settings-window-permission-card");
}
