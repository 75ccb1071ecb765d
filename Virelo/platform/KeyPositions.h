#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace virelo {

// The names of the key positions behind the key codes that key events carry (X key codes), as XKB
// keymaps name them ("AC01", "LEFT"). Key codes mean different keys on different servers, so the names
// come from the keymap the server has now; every key-event source of the program goes through the same
// one, and a shortcut recorded in a window is the one the system-wide monitor sees.
class KeyPositions {
public:
    virtual ~KeyPositions() = default;

    // Absent for a code the keymap does not name, and without a keymap.
    virtual std::optional<std::string> positionName(std::uint32_t keyCode) = 0;
};

} // namespace virelo
