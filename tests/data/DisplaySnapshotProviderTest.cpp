#include "Virelo/data/DisplaySnapshotProvider.h"

#include "Virelo/data/RecordCoding.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace virelo;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

SimulatedDesktop::Screen screen(Rect frame, double scale, std::optional<std::uint32_t> number,
                                DisplayHardware hardware = {}) {
    return {{.frame = frame, .visibleFrame = frame, .backingScaleFactor = scale, .displayNumber = number},
            hardware};
}

DisplayHardware hardware(std::uint32_t vendor, std::uint32_t model, std::uint32_t serial, std::uint64_t wide,
                         std::uint64_t high, bool builtin = false) {
    return {vendor, model, serial, wide, high, builtin};
}

std::vector<std::string> fallbackIDs(const DisplaySnapshotCollection& collection) {
    std::vector<std::string> out;
    for (const auto& display : collection.displays)
        out.push_back(display.fallbackID());
    return out;
}

class DisplaySnapshotProviderTest : public ::testing::Test {
protected:
    DisplaySnapshotCollection snapshot() const { return DisplaySnapshotProvider(desktop).currentSnapshot(); }
    SimulatedDesktop desktop;
};

} // namespace

TEST_F(DisplaySnapshotProviderTest, BuiltInDisplayFillingTheUnionHasTheDocumentedFallbackIdentifier) {
    desktop.setScreens({screen({0, 0, 1512, 982}, 2.0, 7, hardware(1552, 41277, 0, 3024, 1964, true))});
    auto collection = snapshot();
    ASSERT_EQ(collection.displays.size(), 1u);
    const auto& display = collection.displays[0];
    EXPECT_EQ(display.fallbackID(), "internal:0.000:0.000:1.000:1.000:2:3024x1964");
    EXPECT_EQ(display.stableID, "1552-41277-0");
    EXPECT_EQ(display.id(), "1552-41277-0");
    EXPECT_EQ(display.visibleFrame, (DisplayFrame{0, 0, 1512, 982}));
}

TEST_F(DisplaySnapshotProviderTest, ExternalWithBuiltInToItsRightGivesTheDocumentedSignature) {
    // The main screen first, as the system lists it; the displays come out sorted by fallback identifier.
    desktop.setScreens({screen({2560, 0, 1512, 982}, 2.0, 1, hardware(1552, 41277, 0, 3024, 1964, true)),
                        screen({0, 0, 2560, 1440}, 1.0, 2, hardware(4268, 16642, 808530252, 2560, 1440))});
    auto collection = snapshot();
    EXPECT_EQ(collection.arrangementSignature(),
              "external:0.000:0.000:0.629:1.000:1:2560x1440|internal:0.629:0.000:0.371:0.682:2:3024x1964");
    EXPECT_EQ(fallbackIDs(collection),
              (std::vector<std::string>{"external:0.000:0.000:0.629:1.000:1:2560x1440",
                                        "internal:0.629:0.000:0.371:0.682:2:3024x1964"}));
    EXPECT_EQ(collection.displayCount(), 2);
    EXPECT_EQ(collection.stableDisplayIDs(),
              (std::vector<std::string>{"1552-41277-0", "4268-16642-808530252"}));
}

TEST_F(DisplaySnapshotProviderTest, NormalisedValuesAreRoundedNotTruncated) {
    desktop.setScreens({screen({0, 0, 2, 16}, 1.0, std::nullopt), screen({2, 1, 1, 15}, 1.0, std::nullopt)});
    auto ids = fallbackIDs(snapshot());
    // 2/3, 1/3, 1/16 and 15/16; 0.0625 is a tie and goes to the even digit, as "%.3f" does.
    EXPECT_EQ(ids, (std::vector<std::string>{"external:0.000:0.000:0.667:1.000:1:unknown",
                                             "external:0.667:0.062:0.333:0.938:1:unknown"}));
}

TEST_F(DisplaySnapshotProviderTest, ANegativeZeroOriginReadsAsZero) {
    desktop.setScreens(
        {screen({0, 0, 100, 100}, 1.0, std::nullopt), screen({-0.0, -0.0, 100, 100}, 1.0, std::nullopt)});
    for (const auto& id : fallbackIDs(snapshot()))
        EXPECT_EQ(id, "external:0.000:0.000:1.000:1.000:1:unknown");
}

TEST_F(DisplaySnapshotProviderTest, EqualFallbackIdentifiersKeepTheScreenOrder) {
    // Two mirrored displays of one model: the second-listed sorts first by stable identifier, so any
    // sort other than a stable one by fallback identifier would swap them.
    desktop.setScreens({screen({0, 0, 1920, 1080}, 1.0, 5, hardware(16, 32, 9, 1920, 1080)),
                        screen({0, 0, 1920, 1080}, 1.0, 6, hardware(16, 32, 1, 1920, 1080))});
    auto collection = snapshot();
    ASSERT_EQ(collection.displays.size(), 2u);
    EXPECT_EQ(collection.displays[0].stableID, "16-32-9");
    EXPECT_EQ(collection.displays[1].stableID, "16-32-1");
    std::string one = "external:0.000:0.000:1.000:1.000:1:1920x1080";
    EXPECT_EQ(collection.arrangementSignature(), one + "|" + one);
}

