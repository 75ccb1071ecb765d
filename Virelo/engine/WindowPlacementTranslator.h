#pragma once

#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/DisplayRemapper.h"
#include "Virelo/foundation/Rect.h"

namespace virelo {

// Turns a saved entry into a target frame on the display that stands in for its saved display:
// the normalised frame scaled to that display's visible frame, the size clamped, and the frame kept
// inside the visible frame.
class WindowPlacementTranslator {
  public:
    struct SizeClamps {
        struct Size {
            double width = 0;
            double height = 0;
            bool operator==(const Size&) const = default;
        };
        Size minSize;
        Size maxSize;

        // 200 × 150 up to 6000 × 4000.
        static const SizeClamps& defaults();

        bool operator==(const SizeClamps&) const = default;
    };

    WindowPlacementTranslator() : clamps(SizeClamps::defaults()) {}
    explicit WindowPlacementTranslator(SizeClamps sizeClamps) : clamps(sizeClamps) {}

    // The saved frame unchanged when the entry has no usable normalised frame or the target display
    // has no usable visible frame (so with no current displays every entry keeps its saved frame).
    Rect translate(const SavedLayoutEntry& entry, const DisplayRemapping& remapping) const;

    SizeClamps clamps;
};

} // namespace virelo
