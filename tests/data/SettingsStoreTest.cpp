#include "Virelo/data/SettingsStore.h"

#include "tests/support/RecordPrinters.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

TEST_F(SettingsStoreTest, LoadGivesWhatTheFileHoldsNowAlsoAfterASameSizeRewrite) {
    store.save(AppSettings{});
    ASSERT_FALSE(store.load().launchAtLogin);
    std::string bytes = TemporaryFolder::read(paths.settingsFileURL());
    const std::string off = "\"launchAtLogin\": false", on = "\"launchAtLogin\": true ";
    TemporaryFolder::rewriteInPlaceKeepingTimes(paths.settingsFileURL(),
                                                bytes.replace(bytes.find(off), off.size(), on));
    EXPECT_TRUE(store.load().launchAtLogin);
}

TEST_F(SettingsStoreTest, AfterASaveEveryReaderLoadsWhatTheFileGives) {
    AppSettings settings;
    settings.excludedBundleIDs = {"org.example.\xFF"};
    store.save(settings);
    const AppSettings loaded = store.load();
    EXPECT_EQ(loaded.excludedBundleIDs, std::vector<std::string>{"org.example.\uFFFD"});
    EXPECT_EQ(SettingsStore(paths).load(), loaded);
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

TEST_F(SettingsStoreTest, WriterKilledAtRandomMomentsLeavesTheOldOrTheNewFile) {
    // Two records of different sizes (about 4 and 7 KB), so a torn or mixed file cannot decode as
    // either; small enough that the rounds stay quick.
    AppSettings first, second;
    for (int i = 0; i < 120; ++i)
        first.excludedBundleIDs.push_back("org.example.first." + std::to_string(i));
    for (int i = 0; i < 180; ++i)
        second.excludedBundleIDs.push_back("org.example.second-record." + std::to_string(i));
    second.launchAtLogin = true;
    store.save(first);

    // Kill moments spread over about two writes, whatever this build's speed.
    auto started = std::chrono::steady_clock::now();
    store.save(second);
    store.save(first);
    auto writeTime = (std::chrono::steady_clock::now() - started) / 2;
    const auto spread = std::chrono::duration_cast<std::chrono::microseconds>(writeTime * 2).count() + 1;

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, spread);

    const int kills = 250;
    int killedMidWrite = 0; // kills that left the writer's temporary file behind
    int sawFirst = 0, sawSecond = 0;
    for (int round = 0; round < kills; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer must never return into the test runner.
            try {
                for (unsigned n = 0;; ++n)
                    store.save(n % 2 ? first : second);
            } catch (...) {
            }
            ::_exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";

        AppSettings loaded;
        ASSERT_NO_THROW(loaded = store.load()) << "after kill " << round;
        ASSERT_TRUE(loaded == first || loaded == second) << "after kill " << round;
        (loaded == first ? sawFirst : sawSecond)++;

        const bool leftover = TemporaryFolder::listing(paths.rootURL()).size() > 1;
        killedMidWrite += leftover;
        // The next successful save clears what the killed writer left.
        if (leftover) {
            store.save(loaded);
            ASSERT_EQ(TemporaryFolder::listing(paths.rootURL()), std::vector<std::string>{"settings.json"})
                << "after kill " << round;
        }
    }
    std::cout << "[ figures  ] " << kills << " kills, " << killedMidWrite
              << " in the middle of a write; file held " << sawFirst << " times the first and " << sawSecond
              << " times the second record\n";
    RecordProperty("kills", kills);
    RecordProperty("killedMidWrite", killedMidWrite);
    EXPECT_GT(killedMidWrite, 0) << "no kill landed inside a write";
}
