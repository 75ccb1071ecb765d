#include "Virelo/engine/WindowPlacementTranslator.h"

#include <gtest/gtest.h>
#include <limits>

using namespace virelo;

namespace {

DisplayPlacementInput display(std::string id, Rect visibleFrame) {
    return {std::move(id), id + "-fb", visibleFrame};
}

SavedLayoutEntry entry(std::optional<SavedLayoutFrame> normalized,
                       std::optional<std::string> displayIdentifier) {
    SavedLayoutEntry e;
    e.frame = {11, 22, 333, 444};
    e.normalizedFrame = normalized;
    e.displayIdentifier = std::move(displayIdentifier);
    return e;
}

// "old" is mapped to a display whose visible frame starts at (100, 30); the fallback starts at 0.
DisplayRemapping remapping(Rect mappedFrame, Rect fallbackFrame = {0, 0, 2560, 1440}) {
    return DisplayRemapping{
        {{"old", display("mapped", mappedFrame)}}, display("fallback", fallbackFrame), false, {}};
}

} // namespace

TEST(WindowPlacementTranslator, ScalesClampsAndKeepsTheFrameInside) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::optional<SavedLayoutFrame> normalized;
        std::optional<std::string> displayIdentifier;
        DisplayRemapping remapping;
        Rect expected;
    };
    Rect wide{100, 30, 1600, 1000};
    std::vector<Case> cases{
        {"scaled onto the mapped display",
         SavedLayoutFrame{0.25, 0.1, 0.5, 0.5},
         "old",
         remapping(wide),
         {500, 130, 800, 500}},
        {"unmapped identifier uses the fallback",
         SavedLayoutFrame{0.25, 0.1, 0.5, 0.5},
         "unknown",
         remapping(wide),
         {640, 144, 1280, 720}},
        {"no identifier uses the fallback",
         SavedLayoutFrame{0, 0, 0.5, 0.5},
         std::nullopt,
         remapping(wide),
         {0, 0, 1280, 720}},
        {"below the minimum size",
         SavedLayoutFrame{0, 0, 0.05, 0.05},
         "old",
         remapping(wide),
         {100, 30, 200, 150}},
        {"visible frame below the minimum size",
         SavedLayoutFrame{0, 0, 0.05, 0.05},
         "old",
         remapping({100, 30, 150, 100}),
         {100, 30, 150, 100}},
        {"above the maximum size",
         SavedLayoutFrame{0, 0, 1, 1},
         "old",
         remapping({0, 0, 8000, 5000}),
         {0, 0, 6000, 4000}},
        {"wider than the display",
         SavedLayoutFrame{0, 0, 1.5, 2},
         "old",
         remapping(wide),
         {100, 30, 1600, 1000}},
        {"moved back inside on the right",
         SavedLayoutFrame{0.9, 0.95, 0.25, 0.2},
         "old",
         remapping(wide),
         {1300, 830, 400, 200}},
        {"moved back inside on the left",
         SavedLayoutFrame{-0.1, -0.5, 0.25, 0.2},
         "old",
         remapping(wide),
         {100, 30, 400, 200}},
        {"no normalised frame", std::nullopt, "old", remapping(wide), {11, 22, 333, 444}},
        {"target without area",
         SavedLayoutFrame{0, 0, 0.5, 0.5},
         "old",
         remapping({100, 30, 0, 1000}),
         {11, 22, 333, 444}},
        {"non-finite normalised frame",
         SavedLayoutFrame{nan, 0, 0.5, 0.5},
         "old",
         remapping(wide),
         {11, 22, 333, 444}},
        {"no current displays",
         SavedLayoutFrame{0, 0, 0.5, 0.5},
         "old",
         DisplayRemapping{},
         {11, 22, 333, 444}},
    };
    WindowPlacementTranslator translator;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(translator.translate(entry(c.normalized, c.displayIdentifier), c.remapping), c.expected);
    }
}

TEST(WindowPlacementTranslator, UsesTheDefaultClampsUnlessGivenOthers) {
    EXPECT_EQ(WindowPlacementTranslator().clamps,
              (WindowPlacementTranslator::SizeClamps{{200, 150}, {6000, 4000}}));
    WindowPlacementTranslator tight({{10, 10}, {300, 300}});
    EXPECT_EQ(tight.translate(entry(SavedLayoutFrame{0, 0, 0.5, 0.5}, "old"), remapping({0, 0, 1600, 1000})),
              (Rect{0, 0, 300, 300}));
}
