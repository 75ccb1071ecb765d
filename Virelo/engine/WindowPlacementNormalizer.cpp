#include "Virelo/engine/WindowPlacementNormalizer.h"

namespace virelo {

DisplayPlacementInput DisplayPlacementInput::from(const DisplaySnapshot& display) {
    return DisplayPlacementInput{display.stableID, display.fallbackID(), display.visibleFrame.rect()};
}

std::vector<DisplayPlacementInput> placementInputs(std::span<const DisplaySnapshot> displays) {
    std::vector<DisplayPlacementInput> inputs;
    inputs.reserve(displays.size());
    for (const auto& display : displays)
        inputs.push_back(DisplayPlacementInput::from(display));
    return inputs;
}

std::optional<NormalizedWindowPlacement>
WindowPlacementNormalizer::normalize(const Rect& frame,
                                     std::span<const DisplayPlacementInput> displays) const {
    if (!frame.isFinite())
        return std::nullopt;

    const DisplayPlacementInput* chosen = nullptr;
    double largest = 0.0;
    for (const auto& display : displays) {
        const Rect& v = display.visibleFrame;
        if (!v.isFinite() || !(v.width > 0) || !(v.height > 0))
            continue;
        double area = frame.intersectionArea(v);
        if (area > largest) {
            largest = area;
            chosen = &display;
        }
    }
    if (!chosen)
        return std::nullopt;

    const Rect& v = chosen->visibleFrame;
    SavedLayoutFrame normalized{(frame.minX() - v.minX()) / v.width, (frame.minY() - v.minY()) / v.height,
                                frame.width / v.width, frame.height / v.height};
    // A tiny visible frame can overflow the fractions; such a placement could never be saved.
    if (!normalized.rect().isFinite())
        return std::nullopt;
    return NormalizedWindowPlacement{chosen->identifier(), normalized};
}

} // namespace virelo
