#include "Virelo/shortcuts/widgets/RecordingKeyView.h"

#include "Virelo/platform/VirtualKeys.h"

#include <QKeyEvent>
#include <QTimer>
#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace virelo {

namespace {
constexpr std::uint16_t escapeKeyCode = 53;

bool hasModifier(const KeyEvent& event) {
    return (event.modifierFlags & KeyCombo::ModifierSet::mask) != 0;
}

// The key position of an X key code, from the keymap the system's XKB defaults compile to; key codes
// name the same position on every layout of it.
const char* keyPositionName(quint32 nativeScanCode) {
    struct Keymap {
        std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{
            xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref};
        std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{
            context ? xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS)
                    : nullptr,
            &xkb_keymap_unref};
    };
    static const Keymap keymap;
    if (!keymap.keymap || nativeScanCode == 0)
        return nullptr;
    return xkb_keymap_key_get_name(keymap.keymap.get(), nativeScanCode);
}

// None for modifier keys and keys without a virtual key code.
std::optional<KeyEvent> keyEventFromQt(const QKeyEvent& event) {
    const char* position = keyPositionName(event.nativeScanCode());
    auto key = position ? virtualKeyAtPosition(position) : std::nullopt;
    if (!key)
        return std::nullopt;
    std::uint64_t flags = key->keyFlags;
    Qt::KeyboardModifiers held = event.modifiers();
    if (held & Qt::ShiftModifier)
        flags |= modifierFlags::shift;
    if (held & Qt::ControlModifier)
        flags |= modifierFlags::control;
    if (held & Qt::AltModifier)
        flags |= modifierFlags::option;
    if (held & Qt::MetaModifier)
        flags |= modifierFlags::command;
    return KeyEvent{key->keyCode, flags};
}

// Whether handleKeyEquivalent answers true, without running a callback.
bool takes(const KeyEvent& event) {
    return event.keyCode == escapeKeyCode || hasModifier(event);
}
} // namespace

RecordingKeyView::RecordingKeyView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("recordingKeyView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The window may not have this view yet; ask again once the loop turns.
    QTimer::singleShot(0, this, [this] {
        if (window() && isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

bool RecordingKeyView::handleKeyEquivalent(const KeyEvent& event) {
    if (event.keyCode == escapeKeyCode) {
        if (onCancel)
            onCancel();
        return true;
    }
    if (!hasModifier(event))
        return false;
    auto combo = KeyCombo::fromModifierFlags(event.keyCode, event.modifierFlags);
    if (onCapture)
        onCapture(combo);
    return true;
}

bool RecordingKeyView::event(QEvent* event) {
    // Handled here rather than in keyPressEvent so that Tab and Shift-Tab reach the handler before
    // focus traversal, and no window shortcut takes a combination the recorder captures.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // Modifier keys on their own and keys without a virtual code carry nothing to capture.
        if (auto key = keyEventFromQt(*static_cast<QKeyEvent*>(event))) {
            bool taken = event->type() == QEvent::ShortcutOverride ? takes(*key) : handleKeyEquivalent(*key);
            if (taken) {
                event->accept();
                return true;
            }
        }
    }
    return QWidget::event(event);
}

void RecordingKeyView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

} // namespace virelo
