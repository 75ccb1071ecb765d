#include "Virelo/settings/ExclusionListModel.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

using Ids = std::vector<std::string>;

class ExclusionListModelTest : public ::testing::Test {
protected:
    void store(Ids ids) {
        AppSettings settings;
        settings.excludedBundleIDs = std::move(ids);
        settingsStore.save(settings);
    }

    TemporaryFolder folder;
    SettingsStore settingsStore{AppSupportPaths(folder / "Virelo")};
    SimulatedDesktop desktop;
    ExclusionListModel model{settingsStore, &desktop};
};

} // namespace

TEST(ExclusionPattern, AcceptsEveryIdentifierOfThisDesktopAndRejectsBlanksAndBreaks) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"com.apple.finder", true},
        {"org.gnome.TextEditor", true}, // an application id
        {"debian-xterm", true},         // a desktop-entry id
        {"XClock", true},               // a WM_CLASS class
        {"virelo", true},
        {"com.my_company.app", true},
        {"com.1password.app", true},
        {"Gimp-2.10", true},
        {"caf\u00e9", true},
        {"com.apple finder.app", false},
        {"com.apple\tfinder", false},
        {"com.apple\u00a0finder", false}, // a no-break space is a blank too
        {" com.apple.finder", false},     // the pattern itself sees untrimmed text
        {"com.apple.finder\n", false},
        {"line\u2028break", false},
        {"bell\x07", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExclusionListModel::isApplicationIdentifier(c.text), c.accepted) << '"' << c.text << '"';
}

TEST_F(ExclusionListModelTest, AddTrimsAppendsAndWritesKeepingOtherSettings) {
    AppSettings stored;
    stored.autoRestoreOnWake = true;
    stored.excludedBundleIDs = {"org.example.Chat"};
    settingsStore.save(stored);
    model.loadExclusions();

    EXPECT_TRUE(model.canAddBundleID("  com.apple.finder \n"));
    EXPECT_TRUE(model.addBundleID("  com.apple.finder \n"));
    EXPECT_EQ(model.excludedBundleIDs(), (Ids{"org.example.Chat", "com.apple.finder"}));
    AppSettings expected = stored;
    expected.excludedBundleIDs = {"org.example.Chat", "com.apple.finder"};
    EXPECT_EQ(settingsStore.load(), expected);
}

TEST_F(ExclusionListModelTest, AnotherPaneSavingInBetweenIsNotOverwritten) {
    model.loadExclusions();
    AppSettings elsewhere;
    elsewhere.launchAtLogin = true;
    settingsStore.save(elsewhere);

    model.addBundleID("com.apple.finder");
    EXPECT_TRUE(settingsStore.load().launchAtLogin);
    EXPECT_EQ(settingsStore.load().excludedBundleIDs, Ids{"com.apple.finder"});
}

TEST_F(ExclusionListModelTest, DuplicatesAreRefusedExactlyButOtherCaseIsNew) {
    store({"com.apple.finder"});
    model.loadExclusions();
    EXPECT_FALSE(model.canAddBundleID("com.apple.finder"));
    EXPECT_FALSE(model.canAddBundleID(" com.apple.finder "));
    EXPECT_FALSE(model.addBundleID("com.apple.finder"));
    EXPECT_FALSE(model.canAddBundleID("   "));
    EXPECT_TRUE(model.addBundleID("Com.Apple.Finder"));
    EXPECT_EQ(settingsStore.load().excludedBundleIDs, (Ids{"com.apple.finder", "Com.Apple.Finder"}));
}

TEST_F(ExclusionListModelTest, RemoveDropsEveryOccurrenceAndKeepsTheOrder) {
    // A hand-edited file may list an identifier twice.
    store({"a.one", "b.two", "a.one", "c.three"});
    model.loadExclusions();
    model.removeBundleID("a.one");
    EXPECT_EQ(model.excludedBundleIDs(), (Ids{"b.two", "c.three"}));
    EXPECT_EQ(settingsStore.load().excludedBundleIDs, (Ids{"b.two", "c.three"}));
    model.removeBundleID("b.two");
    model.removeBundleID("c.three");
    EXPECT_TRUE(model.excludedBundleIDs().empty());
}

TEST_F(ExclusionListModelTest, AnUnreadableFileShowsAnEmptyList) {
    store({"com.apple.finder"});
    model.loadExclusions();
    TemporaryFolder::write(settingsStore.paths().settingsFileURL(), "{ not json");
    model.loadExclusions();
    EXPECT_TRUE(model.excludedBundleIDs().empty());
}

TEST(ExclusionListModel, AFailedWriteUndoesTheAddition) {
    // /proc takes no new files, not even from root, and holds no settings.json to read.
    SettingsStore unwritable(AppSupportPaths("/proc/self"));
    ExclusionListModel model(unwritable, nullptr);
    model.loadExclusions();
    EXPECT_TRUE(model.canAddBundleID("com.apple.finder"));
    model.addBundleID("com.apple.finder");
    EXPECT_TRUE(model.excludedBundleIDs().empty());
}

TEST_F(ExclusionListModelTest, DisplayNameComesFromTheRunningApplicationElseTheLastComponent) {
    EXPECT_EQ(model.displayName("org.example.editor"), "editor");
    EXPECT_EQ(model.displayName("org.example."), "example");
    EXPECT_EQ(model.displayName(".."), "..");
    EXPECT_EQ(model.displayName("plain"), "plain");

    desktop.addApplication(
        {.pid = 10, .bundleIdentifier = "org.example.editor", .localizedName = "Text Editor"});
    desktop.addApplication(
        {.pid = 11, .bundleIdentifier = "org.example.nameless", .localizedName = std::nullopt});
    EXPECT_EQ(model.displayName("org.example.editor"), "Text Editor");
    EXPECT_EQ(model.displayName("org.example.nameless"), "org.example.nameless");
    // Exact comparison: another case is another application.
    EXPECT_EQ(model.displayName("org.example.Editor"), "Editor");
}
