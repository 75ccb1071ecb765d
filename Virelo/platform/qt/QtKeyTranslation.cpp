#include "Virelo/platform/qt/QtKeyTranslation.h"

#include "Virelo/platform/VirtualKeys.h"

#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace virelo {

namespace {
// X's LockMask in the core event state.
constexpr quint32 nativeCapsLock = 0x2;

// The keymap the system's XKB defaults compile to, for key events that come from no X server.
const char* defaultKeyPositionName(quint32 keyCode) {
    struct Keymap {
        std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{
            xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref};
        std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{
            context ? xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS)
                    : nullptr,
            &xkb_keymap_unref};
    };
    static const Keymap keymap;
    if (!keymap.keymap || keyCode == 0)
        return nullptr;
    return xkb_keymap_key_get_name(keymap.keymap.get(), keyCode);
}
} // namespace

std::optional<KeyEvent> keyEventFromQt(const QKeyEvent& event, KeyPositions* keyPositions) {
    std::optional<VirtualKey> key;
    if (keyPositions) {
        if (auto position = keyPositions->positionName(event.nativeScanCode()))
            key = virtualKeyAtPosition(*position);
    } else if (const char* position = defaultKeyPositionName(event.nativeScanCode())) {
        key = virtualKeyAtPosition(position);
    }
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
    if (event.nativeModifiers() & nativeCapsLock)
        flags |= modifierFlags::capsLock;
    return KeyEvent{key->keyCode, flags};
}

} // namespace virelo
