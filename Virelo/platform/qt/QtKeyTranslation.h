#pragma once

#include "Virelo/platform/KeyEventMonitors.h"
#include "Virelo/platform/KeyPositions.h"

#include <QKeyEvent>
#include <optional>

namespace virelo {

// A Qt key press as a KeyEvent, through the one key table (VirtualKeys.h): the native scan code (the X
// key code) names the key's position in keyPositions, the server's keymap; without one (the headless
// platform of the widget tests) in the system's default XKB keymap. Qt's modifiers become the modifier
// bits (Ctrl control, Alt option, Shift shift, Meta command) and a held caps lock, read from the native
// X state, adds its bit. Absent for modifier keys, keys without a virtual code and events without a
// native scan code.
std::optional<KeyEvent> keyEventFromQt(const QKeyEvent& event, KeyPositions* keyPositions);

} // namespace virelo
