#pragma once

#include "Virelo/engine/WindowInfo.h"

#include <cstdint>
#include <optional>

namespace virelo {

// Finds the process of a window, so the restore can be given a scripted set of applications.
class RunningApplicationResolving {
public:
    virtual ~RunningApplicationResolving() = default;
    // Absent when no running application can be tied to the window.
    virtual std::optional<std::int32_t> resolvePID(const WindowInfo& window) const = 0;
};

} // namespace virelo
