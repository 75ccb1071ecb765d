#include "Virelo/settings/LayoutRowView.h"

#include "Virelo/settings/LayoutManagementSection.h"
#include "Virelo/settings/ProfileSettingsView.h"
#include "tests/settings/LayoutsPaneFixture.h"
#include "tests/support/ui/Snapshot.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace virelo;
using Row = LayoutManagementSectionModel::Row;

namespace {

class LayoutRowViewTest : public virelo::testing::LayoutsPaneFixture {
protected:
    // The desk is the current setup with one layout, "Work".
    LayoutRowViewTest() {
        desk = profile("Desk", here());
        work = layout(desk, "Work");
        reloadViewModels();
        pane = std::make_unique<ProfileSettingsView>(profileList, &currentProfile, capture, &profileStore,
                                                     &shortcutManager, false);
        pane->resize(640, 700);
        pane->show();
        settle();
    }
    LayoutRowView& row() const { return *pane->layoutManagementSection()->rowView(work); }
    QLineEdit* field() const { return find<QLineEdit>(row(), "layoutNameField"); }
    void type(const QString& text) {
        field()->selectAll();
        QTest::keyClicks(field(), text);
        settle();
    }
    std::string storedName() const { return profileStore.layouts(desk).at(0).name; }

    Uuid desk, work;
    std::unique_ptr<ProfileSettingsView> pane;
};

} // namespace

TEST_F(LayoutRowViewTest, BadgesFollowTheRowAndItsCard) {
    struct Case {
        const char* what;
        Row row;
        bool showsProfileBadge;
        QStringList badges;
    };
    const Uuid id = Uuid::random();
    const std::vector<Case> cases = {
        {"current card, every badge",
         {id, id, "Desk", "Work", SavedLayoutKind::appSpecific, 3, true, true},
         false,
         {"App-Specific", "3 windows", "Auto", "Shortcut"}},
        {"other card, one window",
         {id, id, "Laptop", "Solo", SavedLayoutKind::generic, 1, false, false},
         true,
         {"Laptop", "Generic", "1 windows"}},
        {"no entries",
         {id, id, "Laptop", "Empty", SavedLayoutKind::generic, 0, false, false},
         false,
         {"Generic", "0 windows"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutRowView view(c.row, c.showsProfileBadge, nullptr, nullptr);
        QStringList shown;
        for (auto* badge : view.findChildren<QLabel*>(QStringLiteral("layoutBadge")))
            shown << badge->text();
        EXPECT_EQ(shown, c.badges);
    }
}

TEST_F(LayoutRowViewTest, RenameThroughTheEditorWithBlankRefusedAndSpacesTrimmedByTheStore) {
    EXPECT_EQ(row().draftName(), "Work");
    click(find<QPushButton>(row(), "renameButton"));
    ASSERT_TRUE(row().isRenaming());
    EXPECT_EQ(field()->text(), "Work");

    // Blank text disables Save, but Return still submits; the store refuses and the editor stays.
    type("   ");
    EXPECT_FALSE(find<QPushButton>(row(), "saveButton")->isEnabled());
    QTest::keyClick(field(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(row().isRenaming());
    EXPECT_EQ(row().draftName(), "   ");
    EXPECT_EQ(storedName(), "Work");

    // Cancel throws the edit away.
    click(find<QPushButton>(row(), "cancelButton"));
    EXPECT_FALSE(row().isRenaming());
    EXPECT_EQ(row().draftName(), "Work");

    click(find<QPushButton>(row(), "renameButton"));
    type("  Deep Work ");
    click(find<QPushButton>(row(), "saveButton"));
    EXPECT_FALSE(row().isRenaming());
    EXPECT_EQ(storedName(), "Deep Work");
    EXPECT_EQ(find<QLabel>(row(), "layoutName")->text(), "Deep Work");
    // The draft keeps what was typed until the next rename starts.
    EXPECT_EQ(row().draftName(), "  Deep Work ");
}

// The editor is built on the first rename; it still stands between the name and the badges and
// Tab goes from the field to its buttons.
TEST_F(LayoutRowViewTest, TheEditorTakesItsPlaceOnTheFirstRename) {
    EXPECT_EQ(row().findChild<QLineEdit*>("layoutNameField"), nullptr);
    click(find<QPushButton>(row(), "renameButton"));
    auto* save = find<QPushButton>(row(), "saveButton");
    auto* cancel = find<QPushButton>(row(), "cancelButton");
    EXPECT_TRUE(field()->isVisible());
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_LT(field()->mapTo(&row(), QPoint()).y(),
              row().findChild<QWidget*>("layoutBadges")->mapTo(&row(), QPoint()).y());
    EXPECT_EQ(field()->nextInFocusChain(), save);
    EXPECT_EQ(save->nextInFocusChain(), cancel);
}

TEST_F(LayoutRowViewTest, TheEditorSurvivesARedrawOfThePane) {
    click(find<QPushButton>(row(), "renameButton"));
    type("Half typed");
    LayoutRowView* before = &row();
    layout(desk, "Another");
    profileList.reload();
    settle();
    EXPECT_EQ(&row(), before);
    EXPECT_TRUE(row().isRenaming());
    EXPECT_EQ(field()->text(), "Half typed");
}

TEST_F(LayoutRowViewTest, DeleteAsksFirstAndOnlyDeleteInTheDialogDeletes) {
    shortcutManager.setLayoutShortcut(KeyCombo{40, KeyCombo::ModifierSet::control}, work);
    click(find<QPushButton>(row(), "deleteButton"));
    ASSERT_TRUE(row().isShowingDeleteConfirmation());
    auto* dialog = find<QMessageBox>(row(), "deleteConfirmation");
    EXPECT_EQ(dialog->text(), "Delete this saved layout?");
    EXPECT_EQ(
        dialog->informativeText(),
        "This removes the layout from settings and clears any default or shortcut references tied to it.");
    EXPECT_EQ(dialog->buttonRole(find<QPushButton>(*dialog, "confirmDeleteButton")),
              QMessageBox::DestructiveRole);
    EXPECT_EQ(dialog->buttonRole(find<QPushButton>(*dialog, "cancelDeleteButton")), QMessageBox::RejectRole);
    EXPECT_EQ(profileStore.layouts(desk).size(), 1u);
    // Room for the title and the window manager's buttons beside it.
    EXPECT_GE(dialog->width(), dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + 160);
    virelo::testing::saveSnapshot(*dialog, "layouts-delete-confirmation");

    click(find<QPushButton>(*dialog, "cancelDeleteButton"));
    EXPECT_FALSE(row().isShowingDeleteConfirmation());
    EXPECT_EQ(profileStore.layouts(desk).size(), 1u);

    click(find<QPushButton>(row(), "deleteButton"));
    click(find<QPushButton>(row(), "confirmDeleteButton"));
    EXPECT_TRUE(profileStore.layouts(desk).empty());
    EXPECT_FALSE(shortcutManager.layoutShortcuts()->contains(work));
    EXPECT_EQ(pane->layoutManagementSection()->rowView(work), nullptr);
    EXPECT_TRUE(find(*pane, "noSavedLayouts")->isVisible());
}
