#include "Virelo/engine/RestoreMatcher.h"

#include "Virelo/engine/DisplayRemapper.h"
#include "Virelo/engine/WindowPlacementTranslator.h"
#include "Virelo/foundation/Text.h"
#include "Virelo/foundation/Uuid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace virelo {

namespace {

using EntryList = std::vector<const SavedLayoutEntry*>;
using PlannedMove = RestoreMoves::Move;
using WindowList = std::vector<const WindowInfo*>;

// A pairing candidate: positions into the entry and window lists of one matching pass, and the
// value that orders the candidates (a distance or a cost).
struct Candidate {
    double value;
    std::uint32_t entry; // 32 bits keep a candidate at 16 bytes, which the sort feels
    std::uint32_t window;

    // Ascending value, then entry position, then window position: with candidates built in that
    // nested order this is the order a stable sort by value gives.
    bool operator<(const Candidate& other) const {
        if (value != other.value)
            return value < other.value;
        if (entry != other.entry)
            return entry < other.entry;
        return window < other.window;
    }
};

// Builds the pair in its place in the list: a pair is large to move.
template <typename Entry>
void addPair(std::vector<MatchedPair>& pairs, Entry&& entry, const WindowInfo& window, const Rect& frame) {
    MatchedPair& pair = pairs.emplace_back();
    pair.savedEntry = std::forward<Entry>(entry);
    pair.windowInfo = window;
    pair.translatedFrame = frame;
}

DisplayRemapping makeDisplayRemapping(const SavedLayout& layout,
                                      const std::vector<DisplaySnapshot>& displays) {
    static const std::vector<SavedDisplay> none;
    return DisplayRemapper().remap(layout.savedDisplays ? *layout.savedDisplays : none,
                                   placementInputs(displays));
}

bool isUsable(const SavedLayoutFrame& f, double limit) {
    if (!f.rect().isFinite())
        return false;
    return f.width > 0 && f.height > 0 && std::abs(f.x) <= limit && std::abs(f.y) <= limit &&
           f.width <= limit && f.height <= limit;
}

EntryList usableEntries(const SavedLayout& layout, double limit) {
    EntryList out;
    out.reserve(layout.entries.size());
    for (const auto& entry : layout.entries)
        if (isUsable(entry.frame, limit))
            out.push_back(&entry);
    return out;
}

// Groups are keyed by views of the identifiers of the entries and windows they hold, which outlive
// a plan; a view orders as the string does.
using EntryGroups = std::map<std::string_view, EntryList>;
using WindowGroups = std::map<std::string_view, WindowList>;

// Entries by bundle identifier, layout order kept within a group; entries without one drop out.
EntryGroups entriesByApplication(const EntryList& entries) {
    EntryGroups groups;
    EntryList* last = nullptr; // the entries of one application mostly come one after another
    std::string_view lastBundle;
    for (const auto* entry : entries) {
        if (!entry->bundleIdentifier)
            continue;
        if (!last || *entry->bundleIdentifier != lastBundle) {
            lastBundle = *entry->bundleIdentifier;
            last = &groups[lastBundle];
        }
        last->push_back(entry);
    }
    return groups;
}

// Windows by bundle identifier, each group in ascending window number; windows without one drop out.
WindowGroups windowsByApplication(const std::vector<WindowInfo>& windows) {
    WindowGroups groups;
    WindowList* last = nullptr; // so do the windows, listed by application name
    std::string_view lastBundle;
    for (const auto& window : windows) {
        if (!window.bundleIdentifier)
            continue;
        if (!last || *window.bundleIdentifier != lastBundle) {
            lastBundle = *window.bundleIdentifier;
            last = &groups[lastBundle];
        }
        last->push_back(&window);
    }
    auto byNumber = [](const WindowInfo* a, const WindowInfo* b) { return a->id < b->id; };
    for (auto& [bundle, group] : groups)
        if (!std::is_sorted(group.begin(), group.end(), byNumber)) // often they are: no buffer then
            std::stable_sort(group.begin(), group.end(), byNumber);
    return groups;
}

std::vector<PlannedMove> matchGeneric(const EntryList& entries, const std::vector<WindowInfo>& windows,
                                      double threshold, const DisplayRemapping& remapping) {
    if (windows.empty())
        return {};
    std::unordered_set<std::string> liveBundleIdentifiers;
    for (const auto& window : windows)
        if (window.bundleIdentifier)
            liveBundleIdentifiers.insert(*window.bundleIdentifier);
    auto entryHasLiveApp = [&](const SavedLayoutEntry& entry) {
        return !entry.bundleIdentifier || liveBundleIdentifiers.contains(*entry.bundleIdentifier);
    };

    std::vector<double> windowX(windows.size()), windowY(windows.size());
    for (std::size_t j = 0; j < windows.size(); ++j) {
        windowX[j] = windows[j].frame.midX();
        windowY[j] = windows[j].frame.midY();
    }
    // Squares well beyond the threshold's square are dropped before the root is taken; the margin
    // leaves every decision at the threshold itself to the root, as it rounds.
    const double squaredCutoff = threshold * threshold * (1 + 1e-9);

    std::vector<Candidate> candidates;
    candidates.reserve(entries.size() * 4);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SavedLayoutEntry& entry = *entries[i];
        if (!entryHasLiveApp(entry))
            continue;
        double entryX = entry.frame.x + entry.frame.width * 0.5;
        double entryY = entry.frame.y + entry.frame.height * 0.5;
        for (std::size_t j = 0; j < windows.size(); ++j) {
            double dx = entryX - windowX[j];
            double dy = entryY - windowY[j];
            double squared = dx * dx + dy * dy;
            if (!(squared <= squaredCutoff)) // NaN fails too
                continue;
            double distance = std::sqrt(squared);
            if (distance <= threshold)
                candidates.push_back(
                    {distance, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
        }
    }
    std::sort(candidates.begin(), candidates.end());

    WindowPlacementTranslator translator;
    std::vector<bool> entryUsed(entries.size()), windowUsed(windows.size());
    std::vector<PlannedMove> pairs;
    pairs.reserve(std::min(entries.size(), windows.size()));
    for (const auto& candidate : candidates) {
        if (entryUsed[candidate.entry] || windowUsed[candidate.window])
            continue;
        entryUsed[candidate.entry] = windowUsed[candidate.window] = true;
        const SavedLayoutEntry& entry = *entries[candidate.entry];
        pairs.push_back({&entry, &windows[candidate.window], translator.translate(entry, remapping)});
    }
    return pairs;
}

// Lower is better. titleTerm tells whether the saved title counts (an empty saved key adds no title
// term) and sameTitle whether the keys agree; otherApplication that the entry names another.
double pairingCost(const SavedLayoutEntry& entry, bool titleTerm, bool sameTitle, bool otherApplication,
                   const WindowInfo& window, std::size_t windowPosition) {
    const SavedLayoutFrame& s = entry.frame;
    const Rect& w = window.frame;
    double cost = std::abs(s.x - w.x) + std::abs(s.y - w.y) + std::abs(s.width - w.width) +
                  std::abs(s.height - w.height);
    if (titleTerm)
        cost += sameTitle ? -10000.0 : 500.0;
    if (otherApplication)
        cost += 100.0;
    // In floating point, so that no slot index can overflow the difference.
    double slot = static_cast<double>(entry.slotIndex.value_or(0));
    cost += 25.0 * std::abs(slot - static_cast<double>(windowPosition));
    return cost;
}

// A number for each distinct text, so that a pair compares two numbers, not two strings. The texts
// are views: what they view must outlive the numbering. One open table sized for `most` distinct
// texts, at most half full: a group is small, and a table of nodes cost more than the lookups.
class TextNumbers {
public:
    explicit TextNumbers(std::size_t most) : slots_(std::bit_ceil(2 * most + 2)) {}

    std::uint32_t of(std::string_view text) {
        const std::size_t hash = std::hash<std::string_view>{}(text);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t k = hash & mask;; k = (k + 1) & mask) {
            Slot& slot = slots_[k];
            if (slot.number == unused)
                slot = {hash, count_++, text};
            else if (slot.hash != hash || slot.text != text)
                continue;
            return slot.number;
        }
    }
    std::size_t size() const { return count_; }

private:
    static constexpr std::uint32_t unused = std::numeric_limits<std::uint32_t>::max();
    struct Slot {
        std::size_t hash = 0;
        std::uint32_t number = unused;
        std::string_view text;
    };
    std::vector<Slot> slots_;
    std::uint32_t count_ = 0;
};

// Greedy one-to-one assignment by ascending cost; the assignments come out by entry position.
std::vector<std::pair<std::size_t, std::size_t>> assignByCost(const EntryList& entries,
                                                              const WindowList& windows) {
    // Folding is costly; each title is folded once per group, not once per candidate. The keys
    // share one string, the entries' first, then the windows'; each is known by where it ends.
    // Layouts saved before titles were cut may hold longer ones; they compare by what is read now.
    std::string keys;
    std::size_t length = 0;
    for (const auto* entry : entries)
        length += entry->windowTitle ? text::cutTitle(*entry->windowTitle).size() : 0;
    for (const auto* window : windows)
        length += window->title.size();
    keys.reserve(length); // folding an ASCII title keeps its length
    std::vector<std::size_t> keyEnds;
    keyEnds.reserve(entries.size() + windows.size());
    for (const auto* entry : entries) {
        if (entry->windowTitle)
            text::appendComparisonKey(keys, text::cutTitle(*entry->windowTitle));
        keyEnds.push_back(keys.size());
    }
    for (const auto* window : windows) {
        text::appendComparisonKey(keys, window->title);
        keyEnds.push_back(keys.size());
    }
    auto key = [&](std::size_t k) {
        std::size_t start = k == 0 ? 0 : keyEnds[k - 1];
        return std::string_view(keys).substr(start, keyEnds[k] - start);
    };

    TextNumbers titles(entries.size() + windows.size()), applications(entries.size() + windows.size());
    constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> entryTitles, entryApplications, windowTitles, windowApplications;
    entryTitles.reserve(entries.size());
    entryApplications.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SavedLayoutEntry& entry = *entries[i];
        entryTitles.push_back(key(i).empty() ? none : titles.of(key(i)));
        if (!entry.appName || entry.appName->empty())
            entryApplications.push_back(none);
        else if (i > 0 && entries[i - 1]->appName == entry.appName) // the entries of one application
            entryApplications.push_back(entryApplications.back());  // mostly share its name
        else
            entryApplications.push_back(applications.of(*entry.appName));
    }
    windowTitles.reserve(windows.size());
    windowApplications.reserve(windows.size());
    for (std::size_t j = 0; j < windows.size(); ++j) {
        windowTitles.push_back(titles.of(key(entries.size() + j)));
        if (j > 0 && windows[j - 1]->appName == windows[j]->appName)
            windowApplications.push_back(windowApplications.back());
        else
            windowApplications.push_back(applications.of(windows[j]->appName));
    }

