#include "Virelo/data/SavedLayout.h"

#include "Virelo/data/RecordCoding.h"
#include "Virelo/data/StoreMigration.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace virelo;
using json::Json;

namespace {

const Uuid kLayoutID = *Uuid::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
const Uuid kProfileID = *Uuid::parse("7C9E6679-7425-40DE-944B-E07FC1F90AE7");
const Uuid kEntryID = *Uuid::parse("16FD2706-8BAF-433B-82EB-8C7FADA847DA");

SavedLayoutEntry bareEntry(const Uuid& id, SavedLayoutFrame frame) {
    SavedLayoutEntry entry;
    entry.id = id;
    entry.frame = frame;
    return entry;
}

SavedLayout sampleLayout() {
    return SavedLayout{
        .id = kLayoutID,
        .profileID = kProfileID,
        .name = "Work",
        .kind = SavedLayoutKind::appSpecific,
        .entries = {SavedLayoutEntry{.id = kEntryID,
                                     .bundleIdentifier = "org.example.editor",
                                     .appName = "Editor",
                                     .windowTitle = "notes.txt",
                                     .windowRole = "AXWindow",
                                     .windowSubrole = "AXStandardWindow",
                                     .displayIdentifier = "1-2-3",
                                     .frame = {10, 20, 800, 600},
                                     .normalizedFrame = SavedLayoutFrame{0.25, 0, 0.5, 1},
                                     .slotIndex = 0}},
        .savedDisplays = std::vector<SavedDisplay>{{"1-2-3", {0, 25, 1920, 1055}, true}},
        .createdAt = dateFromUnixSeconds(1740816900),
        .updatedAt = dateFromUnixSeconds(1740816960),
    };
}

// Applies `edit` to the JSON of the sample layout and decodes the result.
template <typename Edit> SavedLayout decodeEdited(Edit edit) {
    Json object = toJson(sampleLayout());
    edit(object);
    return json::decode<SavedLayout>(object);
}

} // namespace

TEST(SavedLayout, AbsentAndEmptyDisplayListsStayDistinct) {
    SavedLayout absent = sampleLayout();
    absent.savedDisplays.reset();
    Json encoded = toJson(absent);
    EXPECT_FALSE(encoded.contains("savedDisplays"));
    EXPECT_EQ(json::decode<SavedLayout>(encoded), absent);

    SavedLayout empty = sampleLayout();
    empty.savedDisplays = std::vector<SavedDisplay>{};
    encoded = toJson(empty);
    EXPECT_EQ(encoded["savedDisplays"], Json::array());
    SavedLayout decoded = json::decode<SavedLayout>(encoded);
    ASSERT_TRUE(decoded.savedDisplays.has_value());
    EXPECT_TRUE(decoded.savedDisplays->empty());

    EXPECT_EQ(json::decode<SavedLayout>(toJson(sampleLayout())), sampleLayout());
}

TEST(SavedLayout, MinimalEntryWritesOnlyIdAndFrame) {
    Json encoded = toJson(bareEntry(kEntryID, {1, 2, 3, 4}));
    EXPECT_EQ(
        encoded.dump(),
        R"({"frame":{"height":4.0,"width":3.0,"x":1.0,"y":2.0},"id":"16FD2706-8BAF-433B-82EB-8C7FADA847DA"})");
}

TEST(SavedLayout, NullOptionalsAndUnknownKeysDecodeAsAbsent) {
    SavedLayout decoded = decodeEdited([](Json& object) {
        object["entries"][0]["windowTitle"] = nullptr;
        object["entries"][0]["slotIndex"] = nullptr;
        object["entries"][0]["somethingNew"] = "x";
        object["savedDisplays"] = nullptr;
        object["version"] = 3;
    });
    EXPECT_FALSE(decoded.entries[0].windowTitle);
    EXPECT_FALSE(decoded.entries[0].slotIndex);
    EXPECT_FALSE(decoded.savedDisplays);
    EXPECT_EQ(decoded.entries[0].appName, "Editor");
}

