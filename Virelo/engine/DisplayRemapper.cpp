#include "Virelo/engine/DisplayRemapper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace virelo {

const DisplayPlacementInput* DisplayRemapping::lookup(const std::string& savedIdentifier) const {
    auto it = perSaved.find(savedIdentifier);
    return it == perSaved.end() ? nullptr : &it->second;
}

namespace {

constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

// Close to 1 for displays of equal area at the same origin; minus infinity when either has no area.
double similarity(const SavedDisplay& saved, const DisplayPlacementInput& current) {
    double savedArea = saved.visibleFrame.width * saved.visibleFrame.height;
    double currentArea = current.visibleFrame.area();
    if (!(savedArea > 0) || !(currentArea > 0))
        return minusInfinity;
    double distance = std::hypot(saved.visibleFrame.x - current.visibleFrame.minX(),
                                 saved.visibleFrame.y - current.visibleFrame.minY());
    return std::min(savedArea, currentArea) / std::max(savedArea, currentArea) -
           0.1 * distance / std::max(std::sqrt(savedArea), 1.0);
}

} // namespace

DisplayRemapping DisplayRemapper::remap(std::span<const SavedDisplay> saved,
                                        std::span<const DisplayPlacementInput> current) const {
    DisplayRemapping remapping;
    if (current.empty())
        return remapping;

    const DisplayPlacementInput* largest = &current.front();
    for (const auto& display : current)
        if (display.visibleFrame.area() > largest->visibleFrame.area())
            largest = &display;
    remapping.fallbackTarget = *largest;
    if (saved.empty())
        return remapping;

    std::vector<DisplayPlacementInput> remaining(current.begin(), current.end());
    std::vector<const SavedDisplay*> unmatched;
    remapping.isExact = true;
    for (const auto& display : saved) {
        auto it = std::find_if(remaining.begin(), remaining.end(), [&](const DisplayPlacementInput& c) {
            return (c.stableID && *c.stableID == display.displayIdentifier) ||
                   c.fallbackID == display.displayIdentifier;
        });
        if (it == remaining.end()) {
            unmatched.push_back(&display);
            remapping.isExact = false;
            continue;
        }
        remapping.perSaved[display.displayIdentifier] = *it;
        remaining.erase(it);
    }

    while (!unmatched.empty() && !remaining.empty()) {
        std::size_t bestSaved = 0;
        std::size_t bestCurrent = 0;
        double bestScore = minusInfinity;
        for (std::size_t s = 0; s < unmatched.size(); ++s) {
            for (std::size_t c = 0; c < remaining.size(); ++c) {
                double score = similarity(*unmatched[s], remaining[c]);
                if (score > bestScore) {
                    bestScore = score;
                    bestSaved = s;
                    bestCurrent = c;
                }
            }
        }
        remapping.perSaved[unmatched[bestSaved]->displayIdentifier] = remaining[bestCurrent];
        unmatched.erase(unmatched.begin() + static_cast<std::ptrdiff_t>(bestSaved));
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(bestCurrent));
    }

    for (const SavedDisplay* display : unmatched)
        remapping.perSaved[display->displayIdentifier] = remapping.fallbackTarget;
    return remapping;
}

} // namespace virelo
