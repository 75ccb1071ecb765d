#include "Virelo/data/ProfileListViewModel.h"

#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "tests/support/RecordPrinters.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

class ProfileListViewModelTest : public ::testing::Test {
protected:
    ProfileListViewModelTest() {
        desktop.setScreens(
            {{{.frame = {0, 0, 1920, 1080}, .visibleFrame = {0, 0, 1920, 1050}, .displayNumber = 3},
              {4268, 16642, 1, 1920, 1080, false}}});
    }

    std::vector<std::string> names(const std::vector<MonitorProfile>& profiles) const {
        std::vector<std::string> out;
        for (const auto& profile : profiles)
            out.push_back(profile.name);
        return out;
    }
    MonitorProfile create(const std::string& name) { return store.createProfile(name, {}).back(); }

    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    ProfileStore store{paths};
    SimulatedDesktop desktop;
    DisplaySnapshotProvider provider{desktop};
};

} // namespace

TEST_F(ProfileListViewModelTest, ConstructionLoadsTheProfilesInFileOrder) {
    create("Office");
    create("Desk");
    ProfileListViewModel model(store, provider);
    EXPECT_EQ(*model.profiles(), store.loadProfiles());
    EXPECT_EQ(names(*model.profiles()), (std::vector<std::string>{"Office", "Desk"}));
    EXPECT_EQ(*model.currentProfilePlaceholder(), "No profile matched yet");
}

TEST_F(ProfileListViewModelTest, AMissingOrUnreadableFileShowsAnEmptyList) {
    create("Desk");
    ProfileListViewModel model(store, provider);
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"missing", [&] { std::filesystem::remove(paths.profilesFileURL()); }},
        {"not JSON", [&] { TemporaryFolder::write(paths.profilesFileURL(), "{\"schemaVersion\":"); }},
        {"wrong payload",
         [&] {
             TemporaryFolder::write(
                 paths.profilesFileURL(),
                 R"({"schemaVersion":1,"updatedAt":"2025-01-01T00:00:00Z","payload":[{"id":1}]})");
         }},
        {"a folder in its place",
         [&] {
             std::filesystem::remove(paths.profilesFileURL());
             std::filesystem::create_directory(paths.profilesFileURL());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(paths.profilesFileURL());
        create("Desk");
        model.reload();
        ASSERT_EQ(model.profiles()->size(), 1u);
        c.spoil();
        model.reload();
        EXPECT_TRUE(model.profiles()->empty());
        EXPECT_TRUE(ProfileListViewModel(store, provider).profiles()->empty());
    }
}

TEST_F(ProfileListViewModelTest, ChangesPublishTheStoresListAndARefusalReloads) {
    auto desk = create("Desk");
    ProfileListViewModel model(store, provider);

    model.renameProfile(desk.id, "  Desk at home\n");
    EXPECT_EQ(names(*model.profiles()), std::vector<std::string>{"Desk at home"});

    // Another writer adds a profile; the refused rename shows the file as it is now.
    create("Travel");
    model.renameProfile(desk.id, " \t ");
    EXPECT_EQ(names(*model.profiles()), (std::vector<std::string>{"Desk at home", "Travel"}));
    model.deleteProfile(Uuid::random());
    EXPECT_EQ(model.profiles()->size(), 2u);

    model.createProfileForCurrentSetup("Here");
    ASSERT_EQ(model.profiles()->size(), 3u);
    EXPECT_EQ(model.profiles()->back().displayFingerprint,
              MonitorProfileMatcher().fingerprint(provider.currentSnapshot()));

    model.deleteProfile(desk.id);
    EXPECT_EQ(names(*model.profiles()), (std::vector<std::string>{"Travel", "Here"}));
    EXPECT_EQ(*model.profiles(), store.loadProfiles());
}

TEST(ProfileListViewModelSummary, CountsTheLearnedAssociations) {
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {0, "Association learning has not started yet."},
        {1, "1 Association learned"},
        {2, "2 Associations learned"},
        {12, "12 Associations learned"},
    };
    for (const auto& [count, text] : cases) {
        MonitorProfile profile;
        profile.learnedAssociations.resize(count);
        EXPECT_EQ(ProfileListViewModel::associationSummary(profile), text);
    }
}