TEST(SavedLayout, KindIsCaseSensitive) {
    EXPECT_EQ(savedLayoutKindFromRaw("generic"), SavedLayoutKind::generic);
    EXPECT_EQ(savedLayoutKindFromRaw("appSpecific"), SavedLayoutKind::appSpecific);
    for (const char* raw : {"appspecific", "AppSpecific", "appSpecifiC", "Generic", "generic ", ""}) {
        SCOPED_TRACE(raw);
        EXPECT_FALSE(savedLayoutKindFromRaw(raw));
        EXPECT_THROW(decodeEdited([&](Json& object) { object["kind"] = raw; }), json::DecodingError);
    }
}

TEST(SavedLayout, MissingRequiredKeysAndWrongTypesFailWithTheirPath) {
    struct Case {
        const char* path; // where the error must point
        void (*edit)(Json&);
    };
    const Case cases[] = {
        {"id", [](Json& o) { o.erase("id"); }},
        {"profileID", [](Json& o) { o["profileID"] = nullptr; }},
        {"name", [](Json& o) { o.erase("name"); }},
        {"kind", [](Json& o) { o.erase("kind"); }},
        {"entries", [](Json& o) { o.erase("entries"); }},
        {"createdAt", [](Json& o) { o.erase("createdAt"); }},
        {"updatedAt", [](Json& o) { o.erase("updatedAt"); }},
        {"entries[0].id", [](Json& o) { o["entries"][0].erase("id"); }},
        {"entries[0].frame", [](Json& o) { o["entries"][0].erase("frame"); }},
        {"entries[0].frame.height", [](Json& o) { o["entries"][0]["frame"].erase("height"); }},
        {"savedDisplays[0].isInternal", [](Json& o) { o["savedDisplays"][0].erase("isInternal"); }},
        {"savedDisplays[0].visibleFrame", [](Json& o) { o["savedDisplays"][0].erase("visibleFrame"); }},
        {"savedDisplays[0].displayIdentifier",
         [](Json& o) { o["savedDisplays"][0].erase("displayIdentifier"); }},
        // wrong JSON types
        {"name", [](Json& o) { o["name"] = 5; }},
        {"entries", [](Json& o) { o["entries"] = Json::object(); }},
        {"entries[0].frame.x", [](Json& o) { o["entries"][0]["frame"]["x"] = "10"; }},
        {"entries[0].slotIndex", [](Json& o) { o["entries"][0]["slotIndex"] = 1.5; }},
        {"entries[0].windowTitle", [](Json& o) { o["entries"][0]["windowTitle"] = false; }},
        {"savedDisplays", [](Json& o) { o["savedDisplays"] = "none"; }},
        {"savedDisplays[0].isInternal", [](Json& o) { o["savedDisplays"][0]["isInternal"] = 1; }},
        // malformed texts
        {"id", [](Json& o) { o["id"] = "0F8FAD5B-D9CB-469F-A165-70867728950"; }},
        {"createdAt", [](Json& o) { o["createdAt"] = "2025-03-01 08:15:00"; }},
        {"updatedAt", [](Json& o) { o["updatedAt"] = "2025-02-30T08:15:00Z"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            decodeEdited(c.edit);
            ADD_FAILURE() << "decoded";
        } catch (const json::DecodingError& error) {
            EXPECT_EQ(error.path(), c.path);
        }
    }
}

TEST(SavedLayout, NonFiniteFrameFailsEncoding) {
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        SavedLayout layout = sampleLayout();
        layout.entries[0].normalizedFrame->width = bad;
        EXPECT_THROW(toJson(layout), json::EncodingError);
        layout = sampleLayout();
        (*layout.savedDisplays)[0].visibleFrame.y = bad;
        EXPECT_THROW(toJson(layout), json::EncodingError);
    }
}

