#pragma once

#include "Virelo/engine/WindowMoving.h"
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

// Moves a window through the Accessibility elements of its application: finds the element that
// is the live window, sets its position, then its size. Stateless: every call reads the
// application anew.
class WindowMover final : public WindowMoving {
public:
    // Constants of the nearest-frame rule of the target selection.
    static constexpr double nearestFrameScoreLimit = 160;
    static constexpr double nearestFrameLead = 24;

    // accessibility must outlive the mover and its copies.
    explicit WindowMover(Accessibility& accessibility) : accessibility_(&accessibility) {}

    double frameMatchTolerance() const { return frameMatchTolerance_; }
    double coordinateSanityLimit() const { return coordinateSanityLimit_; }

    WindowMoveOutcome moveWindow(std::int32_t pid, const SavedLayoutEntry& entry, const WindowInfo& window,
                                 const Rect& target) override;

    // The index of the candidate that is the live window, or nothing when no rule decides.
    // Pure: reads only its arguments.
    static std::optional<std::size_t> selectTarget(const std::vector<AXWindowCandidate>& candidates,
                                                   const SavedLayoutEntry& entry, const WindowInfo& window,
                                                   double tolerance);
    // Why selectTarget decided nothing, in twelve " | "-separated parts.
    static std::string selectionFailureMessage(const std::vector<AXWindowCandidate>& candidates,
                                               const SavedLayoutEntry& entry, const WindowInfo& window,
                                               double tolerance);

    // "x,y wxh", each rounded half away from zero; width and height as magnitudes. Never fails:
    // a non-finite value reads "nan", "inf" or "-inf".
    static std::string describeFrame(const Rect& frame);
    // "success", "cannotComplete", ... and "unknown(<code>)" for a code outside the published list.
    static std::string axErrorName(AXError code);

private:
    std::vector<AXWindowCandidate> readCandidates(const AXValue::List& windows) const;

    Accessibility* accessibility_;
    double frameMatchTolerance_ = 2.0;
    double coordinateSanityLimit_ = 20000;
};

} // namespace virelo
