#include "Virelo/shortcuts/widgets/ShortcutRecorderView.h"

#include "tests/shortcuts/widgets/KeyTyping.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace virelo;
using virelo::testing::typeKey;

namespace {

using Mods = KeyCombo::ModifierSet;
const KeyCombo controlK{40, Mods::control};

// Counts the key presses that the recorder lets pass on to its window.
class PassedKeys : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

class ShortcutRecorderViewTest : public ::testing::Test {
protected:
    ShortcutRecorderViewTest() {
        auto* layout = new QVBoxLayout(&window);
        recorder = new ShortcutRecorderView([this] { return combo; },
                                            [this](std::optional<KeyCombo> value) {
                                                combo = value;
                                                ++writes;
                                            },
                                            [this](const KeyCombo& c) -> std::optional<std::string> {
                                                auto found = refusals.find(c.keyCode());
                                                if (found == refusals.end())
                                                    return std::nullopt;
                                                return found->second;
                                            });
        layout->addWidget(recorder);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QPushButton* recordButton() const { return recorder->findChild<QPushButton*>("recordButton"); }
    QToolButton* clearButton() const { return recorder->findChild<QToolButton*>("clearButton"); }
    QLabel* messageLine() const { return recorder->findChild<QLabel*>("validationMessage"); }
    QString shownMessage() const {
        return messageLine()->isVisibleTo(recorder) ? messageLine()->text() : QString();
    }
    void startRecording() { QTest::mouseClick(recordButton(), Qt::LeftButton); }
    // Types into whatever has the keyboard focus, as a person would.
    void type(const char* position, Qt::KeyboardModifiers modifiers = {}) { typeKey(position, modifiers); }

    PassedKeys window;
    ShortcutRecorderView* recorder = nullptr;
    std::optional<KeyCombo> combo;
    int writes = 0;
    std::map<std::uint16_t, std::string> refusals; // key code -> validator message
};

} // namespace

TEST_F(ShortcutRecorderViewTest, RecordsOnlyAControlCombinationAndShowsItsState) {
    EXPECT_EQ(recordButton()->text(), "Click to set");
    EXPECT_FALSE(clearButton()->isVisibleTo(recorder));
    EXPECT_TRUE(shownMessage().isEmpty());

    startRecording();
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(recordButton()->text(), QString::fromUtf8("Press shortcut\u2026"));
    auto* keyView = recorder->findChild<QWidget*>("recordingKeyView");
    ASSERT_NE(keyView, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), keyView);

    type("AC08"); // K alone goes its normal way
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(window.keys, std::vector<int>{Qt::Key_K});
    EXPECT_TRUE(shownMessage().isEmpty());

    type("AC08", Qt::ShiftModifier);
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(shownMessage().toStdString(), ShortcutRecorderView::controlRequiredMessage);
    EXPECT_EQ(writes, 0);

    type("AC08", Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(combo, (KeyCombo{40, Mods::control | Mods::option}));
    EXPECT_TRUE(shownMessage().isEmpty());
    EXPECT_EQ(recordButton()->text(), QString::fromUtf8("\u2303\u2325K"));
    EXPECT_TRUE(clearButton()->isVisibleTo(recorder));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(recorder->findChild<QWidget*>("recordingKeyView"), nullptr);

    // Idle again: a Control combination is no longer captured.
    type("AC07", Qt::ControlModifier);
    EXPECT_EQ(combo, (KeyCombo{40, Mods::control | Mods::option}));
    EXPECT_EQ(writes, 1);
}

TEST_F(ShortcutRecorderViewTest, EscapeCancelsWhateverTheModifiersAndKeepsCombinationAndMessage) {
    for (auto modifiers : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ControlModifier},
                           Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier}) {
        SCOPED_TRACE(int(modifiers));
        combo = controlK;
        startRecording();
        type("AC08", Qt::ShiftModifier);
        type("ESC", modifiers);
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(combo, controlK);
        EXPECT_EQ(shownMessage().toStdString(), ShortcutRecorderView::controlRequiredMessage);
        EXPECT_EQ(recordButton()->text(), QString::fromUtf8("\u2303K"));
    }
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(window.keys.empty());
}