    auto candidate = [&](std::size_t i, std::size_t j) {
        double cost = pairingCost(
            *entries[i], entryTitles[i] != none, entryTitles[i] == windowTitles[j],
            entryApplications[i] != none && entryApplications[i] != windowApplications[j], *windows[j], j);
        // A window with a NaN coordinate still takes part, after every comparable candidate.
        if (std::isnan(cost))
            cost = std::numeric_limits<double>::infinity();
        return Candidate{cost, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)};
    };
    std::vector<bool> entryUsed(entries.size()), windowUsed(windows.size());
    std::vector<std::pair<std::size_t, std::size_t>> assignments;
    const std::size_t wanted = std::min(entries.size(), windows.size());
    assignments.reserve(wanted);
    auto assign = [&](const Candidate& c) {
        if (entryUsed[c.entry] || windowUsed[c.window])
            return;
        entryUsed[c.entry] = windowUsed[c.window] = true;
        assignments.emplace_back(c.entry, c.window);
    };

    // Only a pair of the same title can cost less than 0: every other term is an absolute value or
    // a positive constant. So the candidates below 0 come before all others in the order, and the
    // cheapest-first pass over all candidates makes its first picks among them alone, skipping
    // exactly as it would. They are found through the windows of each entry's title (usually one),
    // not among all pairs.
    std::vector<std::uint32_t> titleStart(titles.size() + 1), windowsByTitle(windows.size());
    for (auto title : windowTitles)
        ++titleStart[title + 1];
    std::partial_sum(titleStart.begin(), titleStart.end(), titleStart.begin());
    {
        auto next = titleStart;
        for (std::size_t j = 0; j < windows.size(); ++j)
            windowsByTitle[next[windowTitles[j]]++] = static_cast<std::uint32_t>(j);
    }
    std::vector<Candidate> candidates;
    candidates.reserve(entries.size()); // a title is mostly one window's
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entryTitles[i] == none)
            continue;
        for (auto k = titleStart[entryTitles[i]]; k < titleStart[entryTitles[i] + 1]; ++k)
            if (Candidate c = candidate(i, windowsByTitle[k]); c.value < 0)
                candidates.push_back(c);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& c : candidates) {
        if (assignments.size() == wanted)
            break;
        assign(c);
    }

    // The pass then goes on through the remaining candidates, of which only those of entries and
    // windows still unpaired can be picked. A pair of the same title left among them costs 0 or more.
    if (assignments.size() < wanted) {
        candidates.clear();
        candidates.reserve((entries.size() - assignments.size()) * (windows.size() - assignments.size()));
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!entryUsed[i])
                for (std::size_t j = 0; j < windows.size(); ++j)
                    if (!windowUsed[j])
                        candidates.push_back(candidate(i, j));
        // Cheapest first, until every entry or every window is paired. A heap puts in order only the
        // candidates the assignment gets to, about one per entry, where sorting all of them took
        // most of a restore of a few hundred windows of one application; the order is total, so the
        // picks are those of a sort.
        auto later = [](const Candidate& a, const Candidate& b) { return b < a; };
        std::make_heap(candidates.begin(), candidates.end(), later);
        auto unsorted = candidates.end();
        while (assignments.size() < wanted && unsorted != candidates.begin()) {
            std::pop_heap(candidates.begin(), unsorted, later);
            assign(*--unsorted);
        }
    }
    std::sort(assignments.begin(), assignments.end());
    return assignments;
}

