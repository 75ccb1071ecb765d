#include "Virelo/data/MonitorProfile.h"

#include "Virelo/data/RecordCoding.h"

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

TEST(MonitorProfile, MalformedUuidOrDateFailsDecodingAndNamesWhere) {
    MonitorProfile profile = sampleProfile();
    profile.learnedAssociations.push_back(
        FuzzyProfileAssociation{*Uuid::parse("BBBBBBBB-2222-3333-4444-555555555555"), "sig", profile.id,
                                "why", dateFromUnixSeconds(0)});
    struct Case {
        const char* pointer;
        json::Json value;
        const char* path;
    };
    std::vector<Case> cases{
        {"/id", "11111111-2222-3333-4444-55555555555", "id"},
        {"/id", "{11111111-2222-3333-4444-555555555555}", "id"},
        {"/layoutIDs/0", "not a uuid", "layoutIDs[0]"},
        {"/defaultLayoutID", "", "defaultLayoutID"},
        {"/learnedAssociations/0/profileID", 42, "learnedAssociations[0].profileID"},
        {"/createdAt", "2025-02-30T08:15:00Z", "createdAt"},
        {"/updatedAt", "yesterday", "updatedAt"},
        {"/learnedAssociations/0/confirmedAt", "2025-03-01 08:15:00", "learnedAssociations[0].confirmedAt"},
        {"/displayFingerprint/displayCount", 1.5, "displayFingerprint.displayCount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        json::Json encoded = toJson(profile);
        encoded[json::Json::json_pointer(c.pointer)] = c.value;
        try {
            json::decode<MonitorProfile>(encoded);
            ADD_FAILURE() << "decoded a malformed value";
        } catch (const json::DecodingError& error) {
            EXPECT_EQ(error.path(), c.path);
        }
    }
}
