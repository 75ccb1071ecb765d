#pragma once

#include "Virelo/foundation/Rect.h"

#include <cstdint>
#include <optional>
#include <string>

namespace virelo {

// One on-screen window from the window server.
struct WindowInfo {
    std::int64_t id = 0; // the window number, also the identity of the window
    std::string appName{};
    std::optional<std::string> bundleIdentifier{}; // of the running application owning the window
    std::optional<std::int32_t> ownerPID{};
    std::string title{}; // empty when the window has none
    Rect frame;          // outer frame in root coordinates
    bool isOnScreen = false;

    // "12, 40 — 800×600": each value truncated towards zero; a non-finite value reads "nan",
    // "inf" or "-inf".
    std::string frameDescription() const;

    bool operator==(const WindowInfo&) const = default;
};

} // namespace virelo
