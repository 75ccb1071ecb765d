#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace virelo {

// Modifier bits of a key event. Key combinations store the same bits, so these values are a stored
// format; the other bits of an event (caps lock, numeric pad, function) never take part in a shortcut.
namespace modifierFlags {
inline constexpr std::uint64_t capsLock = 0x10000;
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
inline constexpr std::uint64_t numericPad = 0x200000;
inline constexpr std::uint64_t function = 0x800000;
} // namespace modifierFlags

// One key-down. keyCode is the virtual key code of the key's position on a US layout (A = 0, S = 1,
// Return = 36, Space = 49, Escape = 53, F1 = 122, left arrow = 123, ...), whatever the active
// layout, so stored shortcuts survive a layout switch.
struct KeyEvent {
    std::uint16_t keyCode = 0;
    std::uint64_t modifierFlags = 0;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

struct KeyMonitorToken {
    std::uint64_t id = 0;

    friend bool operator==(const KeyMonitorToken&, const KeyMonitorToken&) = default;
};

// Key-down monitors. Handlers run on the event loop's thread, one call per key-down, auto-repeats
// included.
class KeyEventMonitors {
public:
    virtual ~KeyEventMonitors() = default;

    // Observes key-downs that go to other applications; it cannot stop them. Key-downs that go to
    // this application reach the application-wide monitors instead. Absent when the system refuses.
    virtual std::optional<KeyMonitorToken>
    addSystemWideKeyDownMonitor(std::function<void(const KeyEvent&)> handler) = 0;
    // Sees key-downs that go to this application before its windows do. A handler that answers true
    // consumes the event: no later monitor and no window receives it. Absent when the system refuses.
    virtual std::optional<KeyMonitorToken>
    addApplicationKeyDownMonitor(std::function<bool(const KeyEvent&)> handler) = 0;
    // Removing a token that is not installed does nothing.
    virtual void removeMonitor(const KeyMonitorToken& token) = 0;
};

} // namespace virelo
