#pragma once

#include "Virelo/data/DisplaySnapshot.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/RestoreResult.h"
#include "Virelo/engine/WindowInfo.h"
#include "Virelo/foundation/DebugInstrumentation.h"
#include "Virelo/foundation/Rect.h"

#include <optional>
#include <vector>

namespace virelo {

// What one restore does: the pairs of match() and, when asked, the overflow pairs for them.
struct RestorePlan {
    std::vector<MatchedPair> pairs;
    std::vector<MatchedPair> overflow;
};

// The same plan by reference, for a restore that only reads it: each move names an entry of the
// layout and a window that were given to RestoreMatcher::moves(), which must outlive it, or an
// entry the plan made for an extra window, which it holds. Moves, never copies, keep those valid.
struct RestoreMoves {
    struct Move {
        const SavedLayoutEntry* entry;
        const WindowInfo* window;
        Rect target;
    };
    std::vector<Move> pairs;
    std::vector<Move> overflow;
    std::vector<SavedLayoutEntry> madeEntries; // what the overflow moves name

    RestoreMoves() = default;
    RestoreMoves(RestoreMoves&&) = default;
    RestoreMoves& operator=(RestoreMoves&&) = default;
    RestoreMoves(const RestoreMoves&) = delete;
    RestoreMoves& operator=(const RestoreMoves&) = delete;
};

// Pairs the saved entries of a layout with live windows and says where each window must go on the
// displays connected now. A pure computation: no state is kept between calls, and application
// groups are visited in ascending bundle-identifier order so that results are deterministic.
class RestoreMatcher {
public:
    explicit RestoreMatcher(std::optional<DebugInstrumentation> debugInstrumentation = std::nullopt)
        : debugInstrumentation_(debugInstrumentation) {}

    // The largest centre distance at which an entry and a window may pair in a generic layout.
    double genericDistanceThreshold() const { return genericDistanceThreshold_; }
    // Saved frames reaching beyond this (in |x|, |y|, width or height) are not used.
    double coordinateSanityLimit() const { return coordinateSanityLimit_; }

    // One-to-one pairs; each entry and each window is used at most once. Generic layouts pair by
    // the distance of the saved frame to the window (nearest first); app-specific layouts pair
    // within each application by a cost of frame, title, application name and slot.
    std::vector<MatchedPair> match(const SavedLayout& layout, const std::vector<WindowInfo>& windows,
                                   const std::vector<DisplaySnapshot>& displays) const;

    // For app-specific layouts, the windows of an application with more windows than usable saved
    // entries that `matched` left unpaired, each sent to the frame most of that application's
    // entries go to. Each pair carries a fresh entry made from the window. Empty for generic layouts.
    std::vector<MatchedPair> overflowPairs(const SavedLayout& layout, const std::vector<WindowInfo>& windows,
                                           const std::vector<DisplaySnapshot>& displays,
                                           const std::vector<MatchedPair>& matched) const;

    // match() and, with withOverflow, overflowPairs() for its pairs, over one display remapping.
    RestorePlan plan(const SavedLayout& layout, const std::vector<WindowInfo>& windows,
                     const std::vector<DisplaySnapshot>& displays, bool withOverflow) const;
    // plan() without copies of the entries and windows it pairs.
    RestoreMoves moves(const SavedLayout& layout, const std::vector<WindowInfo>& windows,
                       const std::vector<DisplaySnapshot>& displays, bool withOverflow) const;

private:
    double genericDistanceThreshold_ = 500.0;
    double coordinateSanityLimit_ = 20000.0;
    std::optional<DebugInstrumentation> debugInstrumentation_; // never read by matching
};

} // namespace virelo
