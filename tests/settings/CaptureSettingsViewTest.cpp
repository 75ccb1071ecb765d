#include "Virelo/settings/CaptureSettingsView.h"

#include "Virelo/settings/CaptureSheet.h"
#include "Virelo/ui/Style.h"
#include "tests/settings/LayoutsPaneFixture.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/ui/Snapshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

class CaptureSettingsViewTest : public virelo::testing::LayoutsPaneFixture {
protected:
    std::unique_ptr<CaptureSettingsView> makeView(std::optional<Uuid> current) {
        auto view =
            std::make_unique<CaptureSettingsView>(capture, profileStore, current, [this] { ++saves; });
        view->show();
        settle();
        return view;
    }
    void open(CaptureSettingsView& view) { click(find<QPushButton>(view, "saveCurrentLayoutButton")); }
    static void type(CaptureSettingsView& view, const QString& text) {
        QTest::keyClicks(&view.sheet().nameField(), text);
        settle();
    }

    int saves = 0;
};

} // namespace

TEST_F(CaptureSettingsViewTest, ANameMatchingASavedLayoutWarnsAndUpdatesItInPlace) {
    Uuid desk = profile("Desk", here());
    Uuid work = layout(desk, "Work", 0);
    auto view = makeView(desk);
    open(*view);
    CaptureSheet& sheet = view->sheet();
    ASSERT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.saveButton().text(), "Save Layout");
    EXPECT_FALSE(find(sheet, "replacesExistingLabel")->isVisible());
    const int plainHeight = sheet.height();

    type(*view, " work ");
    EXPECT_TRUE(find(sheet, "replacesExistingLabel")->isVisible());
    EXPECT_EQ(sheet.width(), 300);
    EXPECT_GT(sheet.height(), plainHeight);
    EXPECT_EQ(sheet.saveButton().text(), "Update Layout");
    EXPECT_EQ(sheet.saveButton().palette().color(QPalette::Button), style::orange());

    click(&sheet.saveButton());
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(view->layoutName(), "");
    EXPECT_EQ(saves, 1);
    auto layouts = profileStore.layouts(desk);
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].id, work);
    EXPECT_EQ(layouts[0].name, "Work");
    EXPECT_EQ(layouts[0].entries.size(), 2u);
}

TEST_F(CaptureSettingsViewTest, ABlankNameCannotBeSavedNotEvenWithReturn) {
    auto view = makeView(std::nullopt);
    open(*view);
    type(*view, "   ");
    EXPECT_FALSE(view->sheet().saveButton().isEnabled());
    QTest::keyClick(&view->sheet().nameField(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(view->sheet().isVisible());
    EXPECT_TRUE(profileStore.loadProfiles().empty());
    EXPECT_EQ(saves, 0);
}

TEST_F(CaptureSettingsViewTest, WithoutACurrentProfileNothingIsADuplicateAndSavingCreatesTheProfile) {
    layout(profile("Elsewhere"), "Work");
    auto view = makeView(std::nullopt);
    open(*view);
    type(*view, "Work");
    EXPECT_EQ(view->sheet().saveButton().text(), "Save Layout");
    QTest::keyClick(&view->sheet().nameField(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(view->sheet().isVisible());
    EXPECT_EQ(saves, 1);
    auto profiles = profileStore.loadProfiles();
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[1].name, "2-Display Setup");
    EXPECT_EQ(layoutNames(profileStore, profiles[1].id), std::vector<std::string>{"Work"});
}

TEST_F(CaptureSettingsViewTest, AFailedSaveKeepsTheSheetOpenWithTheNameAndSaysWhy) {
    Uuid desk = profile("Desk", here());
    auto view = makeView(desk);
    open(*view);
    const QLabel& errorLine = view->sheet().errorLine();
    EXPECT_FALSE(errorLine.isVisible());
    const int usualHeight = view->sheet().height();

    const QString fiftyOne(51, QLatin1Char('n'));
    type(*view, fiftyOne);
    ASSERT_TRUE(view->sheet().saveButton().isEnabled());
    click(&view->sheet().saveButton());
    EXPECT_TRUE(view->sheet().isVisible());
    EXPECT_EQ(view->layoutName(), fiftyOne);
    EXPECT_TRUE(errorLine.isVisible());
    EXPECT_EQ(errorLine.text(), "The layout name is longer than 50 characters.");
    EXPECT_GT(view->sheet().height(), usualHeight);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(profileStore.loadLayouts().empty());

    // A folder in place of layouts.json: the store's reason and the path, wrapped inside the sheet.
    std::filesystem::create_directories(paths.layoutsFileURL() / "inside");
    QTest::keyClick(&view->sheet().nameField(), Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(errorLine.isVisible()); // typing clears it
    click(&view->sheet().saveButton());
    EXPECT_TRUE(view->sheet().isVisible());
    QString shown = errorLine.text();
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown, "Cannot read: Is a directory [" +
                         QString::fromStdString(paths.layoutsFileURL().string()) + "]");
    EXPECT_LE(errorLine.width(), view->sheet().width());
    EXPECT_LE(errorLine.geometry().bottom(), view->sheet().height());
    virelo::testing::saveSnapshot(view->sheet(), "capture-sheet-save-failed");

    // Saved at last: the sheet goes, and opens again without the old error.
    std::filesystem::remove_all(paths.layoutsFileURL());
    click(&view->sheet().saveButton());
    EXPECT_FALSE(view->sheet().isVisible());
    EXPECT_EQ(saves, 1);
    open(*view);
    EXPECT_FALSE(errorLine.isVisible());
}

TEST_F(CaptureSettingsViewTest, ASaveOnAFullDiskSaysSoAndKeepsTheFiles) {
    auto disk = virelo::testing::SmallTmpfs::mount(paths.rootURL(), 256 * 1024);
    if (!disk)
        GTEST_SKIP() << "cannot mount a file system here";
    Uuid desk = profile("Desk", here());
    const std::string profiles = TemporaryFolder::read(paths.profilesFileURL());
    auto view = makeView(desk);
    open(*view);
    type(*view, "Evening");
    disk->fill();
    click(&view->sheet().saveButton());
    EXPECT_TRUE(view->sheet().isVisible());
    EXPECT_TRUE(view->sheet().errorLine().text().contains("No space left on device"))
        << view->sheet().errorLine().text().toStdString();
    EXPECT_EQ(view->layoutName(), "Evening");
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(TemporaryFolder::read(paths.profilesFileURL()), profiles);
    EXPECT_EQ(TemporaryFolder::listing(paths.rootURL()),
              (std::vector<std::string>{"filler", "profiles.json"}));
}

TEST_F(CaptureSettingsViewTest, CancelClearsTheNameAndClosingAnyOtherWayKeepsIt) {
    auto view = makeView(std::nullopt);
    open(*view);
    type(*view, "Evening");
    QTest::keyClick(&view->sheet().nameField(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(view->showCaptureSheet());
    EXPECT_FALSE(view->sheet().isVisible());
    open(*view);
    EXPECT_EQ(view->sheet().nameField().text(), "Evening");

    click(&view->sheet().cancelButton());
    EXPECT_FALSE(view->sheet().isVisible());
    open(*view);
    EXPECT_EQ(view->sheet().nameField().text(), "");
    EXPECT_TRUE(profileStore.loadLayouts().empty());
}
