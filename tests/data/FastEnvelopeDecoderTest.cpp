#include "Virelo/data/FastEnvelopeDecoder.h"

#include "Virelo/data/StoreMigration.h"
#include "tests/support/RecordPrinters.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

using Layouts = std::vector<SavedLayout>;
using Profiles = std::vector<MonitorProfile>;

std::string golden(const char* name) {
    return TemporaryFolder::read(std::filesystem::path(VIRELO_TEST_DATA_DIR) / "golden" / name);
}

std::string envelope(const std::string& payload) {
    return R"({"payload": )" + payload + R"(, "schemaVersion": 1, "updatedAt": "2025-03-01T08:15:00Z"})";
}

std::string layout(const std::string& members) {
    return R"([{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "profileID": "7C9E6679-7425-40DE-944B-E07FC1F90AE7",
        "kind": "generic", "createdAt": "2025-03-01T08:15:00Z", "updatedAt": "2025-03-01T08:15:00Z", )" +
           members + "}]";
}

std::string entry(const std::string& members) {
    return layout(R"("name": "Work", "entries": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950F", )" + members +
                  "}]");
}

const char* const kFrame = R"("frame": {"x": 1, "y": 2, "width": 3, "height": 4})";

std::string settings(const std::string& members) {
    return envelope(
        R"({"autoRestoreOnConnect": true, "autoRestoreOnDisconnect": false, "autoRestoreOnWake": true,
        "autoRestoreOnUnlockLogin": false)" +
        members + "}");
}

// The fast decoder answers only where the tree decoder succeeds, and then with an equal envelope;
// `mustAnswer` says it may not leave a well-formed file of this kind to the slow path.
template <typename Payload> void expectAgreement(const std::string& bytes, bool mustAnswer) {
    FastEnvelopeDecoder fast;
    auto answered = fast.decode<Payload>(bytes);
    std::optional<VersionedEnvelope<Payload>> reference;
    try {
        reference = StoreMigration{1}.decode<Payload>(bytes);
    } catch (const StoreMigrationError& error) {
        EXPECT_FALSE(answered) << "the tree decoder failed with " << error;
        return;
    }
    if (mustAnswer) {
        ASSERT_TRUE(answered) << "left to the tree decoder";
    }
    if (answered) {
        EXPECT_TRUE(*answered == *reference);
    }
}

} // namespace

TEST(FastEnvelopeDecoder, AnswersTheGoldenFilesAsTheTreeDecoderDoes) {
    expectAgreement<Profiles>(golden("profiles.json"), true);
    expectAgreement<Layouts>(golden("layouts.json"), true);
    expectAgreement<AppSettings>(golden("settings.json"), true);
}

TEST(FastEnvelopeDecoder, AgreesWithTheTreeDecoderOnTheCornersOfTheFormat) {
    struct Case {
        const char* what;
        std::string bytes;
        bool mustAnswer;
    };
    const Case layoutCases[] = {
        {"a repeated key: the last counts", envelope(layout(R"("name": "a", "entries": [], "name": "b")")),
         true},
        {"a repeated key whose last value is null",
         envelope(layout(R"("name": "a", "entries": [], "name": null)")), true},
        {"a key written with escapes", envelope(layout(R"("n\u0061me": "Work", "entries": [])")), true},
        {"integers in number fields, 3.0 and 1e2 as slots",
         envelope(entry(std::string(kFrame) + R"(, "slotIndex": 3.0)")), true},
        {"a slot written with an exponent", envelope(entry(std::string(kFrame) + R"(, "slotIndex": 1e2)")),
         true},
        {"a slot that is not whole", envelope(entry(std::string(kFrame) + R"(, "slotIndex": 2.5)")), true},
        {"a slot beyond 64 bits",
         envelope(entry(std::string(kFrame) + R"(, "slotIndex": 9223372036854775808)")), true},
        {"a frame of negative zero and huge integers",
         envelope(entry(R"("frame": {"x": -0, "y": -0.0, "width": 18446744073709551615, "height": 1e-400})")),
         true},
        {"null optionals",
         envelope(entry(std::string(kFrame) + R"(, "windowTitle": null, "normalizedFrame": null)")), true},
        {"a required key that is null", envelope(entry(R"("frame": null)")), true},
        {"a number too large for a double",
         envelope(entry(R"("frame": {"x": 1e400, "y": 0, "width": 0, "height": 0})")), true},
        {"a kind in another case", envelope(layout(R"("name": "Work", "entries": [], "kind": "Generic")")),
         true},
        {"an unknown member that does not parse",
         envelope(layout(R"("name": "Work", "entries": [], "x": [1 2])")), true},
        {"trailing text after the envelope", envelope("[]") + " []", true},
        {"a byte-order mark before the envelope", "\xEF\xBB\xBF" + envelope("[]"), false},
        {"invalid UTF-8 in a name", envelope(layout("\"name\": \"\xff\", \"entries\": []")), true},
        {"an escaped NUL in a name", envelope(layout(R"("name": "a\u0000b", "entries": [])")), true},
        {"a lone surrogate in a name", envelope(layout(R"("name": "\ud800", "entries": [])")), true},
        {"the envelope nested ten thousand deep", std::string(10000, '[') + std::string(10000, ']'), true},
    };
    for (const auto& c : layoutCases) {
        SCOPED_TRACE(c.what);
        expectAgreement<Layouts>(c.bytes, c.mustAnswer);
    }

    const Case settingsCases[] = {
        {"nulls fall back", settings(R"(, "clusterExtraAppWindows": null, "launchAtLogin": null)"), true},
        {"a repeated shortcut key: the last counts",
         settings(
             R"(, "layoutShortcuts": {"a": {"keyCode": 1, "modifiers": 0}, "a": {"keyCode": 2, "modifiers": 1}})"),
         true},
        {"a repeated shortcut key whose first value is bad",
         settings(
             R"(, "layoutShortcuts": {"a": {"keyCode": -1, "modifiers": 0}, "a": {"keyCode": 2, "modifiers": 1}})"),
         true},
        {"a key code out of range", settings(R"(, "autoDetectShortcut": {"keyCode": 65536, "modifiers": 0})"),
         true},
        {"modifiers as a whole float",
         settings(R"(, "autoDetectShortcut": {"keyCode": 1, "modifiers": 1.5e5})"), true},
        {"negative modifiers", settings(R"(, "autoDetectShortcut": {"keyCode": 1, "modifiers": -1})"), true},
        {"a required switch missing", envelope(R"({"autoRestoreOnConnect": true})"), true},
    };
    for (const auto& c : settingsCases) {
        SCOPED_TRACE(c.what);
        expectAgreement<AppSettings>(c.bytes, c.mustAnswer);
    }
}
