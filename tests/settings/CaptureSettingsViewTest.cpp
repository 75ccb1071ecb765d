#include "Virelo/settings/CaptureSettingsView.h"

#include "Virelo/settings/CaptureSheet.h"
#include "Virelo/ui/Style.h"
#include "tests/settings/LayoutsPaneFixture.h"

#include <QLineEdit>
#include <QPushButton>

using namespace virelo;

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

TEST_F(CaptureSettingsViewTest, ARejectedCaptureClosesTheSheetSilentlyAndAddsNothing) {
    Uuid desk = profile("Desk", here());
    auto view = makeView(desk);
    open(*view);
    const QString fiftyOne(51, QLatin1Char('n'));
    type(*view, fiftyOne);
    EXPECT_EQ(view->layoutName(), fiftyOne);
    ASSERT_TRUE(view->sheet().saveButton().isEnabled());
    click(&view->sheet().saveButton());
    EXPECT_FALSE(view->sheet().isVisible());
    EXPECT_EQ(view->layoutName(), "");
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(profileStore.loadLayouts().empty());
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
