#pragma once

#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/WindowPlacementNormalizer.h"

#include <map>
#include <span>
#include <string>
#include <vector>

namespace virelo {

// Which current display stands in for each display a layout was saved on.
struct DisplayRemapping {
    // A saved display whose identifier another saved display carries too (monitors without EDID,
    // twins without serial), told apart by where it stood.
    struct SharedDisplay {
        SavedLayoutFrame savedVisibleFrame;
        DisplayPlacementInput target;

        bool operator==(const SharedDisplay&) const = default;
    };

    // Keyed by saved display identifier; of saved displays sharing one, the first in saved order.
    std::map<std::string, DisplayPlacementInput> perSaved;
    DisplayPlacementInput fallbackTarget; // the largest current display
    bool isExact = false; // every saved display found a current display of the same identifier
    // Each identifier that several saved displays share, with all of them in saved order.
    std::map<std::string, std::vector<SharedDisplay>> shared;

    // The current display mapped to a saved identifier, or nullptr; valid while the remapping lives.
    const DisplayPlacementInput* lookup(const std::string& savedIdentifier) const;
    // The current display mapped to the saved display the entry lay on, or nullptr. Where saved
    // displays share the entry's identifier, that is the one on whose visible frame the entry's
    // normalised frame gives back its saved frame.
    const DisplayPlacementInput* lookup(const SavedLayoutEntry& entry) const;

    bool operator==(const DisplayRemapping&) const = default;
};

class DisplayRemapper {
public:
    // Identifiers first (a saved identifier matches a current stable or fallback identifier), then
    // similarity of visible-frame area and origin; saved displays left over go to the largest
    // current display. Without current displays the fallback target has an empty visible frame.
    // Displays that share an identifier pair by their place: by their frames relative to the whole
    // arrangement when as many are connected as were saved, else by area and origin; saved ones
    // left without a partner go on to the geometric pass.
    DisplayRemapping remap(std::span<const SavedDisplay> saved,
                           std::span<const DisplayPlacementInput> current) const;
};

} // namespace virelo