TEST(SavedLayout, EqualityIsExactAndOrdered) {
    EXPECT_NE((SavedLayoutFrame{0, 0, 100, 100}), (SavedLayoutFrame{0, 0, 100.0000001, 100}));
    SavedLayoutFrame nan{std::nan(""), 0, 1, 1};
    EXPECT_NE(nan, nan);

    SavedLayout reordered = sampleLayout();
    reordered.entries.push_back(bareEntry(kLayoutID, {0, 0, 5, 5}));
    SavedLayout other = reordered;
    std::swap(other.entries[0], other.entries[1]);
    EXPECT_NE(reordered, other);
}

TEST(SavedLayout, WriterGivesTheBytesOfTheJsonTree) {
    // Text the writer copies and text the JSON library escapes or repairs, numbers on both sides of
    // every change of notation, and every optional both present and absent.
    const std::string texts[] = {"plain",
                                 "",
                                 "tab\there",
                                 "line\nbreak\r",
                                 "\x01\x0b\x1f\x7f",
                                 "\"quoted\" \\",
                                 "caf\xC3\xA9",
                                 "\xF0\x9F\x98\x80",
                                 "lone \xFF byte",
                                 "cut \xE2\x82",
                                 "over\xC0\xAF",
                                 "\xED\xA0\x80",
                                 "\xE2\x82 \xC3(",
                                 "end\xF4\x90\x80\x80"};
    const double numbers[] = {0.0,  -0.0,   1.0,    -2560.0,           0.1,    1.0 / 3,
                              1e-4, 1.5e-5, 1e-7,   123456789012345.0, 1e15,   1.25e16,
                              1e21, 1e300,  5e-324, 2.5e-308,          -1e-300};
    std::vector<SavedLayout> layouts{sampleLayout()};
    SavedLayout odd = sampleLayout();
    odd.entries.clear();
    odd.savedDisplays = std::vector<SavedDisplay>{};
    layouts.push_back(odd);
    odd.savedDisplays.reset();
    odd.entries.push_back(bareEntry(kEntryID, {1, 2, 3, 4}));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SavedLayoutEntry entry =
            bareEntry(kEntryID, {numbers[i % std::size(numbers)], -numbers[i % 5], 1, 2});
        entry.windowTitle = texts[i];
        entry.appName = texts[(i + 1) % std::size(texts)];
        entry.bundleIdentifier = texts[(i + 2) % std::size(texts)];
        entry.windowRole = texts[(i + 3) % std::size(texts)];
        entry.windowSubrole = texts[(i + 4) % std::size(texts)];
        entry.displayIdentifier = texts[(i + 5) % std::size(texts)];
        entry.slotIndex =
            i % 2 ? std::int64_t(-1) - std::int64_t(i) : std::numeric_limits<std::int64_t>::max();
        odd.entries.push_back(entry);
        odd.name = texts[i];
        odd.savedDisplays = std::vector<SavedDisplay>{{texts[i], {numbers[i % 17], 0, 1, 1}, i % 2 == 0}};
        layouts.push_back(odd);
    }
    for (double number : numbers)
        layouts.back().entries.push_back(
            bareEntry(kEntryID, {number, number / 3, number * 7, std::nextafter(number, 1.0)}));

    Json tree = Json::object();
    Json payload = Json::array();
    for (const SavedLayout& layout : layouts)
        payload.push_back(toJson(layout));
    tree["payload"] = std::move(payload);
    tree["schemaVersion"] = 1;
    tree["updatedAt"] = json::encodeDate(dateFromUnixSeconds(1740816900));
    const std::string bytes = StoreMigration{1}.encode(layouts, dateFromUnixSeconds(1740816900));
    EXPECT_EQ(bytes, json::dumpPretty(tree) + "\n");

    // What the store keeps of a write without reading it back is what a read gives.
    layouts.back().createdAt += std::chrono::milliseconds(999);
    for (SavedLayout& layout : layouts)
        makeAsWritten(layout);
    EXPECT_EQ(layouts, StoreMigration{1}.decode<std::vector<SavedLayout>>(bytes).payload);
}
