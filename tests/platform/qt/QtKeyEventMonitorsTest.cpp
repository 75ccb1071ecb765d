#include "Virelo/platform/qt/QtKeyEventMonitors.h"

#include "Virelo/platform/qt/QtKeyTranslation.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

using namespace virelo;

namespace {
// X key codes of the evdev keymap.
constexpr quint32 keyA = 38, keyF1 = 67, keyKeypad5 = 84, keyShiftLeft = 50;

QKeyEvent press(Qt::Key key, quint32 scanCode, Qt::KeyboardModifiers modifiers = {}, const QString& text = {},
                quint32 nativeModifiers = 0, bool autoRepeat = false) {
    return QKeyEvent(QEvent::KeyPress, key, modifiers, scanCode, 0, nativeModifiers, text, autoRepeat);
}

// A shown window with a focused field, key presses delivered the way the platform delivers them: to the
// window first.
struct FocusedField {
    FocusedField() {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void deliver(QKeyEvent event) { QCoreApplication::sendEvent(window.windowHandle(), &event); }

    QWidget window;
    QLineEdit* field;
};
} // namespace

TEST(QtKeyTranslation, ReadsTheKeyPositionAndTheModifiers) {
    struct Case {
        const char* what;
        QKeyEvent event;
        std::optional<KeyEvent> expected;
    };
    const Case cases[]{
        {"A", press(Qt::Key_A, keyA, {}, "a"), KeyEvent{0, 0}},
        {"Ctrl-Shift-A", press(Qt::Key_A, keyA, Qt::ControlModifier | Qt::ShiftModifier),
         KeyEvent{0, modifierFlags::control | modifierFlags::shift}},
        {"Alt-Meta-F1", press(Qt::Key_F1, keyF1, Qt::AltModifier | Qt::MetaModifier),
         KeyEvent{122, modifierFlags::option | modifierFlags::command | modifierFlags::function}},
        {"keypad 5", press(Qt::Key_5, keyKeypad5, Qt::KeypadModifier),
         KeyEvent{87, modifierFlags::numericPad}},
        {"caps lock held", press(Qt::Key_A, keyA, {}, "A", 0x2), KeyEvent{0, modifierFlags::capsLock}},
        {"a layout's other letter on the same key", press(Qt::Key_Q, keyA, {}, "q"), KeyEvent{0, 0}},
        {"a modifier alone", press(Qt::Key_Shift, keyShiftLeft, Qt::ShiftModifier), std::nullopt},
        {"no scan code", press(Qt::Key_A, 0), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyEventFromQt(c.event, nullptr), c.expected) << c.what;
}

TEST(QtKeyEventMonitors, SeesEachPressOnceBeforeTheFocusedWidget) {
    FocusedField ui;
    QtKeyEventMonitors monitors;
    std::vector<KeyEvent> seen;
    QString textWhenSeen = "unset";
    auto token = monitors.addApplicationKeyDownMonitor([&](const KeyEvent& event) {
        seen.push_back(event);
        textWhenSeen = ui.field->text();
        return false;
    });
    ASSERT_TRUE(token);
    ui.deliver(press(Qt::Key_A, keyA, {}, "a"));
    EXPECT_EQ(textWhenSeen, "") << "the monitor runs before the field";
    EXPECT_EQ(ui.field->text(), "a") << "not consumed";
    // F1 is ignored by the field and climbs to its parents; still one key-down.
    ui.deliver(press(Qt::Key_F1, keyF1));
    ui.deliver(press(Qt::Key_A, keyA, {}, "a", 0, true));
    EXPECT_EQ(seen, (std::vector<KeyEvent>{{0, 0}, {122, modifierFlags::function}, {0, 0}}))
        << "auto-repeats count as key-downs";
}

TEST(QtKeyEventMonitors, AConsumingMonitorStopsLaterMonitorsAndTheWidget) {
    FocusedField ui;
    QtKeyEventMonitors monitors;
    std::vector<std::string> asked;
    auto first = monitors.addApplicationKeyDownMonitor([&](const KeyEvent& event) {
        asked.push_back("first");
        return (event.modifierFlags & modifierFlags::control) != 0;
    });
    auto second = monitors.addApplicationKeyDownMonitor([&](const KeyEvent&) {
        asked.push_back("second");
        return false;
    });
    // Ctrl-A reaching the field would select its text, and the next A would replace it.
    ui.field->setText("xy");
    ui.deliver(press(Qt::Key_A, keyA, Qt::ControlModifier, "\x01"));
    EXPECT_EQ(asked, (std::vector<std::string>{"first"}));
    ui.deliver(press(Qt::Key_A, keyA, {}, "a"));
    EXPECT_EQ(asked, (std::vector<std::string>{"first", "first", "second"}));
    EXPECT_EQ(ui.field->text(), QString("xya"));

    monitors.removeMonitor(*first);
    monitors.removeMonitor(*second);
    monitors.removeMonitor(*second);
    ui.deliver(press(Qt::Key_A, keyA, Qt::ControlModifier, "\x01"));
    ui.deliver(press(Qt::Key_A, keyA, {}, "a"));
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(ui.field->text(), QString("a")) << "without monitors Ctrl-A reaches the field";
}

TEST(QtKeyEventMonitors, AMonitorRemovedByAnEarlierOneIsNotAsked) {
    FocusedField ui;
    QtKeyEventMonitors monitors;
    std::optional<KeyMonitorToken> second;
    int secondCalls = 0;
    ASSERT_TRUE(monitors.addApplicationKeyDownMonitor([&](const KeyEvent&) {
        monitors.removeMonitor(*second);
        return false;
    }));
    second = monitors.addApplicationKeyDownMonitor([&](const KeyEvent&) { return ++secondCalls, false; });
    ui.deliver(press(Qt::Key_A, keyA, {}, "a"));
    EXPECT_EQ(secondCalls, 0);
    EXPECT_FALSE(monitors.addSystemWideKeyDownMonitor([](const KeyEvent&) {}));
}
