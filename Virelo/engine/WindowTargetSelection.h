#pragma once

#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/WindowInfo.h"
#include "Virelo/foundation/Rect.h"
#include "Virelo/platform/Accessibility.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// One window of the application as read through Accessibility for one move.
struct AXWindowCandidate {
    AXElement element;
    std::optional<Rect> frame{}; // absent when the position or the size cannot be read
    std::string title{};         // empty when it cannot be read
    std::optional<std::string> role{};
    std::optional<std::string> subrole{};

    bool operator==(const AXWindowCandidate&) const = default;
};

// Which of an application's Accessibility windows is the live window a saved entry was paired
// with: a fixed cascade over frames, titles, roles and slot indices. Pure: reads only its
// arguments.
class WindowTargetSelection {
public:
    static constexpr double nearestFrameScoreLimit = 160;
    static constexpr double nearestFrameLead = 24;

    // The index of the candidate that is the live window, or nothing when no rule decides.
    static std::optional<std::size_t> select(const std::vector<AXWindowCandidate>& candidates,
                                             const SavedLayoutEntry& entry, const WindowInfo& window,
                                             double tolerance);
    // Why select decided nothing, in twelve " | "-separated parts.
    static std::string failureMessage(const std::vector<AXWindowCandidate>& candidates,
                                      const SavedLayoutEntry& entry, const WindowInfo& window,
                                      double tolerance);
};

} // namespace virelo
