#include "Virelo/settings/LayoutRowView.h"

#include "Virelo/settings/LayoutManagementSection.h"
#include "Virelo/settings/ProfileSettingsView.h"
#include "Virelo/settings/SettingsText.h"
#include "tests/settings/LayoutsPaneFixture.h"
#include "tests/support/ui/Snapshot.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>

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
        const QStringList shown = drawnTexts(view);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.front(), QString::fromStdString(c.row.name));
        EXPECT_EQ(shown.mid(1), c.badges);
    }
}

// The setup's name is the one badge that can be long: it is cut at the end, and the tool tip over
// it gives the whole name; a badge shown whole has none.
TEST_F(LayoutRowViewTest, ALongSetupNameIsCutInItsBadgeWithTheWholeNameAsToolTip) {
    const Uuid id = Uuid::random();
    const std::string setup = "Studio with the two large displays on the left of the desk by the window";
    LayoutRowView view({id, id, setup, "Work", SavedLayoutKind::generic, 2, false, false}, true, nullptr,
                       nullptr);
    view.resize(600, 120);
    view.show();
    settle();
    const auto toolTipAt = [&view](int drawn) {
        const QPoint at = view.drawnText(drawn).area.center();
        QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
        QApplication::sendEvent(&view, &help);
        // Refused, the event shows no tip.
        return help.isAccepted() ? QToolTip::text() : QString();
    };
    const QString badge = drawnTexts(view).value(1);
    EXPECT_TRUE(badge.endsWith(QChar(0x2026))) << badge.toStdString();
    EXPECT_LT(view.drawnText(1).area.width(),
              view.fontMetrics().horizontalAdvance(QString::fromStdString(setup)));
    EXPECT_EQ(toolTipAt(1), settingsText::plainToolTip(QString::fromStdString(setup)));
    EXPECT_EQ(toolTipAt(2), "");
}

// The texts the row draws stand for assistive tools where labels of their own stood: the name, the
// buttons, then the badges, each child finding its place in the row again.
TEST_F(LayoutRowViewTest, AssistiveToolsReadTheNameTheButtonsAndTheBadgesInOrder) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&row());
    ASSERT_NE(accessible, nullptr);
    QStringList read;
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* child = accessible->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(accessible->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), accessible);
        if (child->state().invisible)
            continue;
        const QString role = child->role() == QAccessible::StaticText ? "text" : "button";
        read << role + " " + child->text(QAccessible::Name);
        EXPECT_TRUE(accessible->rect().contains(child->rect())) << read.back().toStdString();
    }
    EXPECT_EQ(read, (QStringList{"text Work", "button Rename", "button Delete", "text App-Specific",
                                 "text 2 windows", "text Auto"}));
}

namespace {
// What assistive tools were told had a new name, read as they would read it.
QStringList renamedTexts;
void noteRenamedText(QAccessibleEvent* event) {
    if (event->type() != QAccessible::NameChanged)
        return;
    if (QAccessibleInterface* changed = event->accessibleInterface())
        renamedTexts << changed->text(QAccessible::Name);
}
} // namespace

// A tool that keeps what it read hears of the new name, as from the label that stood there.
TEST_F(LayoutRowViewTest, AssistiveToolsHearOfARenamedLayout) {
    // Qt tells of changes only while a bridge to the tools is up: none on the headless platform.
    if (!QAccessible::isActive())
        GTEST_SKIP() << "no accessibility bridge";
    renamedTexts.clear();
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(noteRenamedText);
    click(find<QPushButton>(row(), "renameButton"));
    type("Deep Work");
    click(find<QPushButton>(row(), "saveButton"));
    QAccessible::installUpdateHandler(previous);
    EXPECT_EQ(drawnTexts(row()).value(0), "Deep Work");
    EXPECT_TRUE(renamedTexts.contains("Deep Work")) << renamedTexts.join(", ").toStdString();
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
    EXPECT_EQ(drawnTexts(row()).value(0), "Deep Work");
    // The draft keeps what was typed until the next rename starts.
    EXPECT_EQ(row().draftName(), "  Deep Work ");
}

// The editor is built on the first rename; it still stands between the name and the badges and
// Tab goes from the field to its buttons.
TEST_F(LayoutRowViewTest, TheEditorTakesItsPlaceOnTheFirstRename) {
    EXPECT_EQ(row().findChild<QLineEdit*>("layoutNameField"), nullptr);
    auto* rename = find<QPushButton>(row(), "renameButton");
    const int lineTop = std::min(row().drawnText(0).area.y(), rename->y());
    click(rename);
    auto* save = find<QPushButton>(row(), "saveButton");
    auto* cancel = find<QPushButton>(row(), "cancelButton");
    EXPECT_TRUE(field()->isVisible());
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_LT(field()->mapTo(&row(), QPoint()).y(), row().drawnText(1).area.y());
    // The hidden name line leaves no gap above it.
    EXPECT_EQ(field()->parentWidget()->y(), lineTop);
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
