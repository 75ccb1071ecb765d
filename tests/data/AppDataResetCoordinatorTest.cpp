#include "Virelo/data/AppDataResetCoordinator.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace virelo;
using virelo::testing::TemporaryFolder;
using Outcome = AppDataResetCoordinator::Outcome;

namespace {

const std::string kVersionKey = "virelo.beta.appDataResetVersion";
const std::string kNoticeKey = "virelo.beta.resetNoticePending";
const std::vector<std::string> kDataFiles{"layouts.json", "profiles.json", "settings.json"};

class AppDataResetCoordinatorTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    SimulatedDesktop desktop; // the user defaults
    std::ostringstream warnings;

    // 2026-12-19T10:00:00Z
    AppDataResetCoordinator coordinator(std::int64_t target = 1) {
        return AppDataResetCoordinator(
            paths, desktop, target, [] { return dateFromUnixSeconds(1797674400); }, &warnings);
    }
    void writeDataFiles(const std::string& content = "mine") {
        for (const auto& name : kDataFiles)
            TemporaryFolder::write(paths.rootURL() / name, content + " " + name);
    }
    std::vector<std::string> dataFolder() const { return TemporaryFolder::listing(paths.rootURL()); }
    std::vector<std::string> movedTo(const std::string& resetFolder) const {
        return TemporaryFolder::listing(paths.rootURL() / resetFolder);
    }
};

} // namespace

TEST_F(AppDataResetCoordinatorTest, FirstLaunchSetsTheThreeFilesAsideInADatedFolderAndLeavesANotice) {
    writeDataFiles();
    TemporaryFolder::write(paths.rootURL() / "notes.txt", "mine");

    EXPECT_EQ(coordinator().applyIfNeeded(), Outcome::didReset);
    EXPECT_EQ(dataFolder(), (std::vector<std::string>{"notes.txt", "reset-2026-12-19T10-00-00"}));
    EXPECT_EQ(movedTo("reset-2026-12-19T10-00-00"), kDataFiles);
    EXPECT_EQ(TemporaryFolder::read(paths.rootURL() / "reset-2026-12-19T10-00-00" / "layouts.json"),
              "mine layouts.json");
    EXPECT_EQ(std::filesystem::status(paths.rootURL() / "reset-2026-12-19T10-00-00").permissions(),
              std::filesystem::perms(0700));
    EXPECT_EQ(desktop.integerForKey(kVersionKey), 1);
    EXPECT_TRUE(desktop.boolForKey(kNoticeKey));
    EXPECT_EQ(warnings.str(), "");

    writeDataFiles("new");
    EXPECT_EQ(coordinator().applyIfNeeded(), Outcome::alreadyApplied); // once per version
    EXPECT_EQ(dataFolder().size(), 5u);
}

TEST_F(AppDataResetCoordinatorTest, RecordedVersionAtOrAboveTheTargetChangesNothing) {
    for (std::int64_t recorded : {1, 5}) {
        SCOPED_TRACE(recorded);
        writeDataFiles();
        desktop.setIntegerForKey(kVersionKey, recorded);
        desktop.removeValueForKey(kNoticeKey);
        EXPECT_EQ(coordinator().applyIfNeeded(), Outcome::alreadyApplied);
        EXPECT_EQ(dataFolder(), kDataFiles);
        EXPECT_EQ(desktop.integerForKey(kVersionKey), recorded);
        EXPECT_FALSE(desktop.hasValueForKey(kNoticeKey));
    }
}

TEST_F(AppDataResetCoordinatorTest, ASecondResetInTheSameSecondGetsAFolderOfItsOwn) {
    writeDataFiles("first");
    EXPECT_EQ(coordinator(1).applyIfNeeded(), Outcome::didReset);
    writeDataFiles("second");
    EXPECT_EQ(coordinator(6).applyIfNeeded(), Outcome::didReset);
    EXPECT_EQ(dataFolder(),
              (std::vector<std::string>{"reset-2026-12-19T10-00-00", "reset-2026-12-19T10-00-00-2"}));
    EXPECT_EQ(TemporaryFolder::read(paths.rootURL() / "reset-2026-12-19T10-00-00" / "profiles.json"),
              "first profiles.json");
    EXPECT_EQ(TemporaryFolder::read(paths.rootURL() / "reset-2026-12-19T10-00-00-2" / "profiles.json"),
              "second profiles.json");
    EXPECT_EQ(desktop.integerForKey(kVersionKey), 6);
}

