#include "Virelo/engine/WindowPlacementNormalizer.h"

#include <gtest/gtest.h>
#include <limits>

using namespace virelo;

namespace {

DisplayPlacementInput input(std::optional<std::string> stableID, std::string fallbackID, Rect visibleFrame) {
    return {std::move(stableID), std::move(fallbackID), visibleFrame};
}

// Two side-by-side displays; the right one has no stable identifier.
const std::vector<DisplayPlacementInput> sideBySide{input("1-1-1", "left", {0, 0, 1600, 1000}),
                                                    input(std::nullopt, "right", {1600, 0, 1600, 1000})};

} // namespace

TEST(WindowPlacementNormalizer, ExpressesTheFrameAsFractionsOfTheVisibleFrame) {
    auto placement = WindowPlacementNormalizer().normalize({100, 50, 800, 600}, sideBySide);
    EXPECT_EQ(placement, (NormalizedWindowPlacement{"1-1-1", {0.0625, 0.05, 0.5, 0.6}}));
}

TEST(WindowPlacementNormalizer, ChoosesTheLargestOverlapAndTheFirstOfEqualOnes) {
    WindowPlacementNormalizer normalizer;
    // Mostly on the right display, named by its fallback identifier; values beyond the display stay.
    EXPECT_EQ(normalizer.normalize({1500, -100, 400, 200}, sideBySide),
              (NormalizedWindowPlacement{"right", {-0.0625, -0.1, 0.25, 0.2}}));
    // Exactly half on each.
    EXPECT_EQ(normalizer.normalize({1400, 0, 400, 300}, sideBySide)->displayIdentifier, "1-1-1");
    std::vector<DisplayPlacementInput> reversed{sideBySide[1], sideBySide[0]};
    EXPECT_EQ(normalizer.normalize({1400, 0, 400, 300}, reversed)->displayIdentifier, "right");
}

TEST(WindowPlacementNormalizer, AWindowLargerThanItsDisplayGivesFractionsAboveOne) {
    auto placement = WindowPlacementNormalizer().normalize({0, 0, 3200, 1500}, {&sideBySide[0], 1});
    EXPECT_EQ(placement, (NormalizedWindowPlacement{"1-1-1", {0, 0, 2, 1.5}}));
}

TEST(WindowPlacementNormalizer, NoPlacementWithoutAPositiveOverlapOnAUsableDisplay) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Rect frame;
        std::vector<DisplayPlacementInput> displays;
    };
    std::vector<Case> cases{
        {"outside every display", {4000, 0, 100, 100}, sideBySide},
        {"touching an edge only", {-100, 0, 100, 100}, sideBySide},
        {"touching a corner only", {3200, 1000, 100, 100}, sideBySide},
        {"no displays", {0, 0, 100, 100}, {}},
        {"a zero-width display under the window", {0, 0, 100, 100}, {input("z", "z", {0, 0, 0, 1000})}},
        {"a zero-height display under the window", {0, 0, 100, 100}, {input("z", "z", {0, 0, 1000, 0})}},
        {"a display of infinite size", {0, 0, 100, 100}, {input("i", "i", {-inf, -inf, inf, inf})}},
        {"a NaN window frame", {nan, 0, 100, 100}, sideBySide},
        {"an infinite window frame", {0, 0, inf, 100}, sideBySide},
        {"a visible frame too small to divide by",
         {0, 0, 1e300, 1e300},
         {input("t", "t", {0, 0, 1e-300, 1e-300})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPlacementNormalizer().normalize(c.frame, c.displays), std::nullopt);
    }
}

TEST(WindowPlacementNormalizer, AnEmptyDisplayIsSkippedForTheNextOne) {
    std::vector<DisplayPlacementInput> displays{input("empty", "empty", {0, 0, 1600, 0}), sideBySide[0]};
    EXPECT_EQ(WindowPlacementNormalizer().normalize({0, 0, 800, 500}, displays)->displayIdentifier, "1-1-1");
}

TEST(WindowPlacementNormalizer, InputsComeFromTheSnapshotInOrder) {
    DisplaySnapshot internal{.stableID = "1-2-3",
                             .normalizedFrame = {0, 0, 1, 1},
                             .scaleBucket = 2,
                             .pixelSizeBucket = "3024x1964",
                             .isInternal = true,
                             .visibleFrame = {0, 25, 1512, 957}};
    DisplaySnapshot anonymous{.stableID = std::nullopt,
                              .normalizedFrame = {1, 0, 1, 1},
                              .scaleBucket = 1,
                              .pixelSizeBucket = "unknown",
                              .isInternal = false,
                              .visibleFrame = {1512, 0, 800, 600}};
    auto inputs = placementInputs(DisplaySnapshotCollection{{internal, anonymous}});
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0], input("1-2-3", "internal:0.000:0.000:1.000:1.000:2:3024x1964", {0, 25, 1512, 957}));
    EXPECT_EQ(inputs[1].identifier(), "external:1.000:0.000:1.000:1.000:1:unknown");
}
