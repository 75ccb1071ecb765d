#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace virelo {

// A key as KeyEvent reports it: its virtual key code and the flags the key itself brings (numeric
// pad, function) on top of the held modifiers.
struct VirtualKey {
    std::uint16_t keyCode = 0;
    std::uint64_t keyFlags = 0;

    bool operator==(const VirtualKey&) const = default;
};

// The virtual key at a key position, the position named as XKB keymaps name them: "AC01" is the
// key of A on a US layout, "AE01" that of 1, "RTRN" Return, "FK01" F1, "LEFT" the left arrow,
// "KP5" keypad 5. Positions, not symbols: a shortcut stays on its key when the layout changes.
// Absent for modifier keys (they bring flags, not key-downs) and for keys without a virtual code.
// The one translation table of the program; every key-event source goes through it.
std::optional<VirtualKey> virtualKeyAtPosition(std::string_view xkbKeyName);

} // namespace virelo
