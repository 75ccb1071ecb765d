#include "Virelo/data/DisplaySnapshotProvider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace virelo {

namespace {

bool isUsableUnion(const Rect& u) {
    return u.isFinite() && u.width > 0 && u.height > 0;
}

std::string stableIdentifierOf(const DisplayHardware& hardware) {
    return std::to_string(hardware.vendorNumber) + "-" + std::to_string(hardware.modelNumber) + "-" +
           std::to_string(hardware.serialNumber);
}

} // namespace

std::int64_t DisplaySnapshotProvider::scaleBucket(double backingScaleFactor) {
    if (!std::isfinite(backingScaleFactor))
        return 1;
    // Bounds that are exactly representable as doubles, so the conversion below is defined.
    constexpr double lowest = -9223372036854775808.0;
    constexpr double highest = 9223372036854774784.0;
    return static_cast<std::int64_t>(std::clamp(std::round(backingScaleFactor), lowest, highest));
}

std::string DisplaySnapshotProvider::stableIdentifier(std::uint32_t displayNumber) const {
    return stableIdentifierOf(screens_->displayHardware(displayNumber));
}

DisplaySnapshotCollection DisplaySnapshotProvider::currentSnapshot() const {
    std::vector<ScreenDescription> screens = screens_->screens();
    DisplaySnapshotCollection collection;
    if (screens.empty())
        return collection;

    std::optional<Rect> united;
    for (const auto& screen : screens) {
        if (!screen.frame.isFinite())
            continue;
        united = united ? united->united(screen.frame) : screen.frame;
    }
    // A union that overflowed, or has no area, cannot place anything: everyone fills it.
    bool usable = united && isUsableUnion(*united);

    collection.displays.reserve(screens.size());
    for (const auto& screen : screens) {
        DisplaySnapshot display;
        const Rect& f = screen.frame;
        display.normalizedFrame = {0, 0, 1, 1};
        if (usable && f.isFinite()) {
            const Rect& u = *united;
            // Adding 0.0 turns -0.0 into 0.0, which "%.3f" would otherwise write as "-0.000".
            Rect normalized{(f.minX() - u.minX()) / u.width + 0.0, (f.minY() - u.minY()) / u.height + 0.0,
                            f.width / u.width + 0.0, f.height / u.height + 0.0};
            if (normalized.isFinite())
                display.normalizedFrame = DisplayFrame::from(normalized);
        }
        if (screen.visibleFrame.isFinite())
            display.visibleFrame = DisplayFrame::from(screen.visibleFrame);
        display.scaleBucket = scaleBucket(screen.backingScaleFactor);
        if (screen.displayNumber) {
            DisplayHardware hardware = screens_->displayHardware(*screen.displayNumber);
            display.stableID = stableIdentifierOf(hardware);
            display.pixelSizeBucket =
                std::to_string(hardware.pixelsWide) + "x" + std::to_string(hardware.pixelsHigh);
            display.isInternal = hardware.isBuiltin;
        }
        collection.displays.push_back(std::move(display));
    }

    std::stable_sort(
        collection.displays.begin(), collection.displays.end(),
        [](const DisplaySnapshot& a, const DisplaySnapshot& b) { return a.fallbackID() < b.fallbackID(); });
    return collection;
}

} // namespace virelo
