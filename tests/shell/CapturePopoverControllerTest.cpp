#include "Virelo/shell/CapturePopoverController.h"

#include "Virelo/shell/SaveLayoutPopoverView.h"
#include "tests/shell/ShellScenario.h"
#include "tests/support/ui/Snapshot.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::ShellScenario;

namespace {

class CapturePopoverControllerTest : public ::testing::Test {
protected:
    SaveLayoutPopoverView* view() const {
        return s.popoverController.popover()
                   ? s.popoverController.popover()->findChild<SaveLayoutPopoverView*>()
                   : nullptr;
    }
    void typeAndReturn(const QString& name) {
        auto* field = view()->findChild<QLineEdit*>("layoutNameField");
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
    }
    std::vector<std::string> layoutNames() const {
        std::vector<std::string> names;
        for (const auto& layout : s.profileStore.loadLayouts())
            names.push_back(layout.name);
        return names;
    }

    ShellScenario s;
    const QRect trayIcon{1200, 0, 24, 24};
};

} // namespace

TEST_F(CapturePopoverControllerTest, OpeningOnAnUnknownSetupCreatesItsProfileEvenWhenCancelled) {
    s.popoverController.toggleSavePopover(trayIcon);
    ASSERT_NE(view(), nullptr);
    QWidget& popover = *s.popoverController.popover();
    EXPECT_TRUE(popover.isVisible());
    EXPECT_TRUE(popover.windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(popover.width(), 300);
    EXPECT_GE(popover.height(), 200);
    EXPECT_EQ(view()->width(), SaveLayoutPopoverView::contentWidth);
    virelo::testing::saveSnapshot(popover, "popover");

    QTest::mouseClick(view()->findChild<QWidget*>("cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(popover.isVisible());
    ASSERT_EQ(s.profileStore.loadProfiles().size(), 1u);
    EXPECT_EQ(s.profileList.profiles().value().size(), 1u);
    EXPECT_EQ(s.currentProfile.currentProfileName().value(), "2-Display Setup");
}

TEST_F(CapturePopoverControllerTest, ChoosingSaveAgainWhileOpenClosesIt) {
    s.popoverController.toggleSavePopover(trayIcon);
    QWidget* first = s.popoverController.popover();
    s.popoverController.toggleSavePopover(trayIcon);
    EXPECT_EQ(s.popoverController.popover(), first);
    EXPECT_FALSE(first->isVisible());

    s.popoverController.toggleSavePopover(trayIcon);
    EXPECT_NE(s.popoverController.popover(), first);
    EXPECT_TRUE(s.popoverController.popover()->isVisible());
}

TEST_F(CapturePopoverControllerTest, SavingCapturesAnAppSpecificLayoutThenCloses) {
    s.popoverController.toggleSavePopover(trayIcon);
    typeAndReturn("Desk");
    EXPECT_FALSE(s.popoverController.popover()->isVisible());
    const auto layouts = s.profileStore.loadLayouts();
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].kind, SavedLayoutKind::appSpecific);
    EXPECT_EQ(layouts[0].entries.size(), 2u);
    EXPECT_EQ(s.profileList.profiles().value().front().layoutIDs, std::vector<Uuid>{layouts[0].id});
}

TEST_F(CapturePopoverControllerTest, SameNameInOtherCaseUpdatesTheLayoutInPlace) {
    const SavedLayout desk = s.capture.captureLayout("Desk", SavedLayoutKind::generic, s.currentProfileID());
    s.popoverController.toggleSavePopover(trayIcon);
    EXPECT_EQ(view()->existingNames(), QStringList{"Desk"});
    typeAndReturn("  dESK ");
    const auto layouts = s.profileStore.loadLayouts();
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].id, desk.id);
    EXPECT_EQ(layouts[0].name, "Desk");
    EXPECT_EQ(layouts[0].kind, SavedLayoutKind::appSpecific);
}

TEST_F(CapturePopoverControllerTest, RejectedNameClosesThePopoverAndSavesNothing) {
    s.popoverController.toggleSavePopover(trayIcon);
    typeAndReturn(QString(51, 'x'));
    EXPECT_FALSE(s.popoverController.popover()->isVisible());
    EXPECT_TRUE(layoutNames().empty());
}

TEST_F(CapturePopoverControllerTest, UnreadableProfilesShowNoPopover) {
    virelo::testing::TemporaryFolder::write(s.paths.profilesFileURL(), "{ not json");
    s.popoverController.toggleSavePopover(trayIcon);
    EXPECT_EQ(s.popoverController.popover(), nullptr);
    EXPECT_EQ(s.popoverController.resolveCurrentProfileID(), std::nullopt);
}

TEST_F(CapturePopoverControllerTest, UnreadableLayoutsStillLetTheSaveReplaceBySameName) {
    const Uuid current = s.currentProfileID();
    s.capture.captureLayout("Desk", SavedLayoutKind::generic, current);
    const auto saved = virelo::testing::TemporaryFolder::read(s.paths.layoutsFileURL());
    virelo::testing::TemporaryFolder::write(s.paths.layoutsFileURL(), "{ not json");
    s.popoverController.toggleSavePopover(trayIcon);
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->existingNames().isEmpty());

    virelo::testing::TemporaryFolder::write(s.paths.layoutsFileURL(), saved);
    typeAndReturn("desk");
    EXPECT_EQ(layoutNames(), std::vector<std::string>{"Desk"});
}

TEST(CapturePopoverPosition, SitsUnderTheTrayAboveABottomTrayOrAtTheCursor) {
    const QRect screen{0, 0, 1920, 1080};
    const QSize size{300, 200};
    const QPoint cursor{700, 500};
    const std::vector<std::tuple<std::string, QRect, QPoint, QPoint>> cases = {
        {"top tray", QRect(1000, 0, 24, 24), cursor, QPoint(862, 24)},
        {"bottom tray", QRect(1000, 1056, 24, 24), cursor, QPoint(862, 856)},
        {"tray at the right edge", QRect(1890, 0, 24, 24), cursor, QPoint(1620, 24)},
        {"no geometry", QRect(), cursor, cursor},
        {"no geometry, cursor in the corner", QRect(), QPoint(1919, 1079), QPoint(1620, 880)},
    };
    for (const auto& [name, anchor, at, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CapturePopoverController::popoverPosition(anchor, size, screen, at), expected);
    }
}
