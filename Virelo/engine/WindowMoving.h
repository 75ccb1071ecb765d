#pragma once

#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/WindowInfo.h"
#include "Virelo/foundation/Rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// What one move came to. Two failures are equal when their texts are.
struct WindowMoveOutcome {
    enum class Kind { moved, failed };
    Kind kind = Kind::moved;
    std::string message{}; // why it failed; empty when moved

    static WindowMoveOutcome moved() { return {Kind::moved, {}}; }
    static WindowMoveOutcome failed(std::string message) { return {Kind::failed, std::move(message)}; }
    bool isMoved() const { return kind == Kind::moved; }

    bool operator==(const WindowMoveOutcome&) const = default;
};

// Moves one live window of one application; the restore logic holds it as this interface so it
// can run without the Accessibility layer.
class WindowMoving {
public:
    virtual ~WindowMoving() = default;
    // Never throws. entry guides the choice of the application's window; window is the live
    // window it was paired with; target is applied unchanged (x and y as the window's position).
    virtual WindowMoveOutcome moveWindow(std::int32_t pid, const SavedLayoutEntry& entry,
                                         const WindowInfo& window, const Rect& target) = 0;
    // Checks the moves answered as moved since the last call against where the windows went,
    // waiting a little for them to get there: one answer per such move, in the order they were
    // made, holding the failure text of a window that did not arrive. An answer left out, or an
    // empty list, means arrived. The default checks nothing.
    virtual std::vector<std::optional<std::string>> confirmMoves() { return {}; }
};

} // namespace virelo
