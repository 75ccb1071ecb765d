#include "Virelo/shortcuts/widgets/RecordingKeyView.h"

#include "Virelo/platform/qt/QtKeyTranslation.h"

#include <QKeyEvent>
#include <QTimer>

namespace virelo {

namespace {
constexpr std::uint16_t escapeKeyCode = 53;

bool hasModifier(const KeyEvent& event) {
    return (event.modifierFlags & KeyCombo::ModifierSet::mask) != 0;
}

// Whether handleKeyEquivalent answers true, without running a callback.
bool takes(const KeyEvent& event) {
    return event.keyCode == escapeKeyCode || hasModifier(event);
}
} // namespace

RecordingKeyView::RecordingKeyView(QWidget* parent, KeyPositions* keyPositions)
    : QWidget(parent), keyPositions_(keyPositions) {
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
        if (auto key = keyEventFromQt(*static_cast<QKeyEvent*>(event), keyPositions_)) {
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
