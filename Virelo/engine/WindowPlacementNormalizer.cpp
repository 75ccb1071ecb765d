#include "Virelo/engine/WindowPlacementNormalizer.h"

#include <cmath>

namespace virelo {

namespace {

bool isFinite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

} // namespace

DisplayPlacementInput DisplayPlacementInput::from(const DisplaySnapshot& display) {
    return DisplayPlacementInput{display.stableID, display.fallbackID(), display.visibleFrame.rect()};
}

std::vector<DisplayPlacementInput> placementInputs(const DisplaySnapshotCollection& snapshot) {
    std::vector<DisplayPlacementInput> inputs;
    inputs.reserve(snapshot.displays.size());
    for (const auto& display : snapshot.displays)
        inputs.push_back(DisplayPlacementInput::from(display));
    return inputs;
}

std::optional<NormalizedWindowPlacement>
WindowPlacementNormalizer::normalize(const Rect& frame,
                                     std::span<const DisplayPlacementInput> displays) const {
    if (!isFinite(frame))
        return std::nullopt;

    const DisplayPlacementInput* chosen = nullptr;
    double largest = 0.0;
    for (const auto& display : displays) {
        const Rect& v = display.visibleFrame;
        if (!isFinite(v) || !(v.width > 0) || !(v.height > 0))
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
    if (!std::isfinite(normalized.x) || !std::isfinite(normalized.y) || !std::isfinite(normalized.width) ||
        !std::isfinite(normalized.height))
        return std::nullopt;
    return NormalizedWindowPlacement{chosen->identifier(), normalized};
}

} // namespace virelo