TEST_F(ShortcutRecorderViewTest, ValidatorMessagesReplaceEachOtherUntilOneIsAccepted) {
    refusals = {{40, "K is taken."}, {38, "J is taken."}};
    startRecording();
    type("AC08", Qt::ControlModifier);
    EXPECT_EQ(shownMessage(), "K is taken.");
    type("AC07", Qt::ControlModifier);
    EXPECT_EQ(shownMessage(), "J is taken.");
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(writes, 0);

    // Clicking the record button again only clears the message.
    startRecording();
    EXPECT_TRUE(shownMessage().isEmpty());
    EXPECT_TRUE(recorder->isRecording());

    type("AC09", Qt::ControlModifier);
    EXPECT_EQ(combo, (KeyCombo{37, Mods::control}));
    EXPECT_TRUE(shownMessage().isEmpty());
    EXPECT_FALSE(recorder->isRecording());
}

TEST_F(ShortcutRecorderViewTest, ClearRemovesTheCombinationAndTheMessageAndKeepsRecording) {
    combo = controlK;
    recorder->refresh();
    startRecording();
    type("AC08", Qt::ShiftModifier);
    QTest::mouseClick(clearButton(), Qt::LeftButton);
    EXPECT_EQ(combo, std::nullopt);
    EXPECT_TRUE(shownMessage().isEmpty());
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_FALSE(clearButton()->isVisibleTo(recorder));

    // The click left the keyboard with the recorder.
    type("AC08", Qt::ControlModifier);
    EXPECT_EQ(combo, controlK);
}

// Qt hands the focused widget every key press, also those a platform may route elsewhere: modifier
// keys on their own, Tab with Shift before focus traversal, auto-repeats.
TEST_F(ShortcutRecorderViewTest, KeysQtDeliversGetTheSameAnswers) {
    struct Case {
        const char* what;
        const char* position;
        Qt::KeyboardModifiers modifiers;
        bool recording;
        std::optional<KeyCombo> combo;
        bool controlMessage;
    };
    const std::vector<Case> cases = {
        {"Control key alone", "LCTL", Qt::ControlModifier, true, std::nullopt, false},
        {"Shift-Tab is refused, not a focus move", "TAB", Qt::ShiftModifier, true, std::nullopt, true},
        {"Control-Tab is captured", "TAB", Qt::ControlModifier, false, KeyCombo{48, Mods::control}, false},
        {"Control-keypad 5 drops the keypad bit", "KP5", Qt::ControlModifier | Qt::KeypadModifier, false,
         KeyCombo{87, Mods::control}, false},
        {"Control-F1 is captured", "FK01", Qt::ControlModifier, false, KeyCombo{122, Mods::control}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        combo.reset();
        recorder->cancelRecording();
        startRecording();
        type(c.position, c.modifiers);
        EXPECT_EQ(recorder->isRecording(), c.recording);
        EXPECT_EQ(combo, c.combo);
        EXPECT_EQ(shownMessage().toStdString(),
                  c.controlMessage ? ShortcutRecorderView::controlRequiredMessage : "");
    }
}

// A refusal names a layout as the user typed it; a label reads markup in text that looks like it.
TEST_F(ShortcutRecorderViewTest, ARefusalShowsTheLayoutsNameAsItIs) {
    refusals = {{40, "Already used by layout \"<font color=\"#ff0000\">Red</font>\"."}};
    startRecording();
    type("AC08", Qt::ControlModifier);
    ASSERT_EQ(shownMessage().toStdString(), refusals[40]);
    const QImage drawn = messageLine()->grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            red += pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80;
        }
    EXPECT_EQ(red, 0);
}
