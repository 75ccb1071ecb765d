#pragma once

#include "Virelo/engine/WindowMoving.h"
#include "Virelo/engine/WindowTargetSelection.h"
#include "Virelo/platform/Accessibility.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// Moves a window through the Accessibility elements of its application: finds the element that
// is the live window and sets its position and size as one change. An application's windows are
// read at its first move of a restore and kept, as read then, until confirmMoves() ends the
// restore; so are the moves that confirmMoves() checks.
class WindowMover final : public WindowMoving {
public:
    // How long confirmMoves() waits at most for that many windows to get to their targets: a window
    // manager takes longer the more moves it has to handle (i3 over 5 ms each), and the wait ends as
    // soon as it has handled them all.
    static double arrivalTimeout(std::size_t moves) { return 1.0 + 0.01 * static_cast<double>(moves); }

    // accessibility must outlive the mover and its copies.
    explicit WindowMover(Accessibility& accessibility) : accessibility_(&accessibility) {}

    double frameMatchTolerance() const { return frameMatchTolerance_; }
    double coordinateSanityLimit() const { return coordinateSanityLimit_; }

    WindowMoveOutcome moveWindow(std::int32_t pid, const SavedLayoutEntry& entry, const WindowInfo& window,
                                 const Rect& target) override;
    std::vector<std::optional<std::string>> confirmMoves() override;

    static std::optional<std::size_t> selectTarget(const std::vector<AXWindowCandidate>& candidates,
                                                   const SavedLayoutEntry& entry, const WindowInfo& window,
                                                   double tolerance) {
        return WindowTargetSelection::select(candidates, entry, window, tolerance);
    }
    static std::string selectionFailureMessage(const std::vector<AXWindowCandidate>& candidates,
                                               const SavedLayoutEntry& entry, const WindowInfo& window,
                                               double tolerance) {
        return WindowTargetSelection::failureMessage(candidates, entry, window, tolerance);
    }

    // "x,y wxh", each rounded half away from zero; width and height as magnitudes. Never fails:
    // a non-finite value reads "nan", "inf" or "-inf".
    static std::string describeFrame(const Rect& frame);
    // "success", "cannotComplete", ... and "unknown(<code>)" for a code outside the published list.
    static std::string axErrorName(AXError code);

private:
    std::vector<AXWindowCandidate> readCandidates(const AXValue::List& windows) const;

    // An application's window list and its windows as the first move of this restore read them.
    struct Application {
        AXCopyResult list;
        std::vector<AXWindowCandidate> candidates;
    };

    struct Move {
        AXFrameTarget target;
        std::string title; // of the live window, for the text of a move that did not arrive
    };

    Accessibility* accessibility_;
    std::vector<Move> moves_;                          // reported as moved since the last confirmMoves()
    std::map<std::int32_t, Application> applications_; // by pid, read since the last confirmMoves()
    double frameMatchTolerance_ = 2.0;
    double coordinateSanityLimit_ = 20000;
};

} // namespace virelo
