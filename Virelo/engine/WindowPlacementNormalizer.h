#pragma once

#include "Virelo/data/DisplaySnapshot.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/foundation/Rect.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace virelo {

// One display as the placement code sees it.
struct DisplayPlacementInput {
    std::optional<std::string> stableID;
    std::string fallbackID;
    Rect visibleFrame; // in points, unchanged from the snapshot

    // stableID when present, else fallbackID: the text saved layouts store as displayIdentifier.
    const std::string& identifier() const { return stableID ? *stableID : fallbackID; }

    static DisplayPlacementInput from(const DisplaySnapshot& display);

    bool operator==(const DisplayPlacementInput&) const = default;
};

// One input per display, in the same order.
std::vector<DisplayPlacementInput> placementInputs(std::span<const DisplaySnapshot> displays);
inline std::vector<DisplayPlacementInput> placementInputs(const DisplaySnapshotCollection& snapshot) {
    return placementInputs(std::span<const DisplaySnapshot>(snapshot.displays));
}

struct NormalizedWindowPlacement {
    std::string displayIdentifier;
    SavedLayoutFrame normalizedFrame; // fractions of the display's visible frame, not clamped

    bool operator==(const NormalizedWindowPlacement&) const = default;
};

// Expresses a window frame relative to the visible frame of the display it overlaps most. Window
// frames and visible frames are both in root-window coordinates, so they are used as they come.
class WindowPlacementNormalizer {
  public:
    // No placement when the window overlaps no usable display with a positive area (a window that
    // only touches an edge overlaps nothing). Equal largest overlaps go to the first display.
    // Displays whose visible frame is empty or not finite are never chosen.
    std::optional<NormalizedWindowPlacement> normalize(const Rect& frame,
                                                       std::span<const DisplayPlacementInput> displays) const;
};

} // namespace virelo
