#include "Virelo/engine/DisplayRemapper.h"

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

TEST_F(DisplayRemapperTest, DisplaysSharingAnIdentifierEachTakeTheirOwnAndTheLaterMappingStays) {
    // Two monitors of one model without serial numbers share their stable identifier.
    auto first = current("16-32-0", "first-fb", {0, 0, 1920, 1080});
    auto second = current("16-32-0", "second-fb", {1920, 0, 1920, 1080});
    std::vector<SavedDisplay> layout{saved("16-32-0", {0, 0, 1920, 1080}),
                                     saved("16-32-0", {1920, 0, 1920, 1080})};
    std::vector<DisplayPlacementInput> twins{first, second};
    auto remapping = remapper.remap(layout, twins);
    EXPECT_TRUE(remapping.isExact);
    EXPECT_EQ(remapping.perSaved, (std::map<std::string, DisplayPlacementInput>{{"16-32-0", second}}));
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
    EXPECT_EQ(remapping, (DisplayRemapping{{}, current(std::nullopt, "", {}), false}));
    EXPECT_EQ(remapping.lookup("1-1-1"), nullptr);
}
