#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// The bounds the window server reports for a window. A coordinate is absent when the server left
// its key out; a bounds value with a key that is not a number is not reported at all.
struct WindowServerBounds {
    std::optional<double> x{};
    std::optional<double> y{};
    std::optional<double> width{};
    std::optional<double> height{};

    bool operator==(const WindowServerBounds&) const = default;
};

// One on-screen window as the window server describes it. Every field is present only when the
// server gave it, with the right type: a window number that is not an integer, an owner name that
// is not text and so on arrive absent, so readers can tell a missing value from a zero or empty one.
struct WindowDescription {
    std::optional<std::int64_t> number{};       // unique among the windows of the session
    std::optional<std::string> ownerName{};     // the owning application's name
    std::optional<WindowServerBounds> bounds{}; // outer frame in root coordinates, decorations included
    std::optional<std::string> name{};          // the window title
    std::optional<bool> isOnScreen{};
    std::optional<std::int64_t> ownerPID{}; // as reported; may lie outside the range of a process id
    // The application the window itself names, where one process shows windows of several
    // applications; absent when the window names none, and then its process's identifier counts.
    std::optional<std::string> ownerBundleIdentifier{};

    bool operator==(const WindowDescription&) const = default;
};

class WindowServer {
public:
    virtual ~WindowServer() = default;
    // The on-screen windows without desktop and dock windows, front to back. Never fails: an
    // unreadable list is an empty one.
    virtual std::vector<WindowDescription> onScreenWindows() const = 0;
};

} // namespace virelo
