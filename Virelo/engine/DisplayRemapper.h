#pragma once

#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/WindowPlacementNormalizer.h"

#include <map>
#include <span>
#include <string>

namespace virelo {

// Which current display stands in for each display a layout was saved on.
struct DisplayRemapping {
    std::map<std::string, DisplayPlacementInput> perSaved; // keyed by saved display identifier
    DisplayPlacementInput fallbackTarget;                  // the largest current display
    bool isExact = false; // every saved display found a current display of the same identifier

    // The current display mapped to a saved identifier, or nullptr; valid while the remapping lives.
    const DisplayPlacementInput* lookup(const std::string& savedIdentifier) const;

    bool operator==(const DisplayRemapping&) const = default;
};

class DisplayRemapper {
  public:
    // Identifiers first (a saved identifier matches a current stable or fallback identifier), then
    // similarity of visible-frame area and origin; saved displays left over go to the largest
    // current display. Without current displays the fallback target has an empty visible frame.
    DisplayRemapping remap(std::span<const SavedDisplay> saved,
                           std::span<const DisplayPlacementInput> current) const;
};

} // namespace virelo
