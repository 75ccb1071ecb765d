#include "Virelo/engine/DisplayRemapper.h"

#include "Virelo/engine/WindowPlacementTranslator.h"

#include <gtest/gtest.h>

using namespace virelo;

namespace {

DisplayPlacementInput current(std::optional<std::string> stableID, std::string fallbackID,
                              Rect visibleFrame) {
    return {std::move(stableID), std::move(fallbackID), visibleFrame};
}

SavedDisplay saved(std::string identifier, SavedLayoutFrame visibleFrame) {
    return {std::move(identifier), visibleFrame, false};
}

// A laptop screen and a larger external display beside it.
class DisplayRemapperTest : public ::testing::Test {
protected:
    DisplayPlacementInput laptop = current("1-1-1", "internal-fb", {0, 0, 1920, 1080});
    DisplayPlacementInput monitor = current(std::nullopt, "external-fb", {1920, 0, 2560, 2048});
    std::vector<DisplayPlacementInput> displays{laptop, monitor};
    DisplayRemapper remapper;

    std::string mapped(const DisplayRemapping& remapping, const std::string& savedIdentifier) {
        auto* input = remapping.lookup(savedIdentifier);
        return input ? input->identifier() : "<none>";
    }
};

} // namespace

TEST_F(DisplayRemapperTest, EqualIdentifiersMapOneToOneWithoutScoring) {
    // Geometry alone would swap them: each saved frame sits exactly where the other display is now.
    std::vector<SavedDisplay> layout{saved("1-1-1", {1920, 0, 2560, 2048}),
                                     saved("external-fb", {0, 0, 1920, 1080})};
    auto remapping = remapper.remap(layout, displays);
    EXPECT_TRUE(remapping.isExact);
    EXPECT_EQ(remapping.perSaved,
              (std::map<std::string, DisplayPlacementInput>{{"1-1-1", laptop}, {"external-fb", monitor}}));
    EXPECT_EQ(remapping.fallbackTarget, monitor);
}

TEST_F(DisplayRemapperTest, ASavedFallbackIdentifierMatchesTheCurrentFallbackIdentifier) {
    // The laptop was saved before it had a stable identifier.
    std::vector<SavedDisplay> layout{saved("internal-fb", {1920, 0, 2560, 2048})};
    auto remapping = remapper.remap(layout, displays);
    EXPECT_TRUE(remapping.isExact);
    EXPECT_EQ(mapped(remapping, "internal-fb"), "1-1-1");

    // A fallback identifier that changed goes to the geometric pass.
    std::vector<SavedDisplay> changed{saved("internal-old", {1920, 0, 2560, 2048})};
    remapping = remapper.remap(changed, displays);
    EXPECT_FALSE(remapping.isExact);
    EXPECT_EQ(mapped(remapping, "internal-old"), "external-fb");
}

TEST_F(DisplayRemapperTest, GeometryPrefersEqualAreaAtTheSameOrigin) {
    // 1920 × 1080 at the laptop's origin scores 1.0 there and at most 0.4 on the monitor, which is the
    // fallback target.
    std::vector<SavedDisplay> layout{saved("gone", {0, 0, 1920, 1080})};
    auto remapping = remapper.remap(layout, displays);
    EXPECT_FALSE(remapping.isExact);
    EXPECT_EQ(mapped(remapping, "gone"), "1-1-1");
    // Closer in area to the monitor, though not at its size.
    layout = {saved("gone", {1920, 0, 2560, 1440})};
    EXPECT_EQ(mapped(remapper.remap(layout, displays), "gone"), "external-fb");
    // Between two displays of equal area, the nearer origin wins.
    std::vector<DisplayPlacementInput> twins{laptop, current(std::nullopt, "twin-fb", {1920, 0, 1920, 1080})};
    layout = {saved("gone", {1900, 0, 1920, 1080})};
    EXPECT_EQ(mapped(remapper.remap(layout, twins), "gone"), "twin-fb");
}

