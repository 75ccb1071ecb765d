#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <xkbcommon/xkbcommon.h>

namespace virelo::testing {

// Key presses as the X server hands them to Qt: the key's X key code on the standard (evdev, US)
// keymap, its Qt key and text, and the modifiers.
class KeyTyping {
public:
    KeyTyping() {
        context_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
        xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        keymap_.reset(xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!keymap_)
            throw std::runtime_error("no XKB keymap for the test keyboard");
    }

    // Types the key at the XKB position as the platform delivers it: the shortcut override to the focus
    // widget, then the press and the release to its window, which hands them to the focus widget.
    void type(const char* position, Qt::KeyboardModifiers modifiers) {
        xkb_keycode_t code = xkb_keymap_key_by_name(keymap_.get(), position);
        if (code == XKB_KEYCODE_INVALID)
            throw std::runtime_error(std::string("no key at ") + position);
        auto [key, text] = qtKey(position, modifiers);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !focus->window()->windowHandle())
            throw std::runtime_error("no widget has the keyboard focus");
        QWindow* window = focus->window()->windowHandle();
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, code, 0, 0, text);
        QApplication::sendEvent(focus, &override);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, code, 0, 0, text);
        QApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, code, 0, 0, text);
        QApplication::sendEvent(window, &release);
    }

private:
    // The keys the tests type.
    static std::pair<int, QString> qtKey(std::string_view position, Qt::KeyboardModifiers modifiers) {
        bool shift = modifiers & Qt::ShiftModifier;
        if (position == "AC07")
            return {Qt::Key_J, shift ? "J" : "j"};
        if (position == "AC08")
            return {Qt::Key_K, shift ? "K" : "k"};
        if (position == "AC09")
            return {Qt::Key_L, shift ? "L" : "l"};
        if (position == "SPCE")
            return {Qt::Key_Space, " "};
        if (position == "ESC")
            return {Qt::Key_Escape, "\x1b"};
        if (position == "TAB")
            return {shift ? Qt::Key_Backtab : Qt::Key_Tab, "\t"};
        if (position == "KP5")
            return {Qt::Key_5, "5"};
        if (position == "FK01")
            return {Qt::Key_F1, ""};
        if (position == "LCTL")
            return {Qt::Key_Control, ""};
        throw std::runtime_error(std::string("no Qt key listed for ") + std::string(position));
    }

    struct ContextFree {
        void operator()(xkb_context* c) const { xkb_context_unref(c); }
    };
    struct KeymapFree {
        void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
    };
    std::unique_ptr<xkb_context, ContextFree> context_;
    std::unique_ptr<xkb_keymap, KeymapFree> keymap_;
};

inline void typeKey(const char* position, Qt::KeyboardModifiers modifiers = {}) {
    static KeyTyping typing;
    typing.type(position, modifiers);
}

} // namespace virelo::testing
