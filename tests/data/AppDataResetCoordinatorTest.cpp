#include "Virelo/data/AppDataResetCoordinator.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;
using Outcome = AppDataResetCoordinator::Outcome;

namespace {

const std::string kVersionKey = "virelo.beta.appDataResetVersion";
const std::string kNoticeKey = "virelo.beta.resetNoticePending";

class AppDataResetCoordinatorTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    SimulatedDesktop desktop; // the user defaults

    void writeDataFiles() {
        for (const auto& file : {paths.profilesFileURL(), paths.layoutsFileURL(), paths.settingsFileURL()})
            TemporaryFolder::write(file, "{}");
    }
    std::vector<std::string> dataFolder() const { return TemporaryFolder::listing(paths.rootURL()); }
};

} // namespace

TEST_F(AppDataResetCoordinatorTest, FirstLaunchRemovesTheThreeFilesAndLeavesANotice) {
    writeDataFiles();
    TemporaryFolder::write(paths.rootURL() / "notes.txt", "mine");
    AppDataResetCoordinator coordinator(paths, desktop, 1);

    EXPECT_EQ(coordinator.applyIfNeeded(), Outcome::didReset);
    EXPECT_EQ(dataFolder(), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(desktop.integerForKey(kVersionKey), 1);
    EXPECT_TRUE(desktop.boolForKey(kNoticeKey));

    writeDataFiles();
    EXPECT_EQ(coordinator.applyIfNeeded(), Outcome::alreadyApplied); // once per version
    EXPECT_EQ(dataFolder().size(), 4u);
}

TEST_F(AppDataResetCoordinatorTest, RecordedVersionAtOrAboveTheTargetChangesNothing) {
    for (std::int64_t recorded : {1, 5}) {
        SCOPED_TRACE(recorded);
        writeDataFiles();
        desktop.setIntegerForKey(kVersionKey, recorded);
        desktop.removeValueForKey(kNoticeKey);
        EXPECT_EQ(AppDataResetCoordinator(paths, desktop, 1).applyIfNeeded(), Outcome::alreadyApplied);
        EXPECT_EQ(dataFolder().size(), 3u);
        EXPECT_EQ(desktop.integerForKey(kVersionKey), recorded);
        EXPECT_FALSE(desktop.hasValueForKey(kNoticeKey));
    }
    EXPECT_EQ(AppDataResetCoordinator(paths, desktop, 6).applyIfNeeded(), Outcome::didReset);
    EXPECT_TRUE(dataFolder().empty());
    EXPECT_EQ(desktop.integerForKey(kVersionKey), 6);
}

TEST_F(AppDataResetCoordinatorTest, MissingFilesAndFolderAreNoError) {
    EXPECT_EQ(AppDataResetCoordinator(paths, desktop, 1).applyIfNeeded(), Outcome::didReset);
    EXPECT_FALSE(std::filesystem::exists(paths.rootURL()));

    desktop.removeValueForKey(kVersionKey);
    TemporaryFolder::write(paths.settingsFileURL(), "{}");
    EXPECT_EQ(AppDataResetCoordinator(paths, desktop, 1).applyIfNeeded(), Outcome::didReset);
    EXPECT_TRUE(dataFolder().empty());
}

TEST_F(AppDataResetCoordinatorTest, AFileThatCannotBeRemovedStaysAndTheResetStillCounts) {
    writeDataFiles();
    std::filesystem::remove(paths.layoutsFileURL());
    TemporaryFolder::write(paths.layoutsFileURL() / "inside", "x"); // a non-empty folder
    AppDataResetCoordinator coordinator(paths, desktop, 1);
    EXPECT_EQ(coordinator.applyIfNeeded(), Outcome::didReset);
    EXPECT_EQ(dataFolder(), std::vector<std::string>{"layouts.json"});
    EXPECT_EQ(desktop.integerForKey(kVersionKey), 1);
    EXPECT_TRUE(coordinator.resetNoticePending());
}

TEST_F(AppDataResetCoordinatorTest, TheNoticeIsConsumedOnce) {
    AppDataResetCoordinator coordinator(paths, desktop, 1);
    EXPECT_FALSE(coordinator.consumeResetNotice());
    coordinator.applyIfNeeded();
    EXPECT_TRUE(coordinator.resetNoticePending());
    EXPECT_TRUE(coordinator.resetNoticePending()); // reading alone does not clear it
    EXPECT_TRUE(coordinator.consumeResetNotice());
    EXPECT_FALSE(coordinator.consumeResetNotice());
    EXPECT_FALSE(desktop.boolForKey(kNoticeKey));
    // A coordinator of the next launch sees the same defaults.
    EXPECT_FALSE(AppDataResetCoordinator(paths, desktop, 1).consumeResetNotice());
}