TEST_F(AppDataResetCoordinatorTest, MissingFilesAndFolderAreNoErrorAndMakeNoFolder) {
    EXPECT_EQ(coordinator().applyIfNeeded(), Outcome::didReset);
    EXPECT_FALSE(std::filesystem::exists(paths.rootURL()));

    desktop.removeValueForKey(kVersionKey);
    TemporaryFolder::write(paths.settingsFileURL(), "{}");
    std::filesystem::create_directories(paths.layoutsFileURL() / "inside"); // any item moves
    EXPECT_EQ(coordinator().applyIfNeeded(), Outcome::didReset);
    EXPECT_EQ(dataFolder(), std::vector<std::string>{"reset-2026-12-19T10-00-00"});
    EXPECT_EQ(movedTo("reset-2026-12-19T10-00-00"),
              (std::vector<std::string>{"layouts.json", "settings.json"}));
}

TEST_F(AppDataResetCoordinatorTest, AVersionThatCannotBeStoredMovesNothingAndSaysSoOncePerLaunch) {
    writeDataFiles();
    desktop.setUserDefaultsStorable(false);
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        warnings.str("");
        EXPECT_EQ(coordinator().applyIfNeeded(), Outcome::notRecorded);
        EXPECT_EQ(dataFolder(), kDataFiles);
        EXPECT_EQ(warnings.str(), "virelo: cannot store virelo.beta.appDataResetVersion: the simulated "
                                  "defaults are read-only; the data files stay as they are\n");
        EXPECT_FALSE(desktop.hasValueForKey(kNoticeKey));
    }
    desktop.setUserDefaultsStorable(true);
    EXPECT_EQ(coordinator().applyIfNeeded(), Outcome::didReset);
    EXPECT_EQ(dataFolder(), std::vector<std::string>{"reset-2026-12-19T10-00-00"});
}

TEST_F(AppDataResetCoordinatorTest, FilesThatCannotBeMovedStayAndTheResetStillCounts) {
    writeDataFiles();
    TemporaryFolder::write(paths.rootURL() / "reset-2026-12-19T10-00-00", "a file where the folder goes");
    for (int i = 2; i <= 100; ++i)
        TemporaryFolder::write(paths.rootURL() / ("reset-2026-12-19T10-00-00-" + std::to_string(i)), "x");
    EXPECT_EQ(coordinator().applyIfNeeded(), Outcome::didReset);
    for (const auto& name : kDataFiles)
        EXPECT_EQ(TemporaryFolder::read(paths.rootURL() / name), "mine " + name);
    EXPECT_NE(warnings.str().find("virelo: cannot set the data files aside"), std::string::npos)
        << warnings.str();
    EXPECT_EQ(desktop.integerForKey(kVersionKey), 1);
    EXPECT_TRUE(desktop.boolForKey(kNoticeKey));
}

TEST_F(AppDataResetCoordinatorTest, TheNoticeIsConsumedOnce) {
    AppDataResetCoordinator reset = coordinator();
    EXPECT_FALSE(reset.consumeResetNotice());
    reset.applyIfNeeded();
    EXPECT_TRUE(reset.resetNoticePending());
    EXPECT_TRUE(reset.resetNoticePending()); // reading alone does not clear it
    EXPECT_TRUE(reset.consumeResetNotice());
    EXPECT_FALSE(reset.consumeResetNotice());
    EXPECT_FALSE(desktop.boolForKey(kNoticeKey));
    // A coordinator of the next launch sees the same defaults.
    EXPECT_FALSE(coordinator().consumeResetNotice());
}
