#include "Virelo/engine/DisplayRemapper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>
#include <vector>

namespace virelo {

namespace {

constexpr double minusInfinity = -std::numeric_limits<double>::infinity();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Beyond this many displays of one identifier, trying every pairing would take too long.
constexpr std::size_t largestExhaustivePairing = 7;

double orInfinity(double cost) {
    return std::isnan(cost) ? infinity : cost;
}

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

bool carries(const DisplayPlacementInput& display, const std::string& identifier) {
    return (display.stableID && *display.stableID == identifier) || display.fallbackID == identifier;
}

// The centre of a frame as fractions of the arrangement it belongs to.
struct Place {
    double x = 0;
    double y = 0;
};

class Arrangement {
public:
    void add(const Rect& frame) {
        if (!frame.isFinite() || frame.isEmpty())
            return;
        bounds_ = empty_ ? frame : bounds_.united(frame);
        empty_ = false;
    }
    Place place(const Rect& frame) const {
        auto fraction = [](double value, double origin, double length) {
            return length > 0 ? (value - origin) / length : 0.0;
        };
        return {fraction(frame.midX(), bounds_.x, bounds_.width),
                fraction(frame.midY(), bounds_.y, bounds_.height)};
    }

private:
    Rect bounds_;
    bool empty_ = true;
};

// Pairs rows with columns one to one (as many pairs as the shorter side has) at the lowest total
// cost; on equal totals the pairing that keeps the order wins. Large groups go greedily.
std::vector<std::pair<std::size_t, std::size_t>> cheapestPairs(const std::vector<std::vector<double>>& cost,
                                                               std::size_t columns) {
    const std::size_t rows = cost.size();
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    if (rows == 0 || columns == 0)
        return pairs;
    const bool rowsFewer = rows <= columns;
    const std::size_t longer = rowsFewer ? columns : rows;
    const std::size_t shorter = rowsFewer ? rows : columns;
    auto at = [&](std::size_t shortIndex, std::size_t longIndex) {
        return rowsFewer ? cost[shortIndex][longIndex] : cost[longIndex][shortIndex];
    };
    auto emit = [&](std::size_t shortIndex, std::size_t longIndex) {
        pairs.emplace_back(rowsFewer ? shortIndex : longIndex, rowsFewer ? longIndex : shortIndex);
    };

    if (longer <= largestExhaustivePairing) {
        std::vector<std::size_t> order(longer);
        std::iota(order.begin(), order.end(), 0);
        std::vector<std::size_t> best = order;
        double bestTotal = infinity;
        bool first = true;
        do {
            double total = 0;
            for (std::size_t i = 0; i < shorter; ++i)
                total += at(i, order[i]);
            if (first || total < bestTotal) {
                bestTotal = total;
                best = order;
                first = false;
            }
        } while (std::next_permutation(order.begin(), order.end()));
        for (std::size_t i = 0; i < shorter; ++i)
            emit(i, best[i]);
    } else {
        std::vector<bool> shortUsed(shorter), longUsed(longer);
        for (std::size_t n = 0; n < shorter; ++n) {
            std::size_t bestShort = 0, bestLong = 0;
            double bestCost = infinity;
            bool found = false;
            for (std::size_t i = 0; i < shorter; ++i)
                for (std::size_t j = 0; j < longer; ++j)
                    if (!shortUsed[i] && !longUsed[j] && (!found || at(i, j) < bestCost)) {
                        bestShort = i;
                        bestLong = j;
                        bestCost = at(i, j);
                        found = true;
                    }
            shortUsed[bestShort] = longUsed[bestLong] = true;
            emit(bestShort, bestLong);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// How far the entry's saved frame is from its normalised frame taken on `visible`.
double reconstructionError(const SavedLayoutEntry& entry, const SavedLayoutFrame& visible) {
    const SavedLayoutFrame& n = *entry.normalizedFrame;
    const SavedLayoutFrame& f = entry.frame;
    return orInfinity(
        std::abs(visible.x + n.x * visible.width - f.x) + std::abs(visible.y + n.y * visible.height - f.y) +
        std::abs(n.width * visible.width - f.width) + std::abs(n.height * visible.height - f.height));
}

} // namespace

const DisplayPlacementInput* DisplayRemapping::lookup(const std::string& savedIdentifier) const {
    auto it = perSaved.find(savedIdentifier);
    return it == perSaved.end() ? nullptr : &it->second;
}

const DisplayPlacementInput* DisplayRemapping::lookup(const SavedLayoutEntry& entry) const {
    if (!entry.displayIdentifier)
        return nullptr;
    auto group = shared.find(*entry.displayIdentifier);
    if (group == shared.end() || group->second.empty() || !entry.normalizedFrame)
        return lookup(*entry.displayIdentifier);
    const SharedDisplay* best = &group->second.front();
    double bestError = reconstructionError(entry, best->savedVisibleFrame);
    for (const SharedDisplay& display : group->second) {
        double error = reconstructionError(entry, display.savedVisibleFrame);
        if (error < bestError) {
            bestError = error;
            best = &display;
        }
    }
    return &best->target;
}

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

    Arrangement savedArrangement, currentArrangement;
    for (const auto& display : saved)
        savedArrangement.add(display.visibleFrame.rect());
    for (const auto& display : current)
        currentArrangement.add(display.visibleFrame);

    // Current displays go by their positions in `current`: a display is costly to copy.
    std::vector<std::size_t> remaining(current.size());
    std::iota(remaining.begin(), remaining.end(), std::size_t{0});
    std::vector<std::optional<std::size_t>> targets(saved.size());
    std::vector<bool> visited(saved.size());
    std::vector<std::size_t> unmatched; // positions in saved
    remapping.isExact = true;
    for (std::size_t s = 0; s < saved.size(); ++s) {
        if (visited[s])
            continue;
        const std::string& identifier = saved[s].displayIdentifier;
        std::vector<std::size_t> sameSaved, sameCurrent;
        for (std::size_t t = s; t < saved.size(); ++t)
            if (saved[t].displayIdentifier == identifier) {
                sameSaved.push_back(t);
                visited[t] = true;
            }
        for (std::size_t c = 0; c < remaining.size(); ++c)
            if (carries(current[remaining[c]], identifier))
                sameCurrent.push_back(c);

        std::vector<std::pair<std::size_t, std::size_t>> pairs; // positions in sameSaved, sameCurrent
        if (sameSaved.size() == 1 && sameCurrent.size() <= 1) {
            if (!sameCurrent.empty())
                pairs.emplace_back(0, 0);
        } else {
            const bool sameCount = sameSaved.size() == sameCurrent.size();
            std::vector<std::vector<double>> cost(sameSaved.size(), std::vector<double>(sameCurrent.size()));
            for (std::size_t i = 0; i < sameSaved.size(); ++i) {
                const SavedDisplay& display = saved[sameSaved[i]];
                Place was = savedArrangement.place(display.visibleFrame.rect());
                for (std::size_t j = 0; j < sameCurrent.size(); ++j) {
                    const DisplayPlacementInput& candidate = current[remaining[sameCurrent[j]]];
                    if (sameCount) {
                        Place is = currentArrangement.place(candidate.visibleFrame);
                        cost[i][j] = orInfinity(std::hypot(was.x - is.x, was.y - is.y));
                    } else {
                        cost[i][j] = orInfinity(-similarity(display, candidate));
                    }
                }
            }
            pairs = cheapestPairs(cost, sameCurrent.size());
        }

        std::vector<bool> paired(sameSaved.size());
        std::vector<std::size_t> taken;
        for (auto [i, j] : pairs) {
            targets[sameSaved[i]] = remaining[sameCurrent[j]];
            paired[i] = true;
            taken.push_back(sameCurrent[j]);
        }
        for (std::size_t i = 0; i < sameSaved.size(); ++i)
            if (!paired[i]) {
                unmatched.push_back(sameSaved[i]);
                remapping.isExact = false;
            }
        std::sort(taken.rbegin(), taken.rend());
        for (std::size_t c : taken)
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(c));
    }
    std::sort(unmatched.begin(), unmatched.end());

    while (!unmatched.empty() && !remaining.empty()) {
        std::size_t bestSaved = 0;
        std::size_t bestCurrent = 0;
        double bestScore = minusInfinity;
        for (std::size_t s = 0; s < unmatched.size(); ++s) {
            for (std::size_t c = 0; c < remaining.size(); ++c) {
                double score = similarity(saved[unmatched[s]], current[remaining[c]]);
                if (score > bestScore) {
                    bestScore = score;
                    bestSaved = s;
                    bestCurrent = c;
                }
            }
        }
        targets[unmatched[bestSaved]] = remaining[bestCurrent];
        unmatched.erase(unmatched.begin() + static_cast<std::ptrdiff_t>(bestSaved));
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(bestCurrent));
    }

    std::map<std::string_view, std::size_t> counts;
    for (const auto& display : saved)
        ++counts[display.displayIdentifier];
    for (std::size_t s = 0; s < saved.size(); ++s) {
        const std::string& identifier = saved[s].displayIdentifier;
        const DisplayPlacementInput& target = targets[s] ? current[*targets[s]] : remapping.fallbackTarget;
        remapping.perSaved.try_emplace(identifier, target);
        if (counts[identifier] > 1)
            remapping.shared[identifier].push_back({saved[s].visibleFrame, target});
    }
    return remapping;
}

} // namespace virelo
