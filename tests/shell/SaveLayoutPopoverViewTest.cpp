#include "Virelo/shell/SaveLayoutPopoverView.h"

#include "Virelo/ui/Style.h"
#include "tests/support/ui/Snapshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace virelo;

namespace {

// The form with its handlers recorded.
struct Form {
    explicit Form(QStringList existing = {"Desk", " Spaced "})
        : view(
              existing, [this](const QString& name) { saved.push_back(name); }, [this] { ++cancels; }) {
        view.show();
    }
    QLineEdit& field() { return *view.findChild<QLineEdit*>("layoutNameField"); }
    QPushButton& saveButton() { return *view.findChild<QPushButton*>("saveButton"); }
    QLabel& hint() { return *view.findChild<QLabel*>("duplicateHint"); }
    void type(const QString& text) {
        field().clear();
        QTest::keyClicks(&field(), text);
    }

    QStringList saved;
    int cancels = 0;
    SaveLayoutPopoverView view;
};

} // namespace

TEST(SaveLayoutPopoverViewTest, DuplicateNameComparesTheTrimmedTypedNameWithoutCase) {
    const std::vector<std::tuple<QStringList, QString, bool>> cases = {
        {{"Desk", "Reading"}, "  dESK  ", true},
        {{"Desk"}, "Desk 2", false},
        {{" Spaced "}, "spaced", false}, // stored names are not trimmed
        {{" Spaced "}, " spaced ", false},
        {{}, "Desk", false},
        {{"Desk"}, "", false},
    };
    for (const auto& [existing, typed, duplicate] : cases) {
        SCOPED_TRACE(typed.toStdString());
        Form form(existing);
        form.type(typed);
        EXPECT_EQ(form.view.isDuplicateName(), duplicate);
        EXPECT_EQ(form.hint().isVisible(), duplicate);
        EXPECT_EQ(form.saveButton().text(), duplicate ? "Update Layout" : "Save Layout");
    }
}

TEST(SaveLayoutPopoverViewTest, DuplicateTurnsTheSaveButtonOrangeAndSavesTheNameAsTyped) {
    Form form;
    const QColor plain = form.saveButton().palette().color(QPalette::Button);
    form.type("  desk ");
    EXPECT_EQ(form.saveButton().palette().color(QPalette::Button), style::orange());
    EXPECT_NE(plain, style::orange());
    form.view.adjustSize(); // the hint needs the room a popover gives it
    virelo::testing::saveSnapshot(form.view, "popover-duplicate");

    QTest::keyClick(&form.field(), Qt::Key_Return);
    EXPECT_EQ(form.saved, QStringList{"  desk "});
}

TEST(SaveLayoutPopoverViewTest, BlankNameKeepsSaveDisabledAndReturnDoesNothing) {
    Form form;
    EXPECT_FALSE(form.saveButton().isEnabled());
    form.type("   ");
    EXPECT_FALSE(form.saveButton().isEnabled());
    QTest::keyClick(&form.field(), Qt::Key_Return);
    form.view.save();
    EXPECT_TRUE(form.saved.isEmpty());
}

TEST(SaveLayoutPopoverViewTest, ReturnAndTheButtonsRunTheHandlers) {
    Form form;
    form.type("Evening");
    QTest::mouseClick(&form.saveButton(), Qt::LeftButton);
    QTest::keyClick(&form.field(), Qt::Key_Enter);
    QTest::mouseClick(form.view.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    EXPECT_EQ(form.saved, (QStringList{"Evening", "Evening"}));
    EXPECT_EQ(form.cancels, 1);
    EXPECT_FALSE(form.view.errorMessage().has_value());
    EXPECT_FALSE(form.view.findChild<QLabel*>("errorMessage")->isVisible());
}