// Where the windows of displays that share an identifier land: monitors without EDID all read
// 0-0-0, twins without serial share their model's identifier.
TEST(DisplayRemapperSharedIdentifiers, EachWindowLandsOnTheDisplayStandingWhereItsOwnStood) {
    struct Display {
        std::string identifier;
        Rect visibleFrame;
    };
    struct Case {
        const char* what;
        std::vector<Display> saved;
        std::vector<Rect> windows; // as captured on the saved displays
        std::vector<Display> current;
        std::vector<Rect> expected; // where each window is sent
        bool exact;
    };
    const Rect left{0, 0, 1920, 1200}, right{1920, 0, 1600, 900};
    const Rect top{0, 0, 1920, 1080}, bottom{0, 1080, 1920, 1080};
    const Rect twinLeft{0, 0, 1920, 1080}, twinRight{1920, 0, 1920, 1080};
    const Case cases[] = {
        {"two outputs without EDID side by side, listed the other way round now",
         {{"0-0-0", left}, {"0-0-0", right}},
         {{101, 120, 484, 316}, {2004, 97, 400, 238}},
         {{"0-0-0", right}, {"0-0-0", left}},
         {{101, 120, 484, 316}, {2004, 97, 400, 238}},
         true},
        {"twins stacked vertically",
         {{"16-32-0", top}, {"16-32-0", bottom}},
         {{100, 1200, 800, 600}, {300, 200, 700, 500}},
         {{"16-32-0", bottom}, {"16-32-0", top}},
         {{100, 1200, 800, 600}, {300, 200, 700, 500}},
         true},
        {"stacked twins moved right by a laptop screen at their left: their places stay",
         {{"16-32-0", top}, {"16-32-0", bottom}},
         {{100, 1200, 800, 600}, {300, 200, 700, 500}},
         {{"16-32-0", {1440, 1080, 1920, 1080}},
          {"1-1-1", {0, 0, 1440, 900}},
          {"16-32-0", {1440, 0, 1920, 1080}}},
         {{1540, 1200, 800, 600}, {1740, 200, 700, 500}},
         true},
        {"twins, the right one unplugged: the left keeps its windows, the right's go to the fallback",
         {{"16-32-0", twinLeft}, {"16-32-0", twinRight}},
         {{100, 100, 800, 600}, {2020, 300, 960, 540}},
         {{"16-32-0", twinLeft}},
         {{100, 100, 800, 600}, {100, 300, 960, 540}},
         false},
        {"twins, the left one unplugged and the right one where it was",
         {{"16-32-0", twinLeft}, {"16-32-0", twinRight}},
         {{100, 100, 800, 600}, {2020, 300, 960, 540}},
         {{"16-32-0", twinRight}},
         {{2020, 100, 800, 600}, {2020, 300, 960, 540}},
         false},
    };
    const WindowPlacementNormalizer normalizer;
    const WindowPlacementTranslator translator;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SavedDisplay> savedDisplays;
        std::vector<DisplayPlacementInput> savedInputs, currentInputs;
        int n = 0;
        for (const auto& d : c.saved) {
            const Rect& v = d.visibleFrame;
            savedDisplays.push_back(saved(d.identifier, {v.x, v.y, v.width, v.height}));
            savedInputs.push_back(current(d.identifier, "saved-fb-" + std::to_string(n++), v));
        }
        for (const auto& d : c.current)
            currentInputs.push_back(
                current(d.identifier, "current-fb-" + std::to_string(n++), d.visibleFrame));
        const DisplayRemapping remapping = DisplayRemapper().remap(savedDisplays, currentInputs);
        EXPECT_EQ(remapping.isExact, c.exact);
        ASSERT_EQ(c.windows.size(), c.expected.size());
        for (std::size_t i = 0; i < c.windows.size(); ++i) {
            SCOPED_TRACE(i);
            // Saved as capture saves it: relative to the saved display it overlaps most.
            auto placement = normalizer.normalize(c.windows[i], savedInputs);
            ASSERT_TRUE(placement);
            SavedLayoutEntry entry;
            entry.displayIdentifier = placement->displayIdentifier;
            entry.normalizedFrame = placement->normalizedFrame;
            const Rect& w = c.windows[i];
            entry.frame = {w.x, w.y, w.width, w.height};
            const Rect landed = translator.translate(entry, remapping);
            const Rect& e = c.expected[i];
            EXPECT_NEAR(landed.x, e.x, 1e-6);
            EXPECT_NEAR(landed.y, e.y, 1e-6);
            EXPECT_NEAR(landed.width, e.width, 1e-6);
            EXPECT_NEAR(landed.height, e.height, 1e-6);
        }
    }
}

