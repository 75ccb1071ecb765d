#include "Virelo/data/SettingsStore.h"

#include "tests/support/RecordPrinters.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

const Date kNow = dateFromUnixSeconds(1740816900); // 2025-03-01T08:15:00Z

std::string golden(const char* name) {
    return TemporaryFolder::read(std::filesystem::path(VIRELO_TEST_DATA_DIR) / "golden" / name);
}

StoreMigrationError loadError(const SettingsStore& store) {
    try {
        store.load();
    } catch (const StoreMigrationError& error) {
        return error;
    }
    ADD_FAILURE() << "loaded";
    return StoreMigrationError::decodeFailed("");
}

class SettingsStoreTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    SettingsStore store{paths, [] { return kNow; }};
};

} // namespace

TEST_F(SettingsStoreTest, WithoutAFileLoadsTheDefaultsAndCreatesNothing) {
    EXPECT_EQ(store.load(), AppSettings::defaults());
    EXPECT_FALSE(std::filesystem::exists(paths.rootURL()));
}

TEST_F(SettingsStoreTest, GoldenFileLoadsAndSavesBackByteForByte) {
    TemporaryFolder::write(paths.settingsFileURL(), golden("settings.json"));
    AppSettings loaded = store.load();
    EXPECT_FALSE(loaded.launchAtLogin);
    ASSERT_TRUE(loaded.autoDetectShortcut);
    EXPECT_EQ(loaded.autoDetectShortcut->displayString(), "\u2303\u2318Space");
    EXPECT_EQ(loaded.layoutShortcuts.size(), 2u);
    EXPECT_EQ(loaded.excludedBundleIDs,
              (std::vector<std::string>{"org.example.Terminal", "org.example.Chat"}));

    std::filesystem::remove(paths.settingsFileURL());
    store.save(loaded);
    EXPECT_EQ(TemporaryFolder::read(paths.settingsFileURL()), golden("settings.json"));
    EXPECT_EQ(store.load(), loaded);
}

TEST_F(SettingsStoreTest, DefaultsSaveWithEmptyCollectionsAndNoShortcutKey) {
    store.save(AppSettings::defaults());
    EXPECT_EQ(TemporaryFolder::read(paths.settingsFileURL()), "{\n"
                                                              "  \"payload\": {\n"
                                                              "    \"autoRestoreOnConnect\": true,\n"
                                                              "    \"autoRestoreOnDisconnect\": true,\n"
                                                              "    \"autoRestoreOnUnlockLogin\": false,\n"
                                                              "    \"autoRestoreOnWake\": false,\n"
                                                              "    \"clusterExtraAppWindows\": true,\n"
                                                              "    \"excludedBundleIDs\": [],\n"
                                                              "    \"launchAtLogin\": false,\n"
                                                              "    \"layoutShortcuts\": {}\n"
                                                              "  },\n"
                                                              "  \"schemaVersion\": 1,\n"
                                                              "  \"updatedAt\": \"2025-03-01T08:15:00Z\"\n"
                                                              "}\n");
}

TEST_F(SettingsStoreTest, FileWithoutLaunchAtLoginLoadsWithItOff) {
    TemporaryFolder::write(paths.settingsFileURL(),
                           R"({"schemaVersion": 1, "updatedAt": "2025-03-01T08:15:00Z",
        "payload": {"autoRestoreOnConnect": true, "autoRestoreOnDisconnect": false,
                    "autoRestoreOnWake": true, "autoRestoreOnUnlockLogin": true}})");
    AppSettings loaded = store.load();
    EXPECT_FALSE(loaded.launchAtLogin);
    EXPECT_FALSE(loaded.autoRestoreOnDisconnect);
    EXPECT_TRUE(loaded.clusterExtraAppWindows);
}

TEST_F(SettingsStoreTest, NewerFileFailsToLoadUntilASaveReplacesIt) {
    TemporaryFolder::write(paths.settingsFileURL(),
                           R"({"schemaVersion": 2, "updatedAt": "2025-03-01T08:15:00Z", "payload": {
        "autoRestoreOnConnect": true, "autoRestoreOnDisconnect": true,
        "autoRestoreOnWake": true, "autoRestoreOnUnlockLogin": true}})");
    EXPECT_EQ(loadError(store), StoreMigrationError::unsupportedVersion(2));
    EXPECT_EQ(loadError(store), StoreMigrationError::unsupportedVersion(2));

    AppSettings settings;
    settings.autoRestoreOnWake = true;
    store.save(settings);
    EXPECT_EQ(store.load(), settings);
    EXPECT_NE(TemporaryFolder::read(paths.settingsFileURL()).find("\"schemaVersion\": 1"), std::string::npos);
}

TEST_F(SettingsStoreTest, MissingRequiredSwitchFailsToLoad) {
    TemporaryFolder::write(paths.settingsFileURL(),
                           R"({"schemaVersion": 1, "updatedAt": "2025-03-01T08:15:00Z",
        "payload": {"autoRestoreOnConnect": true, "autoRestoreOnDisconnect": true, "autoRestoreOnWake": true}})");
    StoreMigrationError error = loadError(store);
    EXPECT_EQ(error.kind(), StoreMigrationError::Kind::decodeFailed);
    EXPECT_NE(error.description().find("payload.autoRestoreOnUnlockLogin"), std::string::npos);
}
