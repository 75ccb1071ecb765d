#include "Virelo/shell/CapturePopoverController.h"

#include "Virelo/shell/SaveLayoutPopoverView.h"
#include "tests/shell/ShellScenario.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/ui/Snapshot.h"

#include <QLabel>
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

TEST_F(CapturePopoverControllerTest, AFailedSaveKeepsThePopoverOpenAndSaysWhy) {
    s.popoverController.toggleSavePopover(trayIcon);
    const int usualHeight = s.popoverController.popover()->height();
    typeAndReturn(QString(51, 'x'));
    ASSERT_TRUE(s.popoverController.popover()->isVisible());
    EXPECT_EQ(view()->errorMessage(), "The layout name is longer than 50 characters.");
    auto* errorLine = view()->findChild<QLabel*>("errorMessage");
    ASSERT_NE(errorLine, nullptr);
    EXPECT_TRUE(errorLine->isVisible());
    EXPECT_EQ(errorLine->text(), "The layout name is longer than 50 characters.");
    EXPECT_GE(s.popoverController.popover()->height(), usualHeight);
    EXPECT_TRUE(layoutNames().empty());

    // A folder in place of layouts.json: the store's reason, with the path, wrapping inside the form.
    std::filesystem::create_directories(s.paths.layoutsFileURL() / "inside");
    QTest::keyClick(view()->findChild<QLineEdit*>("layoutNameField"), Qt::Key_Backspace); // 50 characters
    EXPECT_EQ(view()->errorMessage(), std::nullopt);                                      // typing clears it
    QTest::keyClick(view()->findChild<QLineEdit*>("layoutNameField"), Qt::Key_Return);
    ASSERT_TRUE(s.popoverController.popover()->isVisible());
    EXPECT_EQ(view()->errorMessage(), "Cannot read: Is a directory [" +
                                          QString::fromStdString(s.paths.layoutsFileURL().string()) + "]");
    EXPECT_LE(errorLine->width(), SaveLayoutPopoverView::contentWidth);
    EXPECT_GE(s.popoverController.popover()->height(), view()->height());
    virelo::testing::saveSnapshot(*s.popoverController.popover(), "popover-save-failed");

    std::filesystem::remove_all(s.paths.layoutsFileURL());
    QTest::keyClick(view()->findChild<QLineEdit*>("layoutNameField"), Qt::Key_Return);
    EXPECT_FALSE(s.popoverController.popover()->isVisible());
    EXPECT_EQ(layoutNames(), std::vector<std::string>{std::string(50, 'x')});
}

TEST_F(CapturePopoverControllerTest, ASaveOnAFullDiskSaysSoAndKeepsTheFiles) {
    auto disk = virelo::testing::SmallTmpfs::mount(s.paths.rootURL(), 256 * 1024);
    if (!disk)
        GTEST_SKIP() << "cannot mount a file system here";
    s.popoverController.toggleSavePopover(trayIcon); // the profile still fits
    const std::string profiles = virelo::testing::TemporaryFolder::read(s.paths.profilesFileURL());
    disk->fill();
    typeAndReturn("Desk");
    ASSERT_TRUE(s.popoverController.popover()->isVisible());
    ASSERT_TRUE(view()->errorMessage());
    EXPECT_TRUE(view()->errorMessage()->contains("No space left on device"))
        << view()->errorMessage()->toStdString();
    EXPECT_FALSE(std::filesystem::exists(s.paths.layoutsFileURL()));
    EXPECT_EQ(virelo::testing::TemporaryFolder::read(s.paths.profilesFileURL()), profiles);
    EXPECT_EQ(virelo::testing::TemporaryFolder::listing(s.paths.rootURL()),
              (std::vector<std::string>{"filler", "profiles.json"}));
}

TEST_F(CapturePopoverControllerTest, UnreadableProfilesOpenThePopoverWithTheReasonAndEachSaveTriesAgain) {
    virelo::testing::TemporaryFolder::write(s.paths.profilesFileURL(), "{ not json");
    EXPECT_EQ(s.popoverController.resolveCurrentProfileID(), std::nullopt);
    s.popoverController.toggleSavePopover(trayIcon);
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(s.popoverController.popover()->isVisible());
    ASSERT_TRUE(view()->errorMessage());
    EXPECT_TRUE(view()->errorMessage()->startsWith("A data file cannot be read: "))
        << view()->errorMessage()->toStdString();

    typeAndReturn("Desk");
    EXPECT_TRUE(s.popoverController.popover()->isVisible());
    EXPECT_TRUE(view()->errorMessage());
    EXPECT_TRUE(layoutNames().empty());

    std::filesystem::remove(s.paths.profilesFileURL());
    QTest::keyClick(view()->findChild<QLineEdit*>("layoutNameField"), Qt::Key_Return);
    EXPECT_FALSE(s.popoverController.popover()->isVisible());
    EXPECT_EQ(layoutNames(), std::vector<std::string>{"Desk"});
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
