#include "Virelo/foundation/Date.h"

#include <gtest/gtest.h>

using namespace virelo;
using namespace std::chrono;

TEST(Iso8601, WritesUtcWholeSecondsWithZ) {
    Date date = dateFromUnixSeconds(1740816900) + milliseconds(999);
    EXPECT_EQ(formatIso8601(date), "2025-03-01T08:15:00Z");
    // Before 1970 the fraction is dropped towards the earlier second too.
    EXPECT_EQ(formatIso8601(dateFromUnixSeconds(-1) + milliseconds(500)), "1969-12-31T23:59:59Z");
}

TEST(Iso8601, ReadsWrittenFormFractionsAndOffsets) {
    struct Case {
        const char* text;
        Date expected;
    };
    Date base = dateFromUnixSeconds(1740816900);
    for (const auto& c : std::vector<Case>{
             {"2025-03-01T08:15:00Z", base},
             {"2025-03-01T08:15:00.250Z", base + milliseconds(250)},
             {"2025-03-01T10:15:00+02:00", base},
             {"2025-03-01T03:15:00-0500", base},
             {"2025-03-01T08:15:00.5+00:00", base + milliseconds(500)},
         }) {
        SCOPED_TRACE(c.text);
        auto parsed = parseIso8601(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(Iso8601, RefusesOtherForms) {
    for (const char* text : {"", "2025-03-01", "2025-03-01T08:15:00", "2025-02-30T08:15:00Z",
                             "2025-03-01T24:00:00Z", "2025-03-01 08:15:00Z", "2025-03-01T08:15:00.Z",
                             "2025-03-01T08:15:00Zjunk", "2025-13-01T08:15:00Z", "2025-03-01T08:15:00+25:00",
                             // beyond what the clock holds: 1677-09-21 to 2262-04-11
                             "5186-03-01T08:15:00Z", "1000-01-01T00:00:00Z", "2262-04-12T00:00:00Z"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseIso8601(text));
    }
}