TEST_F(DisplaySnapshotProviderTest, DisplaysOfOneModelWithoutSerialsShareAStableIdentifier) {
    desktop.setScreens({screen({0, 0, 1920, 1080}, 1.0, 5, hardware(16, 32, 0, 1920, 1080)),
                        screen({1920, 0, 1920, 1080}, 1.0, 6, hardware(16, 32, 0, 1920, 1080))});
    EXPECT_EQ(snapshot().stableDisplayIDs(), (std::vector<std::string>{"16-32-0", "16-32-0"}));
    EXPECT_EQ(DisplaySnapshotProvider(desktop).stableIdentifier(12345), "0-0-0");
}

TEST_F(DisplaySnapshotProviderTest, NoScreensGiveAnEmptySnapshot) {
    auto collection = snapshot();
    EXPECT_TRUE(collection.displays.empty());
    EXPECT_EQ(collection.displayCount(), 0);
    EXPECT_EQ(collection.arrangementSignature(), "");
    EXPECT_TRUE(collection.stableDisplayIDs().empty());
}

TEST_F(DisplaySnapshotProviderTest, AUnionWithoutAreaPlacesEveryDisplayOverTheWhole) {
    desktop.setScreens(
        {screen({0, 0, 0, 900}, 1.0, std::nullopt), screen({0, 0, 0, 600}, 1.0, std::nullopt)});
    for (const auto& id : fallbackIDs(snapshot()))
        EXPECT_EQ(id, "external:0.000:0.000:1.000:1.000:1:unknown");
}

TEST_F(DisplaySnapshotProviderTest, AScreenWithoutDisplayNumberIsAnUnknownExternalDisplay) {
    // Hardware registered for a number the screen does not carry must not leak into it.
    desktop.setScreens({screen({0, 0, 800, 600}, 1.0, std::nullopt, hardware(1, 2, 3, 800, 600, true))});
    auto collection = snapshot();
    const auto& display = collection.displays.at(0);
    EXPECT_FALSE(display.stableID);
    EXPECT_EQ(display.pixelSizeBucket, "unknown");
    EXPECT_FALSE(display.isInternal);
    EXPECT_EQ(display.id(), "external:0.000:0.000:1.000:1.000:1:unknown");
    EXPECT_TRUE(collection.stableDisplayIDs().empty());
}

TEST(DisplaySnapshotProvider, ScaleBucketIsAlwaysAFiniteInteger) {
    struct Case {
        double factor;
        std::int64_t bucket;
    };
    for (Case c : std::vector<Case>{{1.0, 1},
                                    {2.0, 2},
                                    {1.5, 2},
                                    {2.5, 3},
                                    {1.49, 1},
                                    {0.4, 0},
                                    {-1.5, -2},
                                    {notANumber, 1},
                                    {infinity, 1},
                                    {-infinity, 1},
                                    {1e300, std::numeric_limits<std::int64_t>::max() - 1023},
                                    {-1e300, std::numeric_limits<std::int64_t>::min()}}) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(DisplaySnapshotProvider::scaleBucket(c.factor), c.bucket);
    }
}

TEST_F(DisplaySnapshotProviderTest, UnrepresentableScreenValuesGiveDefinedSnapshots) {
    std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    desktop.setScreens({screen({0, 0, 1000, 500}, notANumber, 1, hardware(1, 1, 1, huge, huge)),
                        screen({notANumber, 0, infinity, 500}, infinity, std::nullopt),
                        screen({1000, 0, 1000, 500}, 1e300, std::nullopt)});
    auto collection = snapshot();
    EXPECT_EQ(fallbackIDs(collection),
              (std::vector<std::string>{
                  "external:0.000:0.000:0.500:1.000:1:18446744073709551615x18446744073709551615",
                  "external:0.000:0.000:1.000:1.000:1:unknown",
                  "external:0.500:0.000:0.500:1.000:9223372036854774784:unknown"}));
    // The non-finite visible frame is dropped so that nothing downstream has to store it.
    EXPECT_EQ(collection.displays[1].visibleFrame, DisplayFrame{});
    EXPECT_NO_THROW(toJson(collection));
}

TEST_F(DisplaySnapshotProviderTest, AUnionTooLargeForADoublePlacesEveryDisplayOverTheWhole) {
    desktop.setScreens({screen({-1e308, 0, 1e308, 10}, 1.0, std::nullopt),
                        screen({1e308, 0, 1e308, 10}, 1.0, std::nullopt)});
    for (const auto& id : fallbackIDs(snapshot()))
        EXPECT_EQ(id, "external:0.000:0.000:1.000:1.000:1:unknown");
}