std::vector<PlannedMove> matchAppSpecific(const EntryGroups& entryGroups, const WindowGroups& windowGroups,
                                          std::size_t wanted, const DisplayRemapping& remapping) {
    WindowPlacementTranslator translator;
    std::vector<PlannedMove> pairs;
    pairs.reserve(wanted);
    EntryList group;
    for (const auto& [bundle, layoutOrder] : entryGroups) {
        auto found = windowGroups.find(bundle);
        if (found == windowGroups.end())
            continue;
        group = layoutOrder; // the overflow takes the groups in layout order
        auto bySlot = [](const SavedLayoutEntry* a, const SavedLayoutEntry* b) {
            return a->slotIndex.value_or(0) < b->slotIndex.value_or(0);
        };
        if (!std::is_sorted(group.begin(), group.end(), bySlot)) // saved in slot order, mostly
            std::stable_sort(group.begin(), group.end(), bySlot);
        for (auto [i, j] : assignByCost(group, found->second))
            pairs.push_back({group[i], found->second[j], translator.translate(*group[i], remapping)});
    }
    return pairs;
}

struct DominantTarget {
    const SavedLayoutEntry* entry;
    Rect frame;
};

// Translated frames are counted under exact equality of their four values (0.0 and -0.0 alike);
// the first frame seen wins ties.
std::optional<DominantTarget> dominantTarget(const EntryList& entries, const DisplayRemapping& remapping) {
    struct Tally {
        DominantTarget target;
        std::size_t count;
    };
    WindowPlacementTranslator translator;
    std::vector<Tally> tallies; // in order of first appearance
    for (const auto* entry : entries) {
        Rect frame = translator.translate(*entry, remapping);
        auto same = std::find_if(tallies.begin(), tallies.end(), [&](const Tally& t) {
            return t.target.frame.x == frame.x && t.target.frame.y == frame.y &&
                   t.target.frame.width == frame.width && t.target.frame.height == frame.height;
        });
        if (same != tallies.end())
            ++same->count;
        else
            tallies.push_back({{entry, frame}, 1});
    }
    if (tallies.empty())
        return std::nullopt;
    const Tally* best = &tallies.front();
    for (const auto& tally : tallies)
        if (tally.count > best->count)
            best = &tally;
    return best->target;
}

