#include "Virelo/data/MonitorProfile.h"

#include <gtest/gtest.h>

using namespace virelo;

namespace {

MonitorProfile sampleProfile() {
    Uuid id = *Uuid::parse("11111111-2222-3333-4444-555555555555");
    return MonitorProfile{
        .id = id,
        .name = "Desk",
        .displayFingerprint = {{"1-2-3"}, "external:0.000:0.000:1.000:1.000:1:2560x1440", 1},
        .learnedAssociations = {},
        .layoutIDs = {*Uuid::parse("AAAAAAAA-2222-3333-4444-555555555555")},
        .defaultLayoutID = std::nullopt,
        .createdAt = dateFromUnixSeconds(1740816900),
        .updatedAt = dateFromUnixSeconds(1740816960),
    };
}

} // namespace

TEST(MonitorProfile, WithoutDefaultLayoutEncodesNoKeyAndDecodesBackEqual) {
    MonitorProfile profile = sampleProfile();
    json::Json encoded = toJson(profile);
    EXPECT_FALSE(encoded.contains("defaultLayoutID"));
    EXPECT_EQ(encoded["id"], "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(json::decode<MonitorProfile>(encoded), profile);
}

TEST(MonitorProfile, MissingLearnedAssociationsFailsDecoding) {
    json::Json encoded = toJson(sampleProfile());
    encoded.erase("learnedAssociations");
    try {
        json::decode<MonitorProfile>(encoded);
        FAIL() << "decoded without learnedAssociations";
    } catch (const json::DecodingError& error) {
        EXPECT_EQ(error.path(), "learnedAssociations");
    }
}
