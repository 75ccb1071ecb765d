#include "Virelo/engine/RestoreMatcher.h"

#include "Virelo/foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <random>

namespace virelo {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

SavedLayoutEntry entry(std::optional<std::string> bundle, SavedLayoutFrame frame,
                       std::optional<std::string> title = std::nullopt,
                       std::optional<std::int64_t> slot = std::nullopt,
                       std::optional<std::string> appName = std::nullopt) {
    SavedLayoutEntry out;
    out.id = Uuid::random();
    out.bundleIdentifier = std::move(bundle);
    out.appName = std::move(appName);
    out.windowTitle = std::move(title);
    out.frame = frame;
    out.slotIndex = slot;
    return out;
}

WindowInfo window(std::int64_t id, std::optional<std::string> bundle, Rect frame, std::string title = "",
                  std::string appName = "App") {
    return {.id = id,
            .appName = std::move(appName),
            .bundleIdentifier = std::move(bundle),
            .ownerPID = 100,
            .title = std::move(title),
            .frame = frame,
            .isOnScreen = true};
}

SavedLayout layout(SavedLayoutKind kind, std::vector<SavedLayoutEntry> entries) {
    SavedLayout out;
    out.id = Uuid::random();
    out.name = "Desk";
    out.kind = kind;
    out.entries = std::move(entries);
    out.savedDisplays = std::vector<SavedDisplay>{{"10-20-30", {0, 0, 1600, 1000}, false}};
    return out;
}

// Which window each pair got, by entry position in the layout, in result order.
std::vector<std::pair<std::size_t, std::int64_t>> pairing(const SavedLayout& saved,
                                                          const std::vector<MatchedPair>& pairs) {
    std::vector<std::pair<std::size_t, std::int64_t>> out;
    for (const auto& pair : pairs) {
        std::size_t position = 0;
        while (position < saved.entries.size() && saved.entries[position].id != pair.savedEntry.id)
            ++position;
        out.emplace_back(position, pair.windowInfo.id);
    }
    return out;
}

using Pairing = std::vector<std::pair<std::size_t, std::int64_t>>;

// One display of 1600 by 1000 whose stable identifier the saved display of `layout` carries.
class RestoreMatcherTest : public ::testing::Test {
protected:
    std::vector<DisplaySnapshot> displays{{.stableID = "10-20-30",
                                           .normalizedFrame = {0, 0, 1, 1},
                                           .scaleBucket = 1,
                                           .pixelSizeBucket = "1600x1000",
                                           .isInternal = false,
                                           .visibleFrame = {0, 0, 1600, 1000}}};
    RestoreMatcher matcher;
};

TEST_F(RestoreMatcherTest, UsesOnlyEntriesWithSaneFinitePositiveFrames) {
    struct Case {
        const char* what;
        SavedLayoutFrame frame;
        bool used;
    };
    const Case cases[] = {
        {"ordinary", {100, 100, 400, 300}, true},
        {"NaN x", {nan, 100, 400, 300}, false},
        {"infinite y", {100, inf, 400, 300}, false},
        {"infinite width", {100, 100, -inf, 300}, false},
        {"NaN height", {100, 100, 400, nan}, false},
        {"zero width", {100, 100, 0, 300}, false},
        {"negative height", {100, 100, 400, -1}, false},
        {"x exactly 20000", {20000, 100, 400, 300}, true},
        {"x exactly -20000", {-20000, 100, 400, 300}, true},
        {"x above 20000", {20000.01, 100, 400, 300}, false},
        {"y below -20000", {100, -20001, 400, 300}, false},
        {"width exactly 20000", {100, 100, 20000, 300}, true},
        {"width above 20000", {100, 100, 20000.5, 300}, false},
        {"height above 20000", {100, 100, 400, 20001}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rect onTop{c.frame.x, c.frame.y, c.frame.width, c.frame.height};
        auto generic = layout(SavedLayoutKind::generic, {entry("org.a", c.frame)});
        EXPECT_EQ(matcher.match(generic, {window(1, "org.a", onTop)}, displays).size(), c.used ? 1u : 0u);

        auto appSpecific = layout(SavedLayoutKind::appSpecific, {entry("org.a", c.frame)});
        EXPECT_EQ(matcher.match(appSpecific, {window(1, "org.a", onTop)}, displays).size(), c.used ? 1u : 0u);
        // An unusable entry does not count against the windows of its application either.
        appSpecific.entries.push_back(entry("org.a", {0, 0, 400, 300}));
        auto overflow = matcher.overflowPairs(
            appSpecific, {window(1, "org.a", onTop), window(2, "org.a", {0, 0, 400, 300})}, displays, {});
        EXPECT_EQ(overflow.size(), c.used ? 0u : 2u);
    }
}

TEST_F(RestoreMatcherTest, GenericPairsWithinTheDistanceThresholdInclusive) {
    struct Case {
        double dx, dy;
        bool pairs;
    };
    for (auto c :
         {Case{300, 400, true}, Case{500, 0, true}, Case{500.01, 0, false}, Case{0, -500.01, false}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        auto saved = layout(SavedLayoutKind::generic, {entry(std::nullopt, {1000, 1000, 400, 300})});
        // A different size moves the centre, which is what is measured.
        Rect moved{1000 + c.dx - 50, 1000 + c.dy - 25, 500, 350};
        EXPECT_EQ(matcher.match(saved, {window(1, "org.a", moved)}, displays).size(), c.pairs ? 1u : 0u);
    }
}

TEST_F(RestoreMatcherTest, GenericEntriesNeedTheirApplicationOpenButMayTakeAnyWindow) {
    auto saved = layout(SavedLayoutKind::generic, {
                                                      entry(std::nullopt, {0, 0, 400, 300}),   // any window
                                                      entry("org.closed", {800, 0, 400, 300}), // never
                                                      entry("org.a", {0, 600, 400, 300}),      // nearest
                                                  });
    auto pairs =
        matcher.match(saved,
                      {window(1, "org.b", {10, 0, 400, 300}), window(2, "org.b", {800, 0, 400, 300}),
                       window(3, "org.b", {0, 620, 400, 300}), window(4, "org.a", {1200, 700, 400, 300})},
                      displays);
    EXPECT_EQ(pairing(saved, pairs), (Pairing{{0, 1}, {2, 3}}));
}

TEST_F(RestoreMatcherTest, GenericPairsNearestFirstAndTiesGoToTheEarlierEntry) {
    auto saved = layout(SavedLayoutKind::generic, {
                                                      entry(std::nullopt, {0, 0, 400, 300}),
                                                      entry(std::nullopt, {200, 0, 400, 300}),
                                                      entry(std::nullopt, {1000, 600, 400, 300}),
                                                  });
    // Window 5 lies halfway between the first two entries; window 6 is 40 points from the third.
    auto pairs = matcher.match(saved,
                               {window(5, std::nullopt, {100, 0, 400, 300}),
                                window(6, std::nullopt, {1040, 600, 400, 300}),
                                window(7, std::nullopt, {200, 300, 400, 300})},
                               displays);
    EXPECT_EQ(pairing(saved, pairs), (Pairing{{2, 6}, {0, 5}, {1, 7}}));
}

TEST_F(RestoreMatcherTest, GenericTieBetweenWindowsGoesToTheEarlierInTheWindowList) {
    auto saved = layout(SavedLayoutKind::generic, {entry(std::nullopt, {500, 500, 400, 300})});
    // 100 points to either side; the window list is not in window-number order.
    auto pairs = matcher.match(
        saved, {window(8, std::nullopt, {600, 500, 400, 300}), window(3, std::nullopt, {400, 500, 400, 300})},
        displays);
    EXPECT_EQ(pairing(saved, pairs), (Pairing{{0, 8}}));
}

TEST_F(RestoreMatcherTest, TargetIsTheEntryTranslatedOntoTheCurrentDisplays) {
    auto placed = entry("org.a", {5000, 5000, 400, 300});
    placed.displayIdentifier = "10-20-30";
    placed.normalizedFrame = SavedLayoutFrame{0.25, 0.5, 0.5, 0.25};
    auto unplaced = entry("org.a", {40, 40, 400, 300});
    for (auto kind : allSavedLayoutKinds) {
        SCOPED_TRACE(rawValue(kind));
        auto saved = layout(kind, {placed, unplaced});
        // The generic distance reads the saved frame, not the translated one.
        auto pairs = matcher.match(
            saved, {window(1, "org.a", {5000, 5000, 400, 300}), window(2, "org.a", {40, 40, 400, 300})},
            displays);
        ASSERT_EQ(pairs.size(), 2u);
        for (const auto& pair : pairs) {
            if (pair.savedEntry.id == placed.id)
                EXPECT_EQ(pair.translatedFrame, (Rect{400, 500, 800, 250}));
            else
                EXPECT_EQ(pair.translatedFrame, (Rect{40, 40, 400, 300}));
        }
    }
}

TEST_F(RestoreMatcherTest, AppSpecificPairsOnlyWithinAnApplication) {
    auto saved = layout(SavedLayoutKind::appSpecific, {
                                                          entry(std::nullopt, {0, 0, 400, 300}),
                                                          entry("org.closed", {0, 0, 400, 300}),
                                                          entry("org.a", {900, 0, 400, 300}),
                                                      });
    auto pairs = matcher.match(saved,
                               {window(1, std::nullopt, {0, 0, 400, 300}),
                                window(2, "org.b", {0, 0, 400, 300}), window(3, "org.a", {0, 600, 400, 300})},
                               displays);
    EXPECT_EQ(pairing(saved, pairs), (Pairing{{2, 3}}));
    EXPECT_TRUE(matcher.match(saved, {window(1, std::nullopt, {0, 0, 400, 300})}, displays).empty());
}

// One entry and two windows of its application: which one it takes shows which cost terms apply.
// Window 2 is at position 1, so against an entry of slot 0 it carries 25 for the slot.
TEST_F(RestoreMatcherTest, AppSpecificCostWeighsFrameTitleApplicationNameAndSlot) {
    struct Case {
        const char* what;
        SavedLayoutEntry saved;
        WindowInfo first, second; // window numbers 1 and 2
        std::int64_t chosen;
    };
    const SavedLayoutFrame at{100, 100, 400, 300};
    const Case cases[] = {
        {"titles equal after trimming and folding case and accents",
         entry("org.a", at, "  Caf\u00E9 Notes\n"), window(1, "org.a", {3100, 100, 400, 300}, "CAFE notes"),
         window(2, "org.a", {100, 100, 400, 300}, "Other"), 1},
        {"a differing title adds 500", entry("org.a", at, "Report"),
         window(1, "org.a", {10500, 100, 400, 300}, "report"),
         window(2, "org.a", {100, 100, 400, 300}, "Draft"), 1},
        {"a saved title longer than a window title is read compares by the part that is read",
         entry("org.a", at, std::string(300000, 'x') + " end"),
         window(1, "org.a", {3100, 100, 400, 300}, std::string(text::titleByteLimit, 'x')),
         window(2, "org.a", {100, 100, 400, 300}, "Other"), 1},
        {"a blank saved title adds no title term", entry("org.a", at, "   "),
         window(1, "org.a", {110, 100, 400, 300}, "Title"), window(2, "org.a", {120, 100, 400, 300}, ""), 1},
        {"another application name adds 100", entry("org.a", at, std::nullopt, 0, "Editor"),
         window(1, "org.a", {100, 100, 400, 300}, "", "Editor Beta"),
         window(2, "org.a", {100, 100, 400, 300 + 74}, "", "Editor"), 2},
        {"names are compared exactly", entry("org.a", at, std::nullopt, 0, "Editor"),
         window(1, "org.a", {100, 100, 400, 300}, "", "editor"),
         window(2, "org.a", {100, 100, 400, 300 + 74}, "", "Editor"), 2},
        {"an empty saved name adds nothing", entry("org.a", at, std::nullopt, 0, ""),
         window(1, "org.a", {100, 100, 400, 300}, "", "Other"),
         window(2, "org.a", {100, 100, 400, 300 + 74}, "", ""), 1},
        {"slot 1 costs 25 at position 0", entry("org.a", at, std::nullopt, 1),
         window(1, "org.a", {100, 100, 400, 300}), window(2, "org.a", {124, 100, 400, 300}), 2},
        {"a frame 26 points off costs more than the slot term", entry("org.a", at, std::nullopt, 1),
         window(1, "org.a", {100, 100, 400, 300}), window(2, "org.a", {126, 100, 400, 300}), 1},
        {"y, width and height count alike", entry("org.a", at), window(1, "org.a", {100, 110, 410, 310}),
         window(2, "org.a", {100, 100, 400, 300}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto saved = layout(SavedLayoutKind::appSpecific, {c.saved});
        auto pairs = matcher.match(saved, {c.second, c.first}, displays);
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].windowInfo.id, c.chosen);
    }
}

TEST_F(RestoreMatcherTest, AppSpecificSlotTermCountsFromTheWindowPositionInItsApplication) {
    // Windows sorted by number: 3 at position 0, 7 at position 1, 9 at position 2. An absent slot is
    // slot 0, so position 2 costs 50: it wins against a frame 51 points off and loses against 49.
    for (auto [offset, chosen] : {std::pair{51.0, 9}, std::pair{49.0, 3}}) {
        for (auto slot : {std::optional<std::int64_t>{}, std::optional<std::int64_t>{0}}) {
            SCOPED_TRACE(::testing::Message() << offset << (slot ? " slot 0" : " no slot"));
            auto saved =
                layout(SavedLayoutKind::appSpecific, {entry("org.a", {100, 100, 400, 300}, {}, slot)});
            auto pairs = matcher.match(saved,
                                       {window(9, "org.a", {100, 100, 400, 300}),
                                        window(7, "org.a", {900, 900, 400, 300}),
                                        window(3, "org.a", {100 + offset, 100, 400, 300})},
                                       displays);
            ASSERT_EQ(pairs.size(), 1u);
            EXPECT_EQ(pairs[0].windowInfo.id, chosen);
        }
    }
}

TEST_F(RestoreMatcherTest, AppSpecificEntryWithoutSlotSortsAsSlotZero) {
    // Equal costs: the entry placed first by the slot sort takes the one window. Without a slot the
    // second entry sorts as slot 0, after the first in layout order.
    auto saved = layout(SavedLayoutKind::appSpecific,
                        {entry("org.a", {100, 100, 400, 300}, {}, 0), entry("org.a", {100, 100, 400, 300})});
    auto pairs = matcher.match(saved, {window(1, "org.a", {100, 100, 400, 300})}, displays);
    EXPECT_EQ(pairing(saved, pairs), (Pairing{{0, 1}}));
}

TEST_F(RestoreMatcherTest, AppSpecificTiesGoToTheLowerEntryThenWindowAndComeOutByEntry) {
    // Sorted by slot, the entries are: 2 (slot 0), 0 and 3 (slot 1, layout order), 1 (slot 5).
    auto saved = layout(SavedLayoutKind::appSpecific, {
                                                          entry("org.a", {100, 100, 400, 300}, {}, 1),
                                                          entry("org.a", {900, 500, 400, 300}, "Inbox", 5),
                                                          entry("org.a", {100, 100, 400, 300}, {}, 0),
                                                          entry("org.a", {100, 100, 400, 300}, {}, 1),
                                                      });
    // Windows 4 and 8 are alike; window 6 sits on entry 1 with its title, at position 1 of 3.
    auto pairs = matcher.match(saved,
                               {window(8, "org.a", {100, 100, 400, 300}),
                                window(6, "org.a", {900, 500, 400, 300}, "inbox"),
                                window(4, "org.a", {100, 100, 400, 300})},
                               displays);
    // Entry 1 is assigned first (its title), then entry 2 takes window 4 at cost 0; entries 0 and 3
    // tie for window 8 at 25 and entry 0 comes first. Entry 3 is left over.
    EXPECT_EQ(pairing(saved, pairs), (Pairing{{2, 4}, {0, 8}, {1, 6}}));
}

TEST_F(RestoreMatcherTest, AppSpecificVisitsApplicationsInBundleIdentifierOrder) {
    auto saved = layout(SavedLayoutKind::appSpecific, {
                                                          entry("org.c", {0, 0, 400, 300}),
                                                          entry("org.a", {0, 0, 400, 300}),
                                                          entry("org.b", {0, 0, 400, 300}),
                                                      });
    auto pairs = matcher.match(saved,
                               {window(1, "org.b", {0, 0, 400, 300}), window(2, "org.c", {0, 0, 400, 300}),
                                window(3, "org.a", {0, 0, 400, 300})},
                               displays);
    EXPECT_EQ(pairing(saved, pairs), (Pairing{{1, 3}, {2, 1}, {0, 2}}));
}

TEST_F(RestoreMatcherTest, AppSpecificWindowWithUnreadableFrameStillTakesPartLast) {
    auto saved = layout(SavedLayoutKind::appSpecific, {entry("org.a", {0, 0, 400, 300})});
    auto broken = window(1, "org.a", {nan, 0, 400, 300});
    EXPECT_EQ(
        matcher.match(saved, {broken, window(2, "org.a", {5000, 0, 400, 300})}, displays)[0].windowInfo.id,
        2);
    EXPECT_EQ(matcher.match(saved, {broken}, displays).size(), 1u);
}

// The app-specific pairing of one application by its definition: entries in slot order (an absent
// slot as 0), windows by number, every pair costed, a stable sort by cost (NaN last), cheapest first.
Pairing cheapestFirstOverAllPairs(const SavedLayout& saved, std::vector<WindowInfo> windows) {
    std::vector<std::size_t> entries(saved.entries.size());
    std::iota(entries.begin(), entries.end(), 0);
    std::stable_sort(entries.begin(), entries.end(), [&](std::size_t a, std::size_t b) {
        return saved.entries[a].slotIndex.value_or(0) < saved.entries[b].slotIndex.value_or(0);
    });
    std::stable_sort(windows.begin(), windows.end(),
                     [](const WindowInfo& a, const WindowInfo& b) { return a.id < b.id; });
    struct Candidate {
        double cost;
        std::size_t entry, window; // positions in the two orders above
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = 0; j < windows.size(); ++j) {
            const SavedLayoutEntry& e = saved.entries[entries[i]];
            const Rect& w = windows[j].frame;
            double cost = std::abs(e.frame.x - w.x) + std::abs(e.frame.y - w.y) +
                          std::abs(e.frame.width - w.width) + std::abs(e.frame.height - w.height);
            std::string key = text::comparisonKey(e.windowTitle.value_or(""));
            if (!key.empty())
                cost += key == text::comparisonKey(windows[j].title) ? -10000 : 500;
            if (e.appName && !e.appName->empty() && *e.appName != windows[j].appName)
                cost += 100;
            cost += 25 * std::abs(double(e.slotIndex.value_or(0)) - double(j));
            candidates.push_back({std::isnan(cost) ? inf : cost, i, j});
        }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    std::vector<bool> entryUsed(entries.size()), windowUsed(windows.size());
    std::vector<std::pair<std::size_t, std::size_t>> picks;
    for (const auto& c : candidates)
        if (!entryUsed[c.entry] && !windowUsed[c.window]) {
            entryUsed[c.entry] = windowUsed[c.window] = true;
            picks.emplace_back(c.entry, c.window);
        }
    std::sort(picks.begin(), picks.end());
    Pairing out;
    for (auto [i, j] : picks)
        out.emplace_back(entries[i], windows[j].id);
    return out;
}

// Random layouts of one application, more or fewer entries than windows, against the definition.
// The few distinct values make costs tie often, and a title that agrees can cost exactly 0 or more
// (frames 10000 or more apart), which puts such a pair behind untitled pairs at 0.
TEST_F(RestoreMatcherTest, AppSpecificPairsAsTheCheapestFirstPassOverAllPairs) {
    std::mt19937 random(20261220);
    auto pick = [&](const auto& values) {
        return values[std::uniform_int_distribution<std::size_t>(0, std::size(values) - 1)(random)];
    };
    const std::string titles[] = {"", "  ", "Notes", "notes ", "Caf\u00E9", "CAFE"};
    const std::optional<std::string> names[] = {std::nullopt, "", "App", "Other"};
    const std::optional<std::int64_t> slots[] = {std::nullopt, 0, 1, 2};
    const double xs[] = {0, 25, 10000}, heights[] = {100, 125}, unreadable[] = {nan, inf, -inf};
    const double steps[] = {0, 25, 9975, 10000, -10000}; // x stays within the usable 20000
    for (int round = 0; round < 3000; ++round) {
        std::vector<WindowInfo> windows;
        for (int n = std::uniform_int_distribution(0, 5)(random); n > 0; --n) {
            Rect frame{pick(xs), 0, 100, pick(heights)};
            if (random() % 10 == 0)
                (random() % 2 ? frame.x : frame.height) = pick(unreadable);
            std::string title = pick(titles);
            windows.push_back(window(100 - 7 * n, "org.a", frame, title, random() % 2 ? "App" : "Other"));
        }
        std::vector<SavedLayoutEntry> entries;
        for (int n = std::uniform_int_distribution(0, 5)(random); n > 0; --n) {
            SavedLayoutFrame frame{pick(xs), 0, 100, pick(heights)};
            std::optional<std::string> title = pick(titles);
            std::optional<std::int64_t> slot = pick(slots);
            // Mostly saved from a window: on it and untitled, or with its title and up to 10000 away.
            // The windows are made in the order of their numbers: the index is the position.
            if (std::size_t kind = random() % 3; !windows.empty() && kind < 2) {
                bool onIt = kind == 0;
                std::size_t from = random() % windows.size();
                const Rect& at = windows[from].frame;
                if (std::isfinite(at.x) && std::isfinite(at.height))
                    frame = {at.x + (onIt ? 0 : pick(steps)), 0, 100, at.height};
                title = onIt ? std::nullopt : std::optional(windows[from].title);
                if (random() % 4)
                    slot = static_cast<std::int64_t>(from);
            }
            entries.push_back(entry("org.a", frame, title, slot, pick(names)));
        }
        std::shuffle(windows.begin(), windows.end(), random);
        SCOPED_TRACE(::testing::Message() << "round " << round);
        auto saved = layout(SavedLayoutKind::appSpecific, std::move(entries));
        EXPECT_EQ(pairing(saved, matcher.match(saved, windows, displays)),
                  cheapestFirstOverAllPairs(saved, windows));
    }
}

TEST_F(RestoreMatcherTest, OverflowSendsExtraWindowsToTheMostFrequentTranslatedFrame) {
    // Entries 1 and 2 translate to the same frame from different saved frames; entry 0 is alone.
    auto lone = entry("org.a", {0, 0, 400, 300});
    auto left = entry("org.a", {30, 30, 700, 500}, "Left");
    left.displayIdentifier = "10-20-30";
    left.normalizedFrame = SavedLayoutFrame{0, 0, 0.5, 1};
    auto leftAgain = entry("org.a", {60, 60, 650, 520}, "Left too");
    leftAgain.displayIdentifier = "gone";
    leftAgain.normalizedFrame = SavedLayoutFrame{0, 0, 0.5, 1};
    auto saved = layout(SavedLayoutKind::appSpecific, {lone, left, leftAgain});

    std::vector<WindowInfo> windows;
    for (std::int64_t id : {50, 20, 40, 10, 30})
        windows.push_back(window(id, "org.a", {0, 0, 400, 300}, "w" + std::to_string(id), "Editor"));
    windows.push_back(window(60, "org.b", {0, 0, 400, 300}));
    std::vector<MatchedPair> matched{{lone, windows[1], {}}, {left, windows[4], {}}};

    auto overflow = matcher.overflowPairs(saved, windows, displays, matched);
    ASSERT_EQ(overflow.size(), 3u);
    std::vector<std::int64_t> ids;
    for (const auto& pair : overflow) {
        ids.push_back(pair.windowInfo.id);
        EXPECT_EQ(pair.translatedFrame, (Rect{0, 0, 800, 1000}));
        const SavedLayoutEntry& made = pair.savedEntry;
        EXPECT_EQ(made.bundleIdentifier, "org.a");
        EXPECT_EQ(made.appName, "Editor");
        EXPECT_EQ(made.windowTitle, "w" + std::to_string(pair.windowInfo.id));
        EXPECT_EQ(made.displayIdentifier, "10-20-30");
        EXPECT_EQ(made.frame, left.frame);
        EXPECT_EQ(made.windowRole, std::nullopt);
        EXPECT_EQ(made.windowSubrole, std::nullopt);
        EXPECT_EQ(made.normalizedFrame, std::nullopt);
        EXPECT_EQ(made.slotIndex, std::nullopt);
        EXPECT_NE(made.id, lone.id);
    }
    EXPECT_EQ(ids, (std::vector<std::int64_t>{10, 40, 50}));
    EXPECT_NE(matcher.overflowPairs(saved, windows, displays, matched)[0].savedEntry.id,
              overflow[0].savedEntry.id);
}

TEST_F(RestoreMatcherTest, OverflowTieGoesToTheFrameSeenFirst) {
    auto saved = layout(SavedLayoutKind::appSpecific,
                        {entry("org.a", {500, 0, 400, 300}), entry("org.a", {0, 0, 400, 300})});
    std::vector<WindowInfo> windows;
    for (std::int64_t id = 1; id <= 4; ++id)
        windows.push_back(window(id, "org.a", {0, 0, 400, 300}));
    auto matched = matcher.match(saved, windows, displays);
    auto overflow = matcher.overflowPairs(saved, windows, displays, matched);
    ASSERT_EQ(overflow.size(), 2u);
    for (const auto& pair : overflow)
        EXPECT_EQ(pair.translatedFrame, (Rect{500, 0, 400, 300}));
}

TEST_F(RestoreMatcherTest, NoOverflowForGenericLayoutsOrApplicationsWithoutExtraWindows) {
    std::vector<WindowInfo> three{window(1, "org.a", {0, 0, 400, 300}), window(2, "org.a", {0, 0, 400, 300}),
                                  window(3, "org.a", {0, 0, 400, 300})};
    auto twoEntries = std::vector{entry("org.a", {0, 0, 400, 300}), entry("org.a", {0, 0, 400, 300})};
    EXPECT_TRUE(
        matcher.overflowPairs(layout(SavedLayoutKind::generic, twoEntries), three, displays, {}).empty());

    auto threeEntries = twoEntries;
    threeEntries.push_back(entry("org.a", {0, 0, 400, 300}));
    threeEntries.push_back(entry("org.b", {0, 0, 400, 300}));
    EXPECT_TRUE(matcher.overflowPairs(layout(SavedLayoutKind::appSpecific, threeEntries), three, displays, {})
                    .empty());
    EXPECT_EQ(
        matcher.overflowPairs(layout(SavedLayoutKind::appSpecific, twoEntries), three, displays, {}).size(),
        3u);
}

TEST_F(RestoreMatcherTest, APlanHoldsThePairsAndTheirOverflowOnlyWhenAsked) {
    auto saved = layout(SavedLayoutKind::appSpecific,
                        {entry("org.a", {500, 0, 400, 300}), entry("org.a", {0, 0, 400, 300})});
    std::vector<WindowInfo> windows;
    for (std::int64_t id = 1; id <= 4; ++id)
        windows.push_back(window(id, "org.a", {0, 0, 400, 300}));
    const auto matched = matcher.match(saved, windows, displays);
    const auto overflow = matcher.overflowPairs(saved, windows, displays, matched);
    auto targets = [](const std::vector<MatchedPair>& pairs) {
        std::vector<std::pair<std::int64_t, Rect>> out;
        for (const auto& pair : pairs)
            out.emplace_back(pair.windowInfo.id, pair.translatedFrame);
        return out;
    };

    const RestorePlan plan = matcher.plan(saved, windows, displays, true);
    EXPECT_EQ(plan.pairs, matched);
    EXPECT_EQ(targets(plan.overflow), targets(overflow));
    EXPECT_EQ(targets(plan.overflow).size(), 2u);
    EXPECT_TRUE(matcher.plan(saved, windows, displays, false).overflow.empty());

    // Pairing takes the entries by slot, the overflow by layout order: its tie still goes to the
    // frame saved first.
    auto bySlot = layout(SavedLayoutKind::appSpecific, {entry("org.a", {500, 0, 400, 300}, std::nullopt, 1),
                                                        entry("org.a", {0, 0, 400, 300}, std::nullopt, 0)});
    const RestorePlan slotted = matcher.plan(bySlot, windows, displays, true);
    EXPECT_EQ(targets(slotted.overflow),
              targets(matcher.overflowPairs(bySlot, windows, displays, slotted.pairs)));
    ASSERT_EQ(slotted.overflow.size(), 2u);
    for (const auto& pair : slotted.overflow)
        EXPECT_EQ(pair.translatedFrame, (Rect{500, 0, 400, 300}));
}

// The moves of a restore are the plan's pairs by reference: into the layout and the window list
// given, and into the plan's own entries for the extra windows, which a move of the plan keeps.
TEST_F(RestoreMatcherTest, MovesNameWhatThePlanPairsWhereItIs) {
    const auto saved = layout(SavedLayoutKind::appSpecific,
                              {entry("org.a", {500, 0, 400, 300}, "One"), entry("org.a", {0, 0, 400, 300})});
    std::vector<WindowInfo> windows;
    for (std::int64_t id = 1; id <= 4; ++id)
        windows.push_back(window(id, "org.a", {0, 0, 400, 300}, "w" + std::to_string(id)));
    const RestorePlan plan = matcher.plan(saved, windows, displays, true);
    RestoreMoves moves = matcher.moves(saved, windows, displays, true);

    ASSERT_EQ(moves.pairs.size(), plan.pairs.size());
    for (std::size_t k = 0; k < plan.pairs.size(); ++k) {
        const auto& move = moves.pairs[k];
        EXPECT_TRUE(move.entry >= saved.entries.data() &&
                    move.entry < saved.entries.data() + saved.entries.size());
        EXPECT_TRUE(move.window >= windows.data() && move.window < windows.data() + windows.size());
        EXPECT_EQ(*move.entry, plan.pairs[k].savedEntry);
        EXPECT_EQ(*move.window, plan.pairs[k].windowInfo);
        EXPECT_EQ(move.target, plan.pairs[k].translatedFrame);
    }

    const RestoreMoves kept = std::move(moves);
    ASSERT_EQ(kept.overflow.size(), plan.overflow.size());
    ASSERT_EQ(kept.madeEntries.size(), plan.overflow.size());
    for (std::size_t k = 0; k < plan.overflow.size(); ++k) {
        const auto& move = kept.overflow[k];
        EXPECT_EQ(move.entry, &kept.madeEntries[k]);
        SavedLayoutEntry made = *move.entry;
        made.id = plan.overflow[k].savedEntry.id; // each plan makes fresh ones
        EXPECT_EQ(made, plan.overflow[k].savedEntry);
        EXPECT_EQ(*move.window, plan.overflow[k].windowInfo);
        EXPECT_EQ(move.target, plan.overflow[k].translatedFrame);
    }
}

} // namespace
} // namespace virelo