const WindowInfo& windowOf(const MatchedPair& pair) {
    return pair.windowInfo;
}
const WindowInfo& windowOf(const PlannedMove& move) {
    return *move.window;
}

// An extra window, the entry made for it and where it goes.
struct Overflow {
    SavedLayoutEntry entry;
    const WindowInfo* window;
    Rect target;
};

// The windows of an application with more windows than usable saved entries that `matched` left
// unpaired, each sent to where most of that application's entries go.
template <typename Pair>
std::vector<Overflow> overflowFor(const EntryGroups& entryGroups, const WindowGroups& windowGroups,
                                  const DisplayRemapping& remapping, const std::vector<Pair>& matched) {
    std::vector<Overflow> pairs;
    for (const auto& [bundle, group] : entryGroups) {
        auto found = windowGroups.find(bundle);
        if (found == windowGroups.end() || group.size() >= found->second.size())
            continue;
        auto target = dominantTarget(group, remapping);
        if (!target)
            continue;

        std::set<std::int64_t> pairedWindowIDs;
        for (const auto& pair : matched)
            if (windowOf(pair).bundleIdentifier == bundle)
                pairedWindowIDs.insert(windowOf(pair).id);

        for (const WindowInfo* window : found->second) {
            if (pairedWindowIDs.contains(window->id))
                continue;
            SavedLayoutEntry entry;
            entry.id = Uuid::random();
            entry.bundleIdentifier = window->bundleIdentifier;
            entry.appName = window->appName;
            entry.windowTitle = window->title;
            entry.displayIdentifier = target->entry->displayIdentifier;
            entry.frame = target->entry->frame;
            pairs.push_back({std::move(entry), window, target->frame});
        }
    }
    return pairs;
}

} // namespace

