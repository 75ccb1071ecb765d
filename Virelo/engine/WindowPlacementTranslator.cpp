#include "Virelo/engine/WindowPlacementTranslator.h"

#include <algorithm>

namespace virelo {

const WindowPlacementTranslator::SizeClamps& WindowPlacementTranslator::SizeClamps::defaults() {
    static const SizeClamps clamps{{200, 150}, {6000, 4000}};
    return clamps;
}

Rect WindowPlacementTranslator::translate(const SavedLayoutEntry& entry,
                                          const DisplayRemapping& remapping) const {
    const SavedLayoutFrame& saved = entry.frame;
    Rect unchanged = saved.rect();
    if (!entry.normalizedFrame)
        return unchanged;
    const SavedLayoutFrame& n = *entry.normalizedFrame;
    // A non-finite fraction (hand-edited file) would turn every clamp below into NaN.
    if (!n.rect().isFinite())
        return unchanged;

    const DisplayPlacementInput* target = nullptr;
    if (entry.displayIdentifier)
        target = remapping.lookup(entry);
    if (!target)
        target = &remapping.fallbackTarget;
    const Rect& v = target->visibleFrame;
    if (!v.isFinite() || !(v.width > 0) || !(v.height > 0))
        return unchanged;

    double w = v.width;
    double h = v.height;
    double width = std::min(std::min(w, std::max(n.width * w, clamps.minSize.width)), clamps.maxSize.width);
    double height =
        std::min(std::min(h, std::max(n.height * h, clamps.minSize.height)), clamps.maxSize.height);
    double x = std::min(v.maxX() - width, std::max(v.minX() + n.x * w, v.minX()));
    double y = std::min(v.maxY() - height, std::max(v.minY() + n.y * h, v.minY()));
    return {x, y, width, height};
}

} // namespace virelo
