#include "Virelo/data/StoreMigration.h"

#include "Virelo/data/AppSettings.h"
#include "Virelo/data/SavedLayout.h"
#include "tests/support/RecordPrinters.h"
#include "tests/support/TemporaryFolder.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

using Layouts = std::vector<SavedLayout>;

const char* const kLayout = R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e",
    "profileID": "7C9E6679-7425-40DE-944B-E07FC1F90AE7", "name": "Work", "kind": "generic",
    "entries": [], "createdAt": "2025-03-01T08:15:00Z", "updatedAt": "2025-03-01T08:15:00Z"})";

std::string envelope(const std::string& payload, const std::string& version = "1",
                     const std::string& date = R"("2025-03-01T08:15:00Z")") {
    return R"({"payload": )" + payload + R"(, "schemaVersion": )" + version + R"(, "updatedAt": )" + date +
           "}";
}

AppSettings launchingAtLogin() {
    AppSettings settings;
    settings.launchAtLogin = true;
    return settings;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

StoreMigrationError decodeError(const std::string& bytes) {
    try {
        StoreMigration{1}.decode<Layouts>(bytes);
    } catch (const StoreMigrationError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded: " << bytes;
    return StoreMigrationError::decodeFailed("");
}

} // namespace

TEST(StoreMigration, DecodesAWholeEnvelopeIgnoringUnknownKeys) {
    auto decoded = StoreMigration{1}.decode<Layouts>(
        R"({"payload": [)" + std::string(kLayout) +
        R"(], "schemaVersion": 1, "updatedAt": "2025-03-01T08:15:00.75+01:00", "writer": "a newer build"})");
    EXPECT_EQ(decoded.schemaVersion, 1);
    EXPECT_EQ(decoded.updatedAt, dateFromUnixSeconds(1740813300) + std::chrono::milliseconds(750));
    ASSERT_EQ(decoded.payload.size(), 1u);
    EXPECT_EQ(decoded.payload[0].id.text(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
}

TEST(StoreMigration, VersionIsComparedOnlyAfterTheWholeEnvelopeDecoded) {
    EXPECT_EQ(decodeError(envelope("[]", "2")), StoreMigrationError::unsupportedVersion(2));
    EXPECT_EQ(decodeError(envelope("[]", "0")), StoreMigrationError::unsupportedVersion(0));

    struct Case {
        const char* what;
        std::string bytes;
        const char* mentions; // part of the description
    };
    const Case cases[] = {
        {"version 2, payload does not decode", envelope(R"([{"id": 1}])", "2"), "payload[0].id"},
        {"kind differs in case", replaced(envelope(std::string("[") + kLayout + "]"), "generic", "Generic"),
         "payload[0].kind"},
        {"no updatedAt", R"({"payload": [], "schemaVersion": 1})", "updatedAt"},
        {"no schemaVersion", R"({"payload": [], "updatedAt": "2025-03-01T08:15:00Z"})", "schemaVersion"},
        {"no payload", R"({"schemaVersion": 2, "updatedAt": "2025-03-01T08:15:00Z"})", "payload"},
        {"version as text", envelope("[]", R"("1")"), "schemaVersion"},
        {"version not whole", envelope("[]", "1.5"), "schemaVersion"},
        {"date malformed", envelope("[]", "1", R"("yesterday")"), "updatedAt"},
        {"payload of the wrong type", envelope("{}"), "payload"},
        {"empty file", "", "JSON"},
        {"not JSON", "schemaVersion=1", "JSON"},
        {"truncated", envelope("[]").substr(0, 20), "JSON"},
        {"an array", "[]", "object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreMigrationError error = decodeError(c.bytes);
        EXPECT_EQ(error.kind(), StoreMigrationError::Kind::decodeFailed);
        EXPECT_NE(error.description().find(c.mentions), std::string::npos) << error.description();
    }
}

TEST(StoreMigration, ErrorsCompareByCaseAndPayload) {
    EXPECT_EQ(StoreMigrationError::decodeFailed("a"), StoreMigrationError::decodeFailed("a"));
    EXPECT_NE(StoreMigrationError::decodeFailed("a"), StoreMigrationError::decodeFailed("b"));
    EXPECT_NE(StoreMigrationError::unsupportedVersion(2), StoreMigrationError::unsupportedVersion(3));
    EXPECT_NE(StoreMigrationError::unsupportedVersion(0), StoreMigrationError::decodeFailed(""));
}

TEST(StoreMigration, EncodesSortedPrettyTextWithWholeSecondDates) {
    const Date now = dateFromUnixSeconds(1740816900) + std::chrono::milliseconds(999);
    EXPECT_EQ(StoreMigration{1}.encode(Layouts{}, now), "{\n"
                                                        "  \"payload\": [],\n"
                                                        "  \"schemaVersion\": 1,\n"
                                                        "  \"updatedAt\": \"2025-03-01T08:15:00Z\"\n"
                                                        "}\n");
}

TEST(StoreMigration, MissingFileIsTheEmptyValueAndCreatesNothing) {
    TemporaryFolder folder;
    const auto root = folder / "absent" / "Virelo";
    AppSettings fallback;
    fallback.excludedBundleIDs = {"marker"};
    EXPECT_EQ(StoreMigration{1}.readFile(root / "settings.json", fallback), fallback);
    EXPECT_FALSE(std::filesystem::exists(folder / "absent"));
}

TEST(StoreMigration, ReadErrorsPassThroughAsFileSystemErrors) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "settings.json");
    try {
        StoreMigration{1}.readFile(folder / "settings.json", AppSettings{});
        FAIL() << "read a folder";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::is_a_directory);
    }
}

TEST(StoreMigration, WriteCreatesTheFolderAndParentsThenTheFile) {
    TemporaryFolder folder;
    AppSupportPaths paths(folder / "share" / "Virelo");
    StoreMigration{1}.writeFile(paths, paths.settingsFileURL(), AppSettings{}, dateFromUnixSeconds(0));
    EXPECT_EQ(TemporaryFolder::listing(paths.rootURL()), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(StoreMigration{1}.readFile(paths.settingsFileURL(), launchingAtLogin()), AppSettings{});
}

TEST(StoreMigration, NonFiniteNumberFailsBeforeTheOldFileIsTouched) {
    TemporaryFolder folder;
    AppSupportPaths paths(folder.path());
    const std::string old = "old content\n";
    TemporaryFolder::write(paths.layoutsFileURL(), old);
    SavedLayout layout =
        StoreMigration{1}.decode<Layouts>(envelope(std::string("[") + kLayout + "]")).payload[0];
    layout.savedDisplays = std::vector<SavedDisplay>{{"1-2-3", {0, 0, std::nan(""), 1080}, true}};
    EXPECT_THROW(StoreMigration{1}.writeFile(paths, paths.layoutsFileURL(), Layouts{layout}, {}),
                 json::EncodingError);
    EXPECT_EQ(TemporaryFolder::read(paths.layoutsFileURL()), old);
    EXPECT_EQ(TemporaryFolder::listing(folder.path()), std::vector<std::string>{"layouts.json"});
}

TEST(StoreMigration, RegularFileWhereTheFolderShouldBeFailsTheWrite) {
    TemporaryFolder folder;
    const std::string squatter = "not a folder";
    TemporaryFolder::write(folder / "Virelo", squatter);
    AppSupportPaths paths(folder / "Virelo");
    EXPECT_EQ(paths.ensureRootDirectory(), folder / "Virelo");
    try {
        StoreMigration{1}.writeFile(paths, paths.settingsFileURL(), AppSettings{}, {});
        FAIL() << "wrote below a regular file";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::not_a_directory);
    }
    EXPECT_EQ(TemporaryFolder::read(folder / "Virelo"), squatter);
    EXPECT_EQ(TemporaryFolder::listing(folder.path()), std::vector<std::string>{"Virelo"});
}

TEST(StoreMigration, ReadOnlyFolderFailsTheWriteAndKeepsTheOldFile) {
    TemporaryFolder folder;
    AppSupportPaths paths(folder / "Virelo");
    const Date then = dateFromUnixSeconds(1740816900);
    StoreMigration{1}.writeFile(paths, paths.settingsFileURL(), AppSettings{}, then);
    const std::string old = TemporaryFolder::read(paths.settingsFileURL());
    std::filesystem::permissions(paths.rootURL(), std::filesystem::perms(0555));

    // Root ignores the folder's mode, so the write runs in a child without root privileges.
    auto code = virelo::testing::runWithoutRoot([&] {
        try {
            StoreMigration{1}.writeFile(paths, paths.settingsFileURL(), launchingAtLogin(), then);
            return 1;
        } catch (const std::filesystem::filesystem_error& error) {
            return error.code() == std::errc::permission_denied ? 0 : 2;
        }
    });
    std::filesystem::permissions(paths.rootURL(), std::filesystem::perms(0755));
    if (!code)
        GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(TemporaryFolder::read(paths.settingsFileURL()), old);
    EXPECT_EQ(TemporaryFolder::listing(paths.rootURL()), std::vector<std::string>{"settings.json"});
}

TEST(StoreMigration, FaultsAreDescribedBrieflyWithTheirLineAndColumn) {
    // As long as it need be to show the message does not grow with the input; the decoder itself is
    // fuzzed on 50 MB files.
    const std::string blanks(4 * 1024 * 1024, ' ');
    struct Case {
        const char* what;
        std::string bytes;
        const char* mentions;
    };
    const Case cases[] = {
        {"4 MB of blanks, then a stray letter", blanks + "x", "line 1, column 4194305"},
        {"a number too large for a double", "{\n  \"payload\": [],\n  \"schemaVersion\": 1e400,\n}",
         "line 3, column 24: number overflow parsing '1e400'"},
        {"a megabyte-long identifier",
         replaced(envelope(std::string("[") + kLayout + "]"), "0f8fad5b-d9cb-469f-a165-70867728950e",
                  std::string(1 << 20, 'f')),
         "payload[0].id: malformed UUID \"ffff"},
        {"an unterminated megabyte-long name", R"({"payload": [{"name": ")" + std::string(1 << 20, 'n'),
         "last read: '...nnnn"},
        {"a file that is one very long number",
         TemporaryFolder::read(std::filesystem::path(VIRELO_TEST_DATA_DIR) / "faults" /
                               "one-long-number.json"),
         "column 1000: number overflow parsing '1111111111111111111111111111111111111111...'"},
        {"a very long number as the version", envelope("[]", std::string(100'000, '9')),
         "number overflow parsing '9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreMigrationError error = decodeError(c.bytes);
        EXPECT_EQ(error.kind(), StoreMigrationError::Kind::decodeFailed);
        EXPECT_NE(error.description().find(c.mentions), std::string::npos) << error.description();
        EXPECT_LT(error.description().size(), 300u) << error.description().substr(0, 300);
    }
    // The out-of-range number reads like every other syntax error.
    EXPECT_TRUE(decodeError(cases[1].bytes).description().starts_with("not valid JSON: ["));
}