RestoreMoves RestoreMatcher::moves(const SavedLayout& layout, const std::vector<WindowInfo>& windows,
                                   const std::vector<DisplaySnapshot>& displays, bool withOverflow) const {
    const DisplayRemapping remapping = makeDisplayRemapping(layout, displays);
    const EntryList entries = usableEntries(layout, coordinateSanityLimit_);
    RestoreMoves moves;
    switch (layout.kind) {
    case SavedLayoutKind::generic:
        moves.pairs = matchGeneric(entries, windows, genericDistanceThreshold_, remapping);
        break;
    case SavedLayoutKind::appSpecific: {
        const EntryGroups entryGroups = entriesByApplication(entries);
        const WindowGroups windowGroups = windowsByApplication(windows);
        moves.pairs =
            matchAppSpecific(entryGroups, windowGroups, std::min(entries.size(), windows.size()), remapping);
        if (!withOverflow)
            break;
        std::vector<Overflow> extra = overflowFor(entryGroups, windowGroups, remapping, moves.pairs);
        // Filled before any move names one of them: the list does not grow under them.
        moves.madeEntries.reserve(extra.size());
        for (Overflow& overflow : extra)
            moves.madeEntries.push_back(std::move(overflow.entry));
        moves.overflow.reserve(extra.size());
        for (std::size_t k = 0; k < extra.size(); ++k)
            moves.overflow.push_back({&moves.madeEntries[k], extra[k].window, extra[k].target});
        break;
    }
    }
    return moves;
}

RestorePlan RestoreMatcher::plan(const SavedLayout& layout, const std::vector<WindowInfo>& windows,
                                 const std::vector<DisplaySnapshot>& displays, bool withOverflow) const {
    RestoreMoves moves = this->moves(layout, windows, displays, withOverflow);
    RestorePlan plan;
    plan.pairs.reserve(moves.pairs.size()); // a pair is large to move
    for (const PlannedMove& move : moves.pairs)
        addPair(plan.pairs, *move.entry, *move.window, move.target);
    plan.overflow.reserve(moves.overflow.size());
    for (std::size_t k = 0; k < moves.overflow.size(); ++k)
        addPair(plan.overflow, std::move(moves.madeEntries[k]), *moves.overflow[k].window,
                moves.overflow[k].target);
    return plan;
}

std::vector<MatchedPair> RestoreMatcher::match(const SavedLayout& layout,
                                               const std::vector<WindowInfo>& windows,
                                               const std::vector<DisplaySnapshot>& displays) const {
    return plan(layout, windows, displays, false).pairs;
}

std::vector<MatchedPair> RestoreMatcher::overflowPairs(const SavedLayout& layout,
                                                       const std::vector<WindowInfo>& windows,
                                                       const std::vector<DisplaySnapshot>& displays,
                                                       const std::vector<MatchedPair>& matched) const {
    if (layout.kind != SavedLayoutKind::appSpecific)
        return {};
    const DisplayRemapping remapping = makeDisplayRemapping(layout, displays);
    std::vector<Overflow> extra =
        overflowFor(entriesByApplication(usableEntries(layout, coordinateSanityLimit_)),
                    windowsByApplication(windows), remapping, matched);
    std::vector<MatchedPair> pairs;
    pairs.reserve(extra.size());
    for (Overflow& overflow : extra)
        addPair(pairs, std::move(overflow.entry), *overflow.window, overflow.target);
    return pairs;
}

} // namespace virelo
