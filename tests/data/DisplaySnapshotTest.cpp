#include "Virelo/data/DisplaySnapshot.h"

#include "Virelo/data/RecordCoding.h"

#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>

using namespace virelo;

TEST(DisplaySnapshot, FormatsThreeDecimalsExactlyAsPrintfInTheCLocale) {
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    for (double value : {0.0, 1.0, 0.476, 0.0005, 0.0015, 0.0625, 0.1875, 2.0 / 3.0, 0.9995, 0.99949999,
                         12345.6789, 1e20, -0.25}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.3f", value);
        EXPECT_EQ(formatThreeDecimals(value), expected) << value;
    }
}

TEST(DisplaySnapshot, CodingWritesStableIDOnlyWhenPresentAndToleratesAMissingVisibleFrame) {
    DisplaySnapshot display{.stableID = std::nullopt,
                            .normalizedFrame = {0, 0, 1, 1},
                            .scaleBucket = 2,
                            .pixelSizeBucket = "unknown",
                            .isInternal = false,
                            .visibleFrame = {0, 25, 1440, 875}};
    json::Json encoded = toJson(DisplaySnapshotCollection{{display}});
    EXPECT_FALSE(encoded["displays"][0].contains("stableID"));
    EXPECT_EQ(json::decode<DisplaySnapshotCollection>(encoded), DisplaySnapshotCollection{{display}});

    json::Json object = toJson(display);
    object.erase("visibleFrame");
    EXPECT_EQ(json::decode<DisplaySnapshot>(object).visibleFrame, DisplayFrame{});

    object.erase("scaleBucket");
    EXPECT_THROW(json::decode<DisplaySnapshot>(object), json::DecodingError);
}