TEST_F(DisplayRemapperTest, OneSavedDisplayAmongSeveralCurrentOnesOfItsIdentifierTakesTheLikestAndNearest) {
    // Saved with one output without EDID; now two are connected, the saved one at the right.
    std::vector<SavedDisplay> layout{saved("0-0-0", {1920, 0, 1600, 900})};
    std::vector<DisplayPlacementInput> outputs{current("0-0-0", "a-fb", {0, 0, 1920, 1200}),
                                               current("0-0-0", "b-fb", {1920, 0, 1600, 900})};
    auto remapping = remapper.remap(layout, outputs);
    EXPECT_TRUE(remapping.isExact);
    EXPECT_EQ(remapping.lookup("0-0-0")->fallbackID, "b-fb");
    EXPECT_TRUE(remapping.shared.empty());
}

TEST_F(DisplayRemapperTest, GeometricPassKeepsTheFirstOfEqualScoresAndScalesDistanceBySavedSize) {
    struct Case {
        const char* what;
        std::vector<DisplayPlacementInput> displays;
        std::string expected;
    };
    // The saved display is 1000 × 1000 at the origin.
    const Case cases[] = {
        // Both score 0.9: 1000 points away, at the same size.
        {"equal scores",
         {current(std::nullopt, "right", {1000, 0, 1000, 1000}),
          current(std::nullopt, "below", {0, 1000, 1000, 1000})},
         "right"},
        // Same size far away: 1 - 0.1 × 5850 / 1000 = 0.415. Twice the size nearby: 0.5 - 0.1 × 1000 / 1000
        // = 0.4, which dividing by the current display's size would raise to 0.43.
        {"distance over the saved size",
         {current(std::nullopt, "far", {5850, 0, 1000, 1000}),
          current(std::nullopt, "wide", {1000, 0, 2000, 1000})},
         "far"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SavedDisplay> layout{saved("gone", {0, 0, 1000, 1000})};
        EXPECT_EQ(mapped(remapper.remap(layout, c.displays), "gone"), c.expected);
    }
}

TEST_F(DisplayRemapperTest, MoreSavedThanCurrentDisplaysSendsTheLeftoversToTheLargest) {
    std::vector<SavedDisplay> layout{
        saved("far-copy", {0, 900, 1920, 1080}), // laptop-sized, but far from the laptop's origin
        saved("laptop-was", {0, 0, 1920, 1080}), // exactly the laptop: wins the laptop over far-copy
        saved("monitor-was", {1920, 0, 2560, 2048}),
    };
    auto remapping = remapper.remap(layout, displays);
    EXPECT_FALSE(remapping.isExact);
    EXPECT_EQ(mapped(remapping, "laptop-was"), "1-1-1");
    EXPECT_EQ(mapped(remapping, "monitor-was"), "external-fb");
    EXPECT_EQ(mapped(remapping, "far-copy"), "external-fb");
}

TEST_F(DisplayRemapperTest, SavedDisplaysWithoutAreaPairInOrder) {
    std::vector<SavedDisplay> layout{saved("a", {0, 0, 0, 0}), saved("b", {0, 0, 1920, -1})};
    auto remapping = remapper.remap(layout, displays);
    EXPECT_EQ(mapped(remapping, "a"), "1-1-1");
    EXPECT_EQ(mapped(remapping, "b"), "external-fb");
}

TEST_F(DisplayRemapperTest, FallbackTargetIsTheFirstOfTheLargestAreas) {
    auto twin = current("2-2-2", "twin-fb", {0, 0, 2560, 2048});
    std::vector<DisplayPlacementInput> three{laptop, monitor, twin};
    auto remapping = remapper.remap({}, three);
    EXPECT_EQ(remapping.fallbackTarget, monitor);
    EXPECT_TRUE(remapping.perSaved.empty());
    EXPECT_FALSE(remapping.isExact);
}

TEST_F(DisplayRemapperTest, NoCurrentDisplaysGiveAnEmptyFallbackTarget) {
    std::vector<SavedDisplay> layout{saved("1-1-1", {0, 0, 1920, 1080})};
    auto remapping = remapper.remap(layout, {});
    EXPECT_EQ(remapping, (DisplayRemapping{{}, current(std::nullopt, "", {}), false, {}}));
    EXPECT_EQ(remapping.lookup("1-1-1"), nullptr);
}
