#include "Virelo/settings/AutomationSettingsModel.h"

#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

class AutomationSettingsModelTest : public ::testing::Test {
protected:
    using Event = AutomationSettingsModel::Event;

    SavedLayout layout(const MonitorProfile& profile, const std::string& name) {
        SavedLayout layout;
        layout.id = Uuid::random();
        layout.profileID = profile.id;
        layout.name = name;
        profileStore.addLayout(layout);
        return layout;
    }
    MonitorProfile profile(const std::string& name) {
        for (const MonitorProfile& p : profileStore.createProfile(name, {}))
            if (p.name == name)
                return p;
        throw std::logic_error("created no profile");
    }
    MonitorProfile reread(const MonitorProfile& p) {
        for (const MonitorProfile& stored : profileStore.loadProfiles())
            if (stored.id == p.id)
                return stored;
        throw std::logic_error("profile gone");
    }

    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    SettingsStore settingsStore{paths};
    ProfileStore profileStore{paths};
    SimulatedDesktop desktop;
    DisplaySnapshotProvider displays{desktop};
    ProfileListViewModel profiles{profileStore, displays};
    ManualEventLoop loop;
    AutomationSettingsModel model{settingsStore, profileStore, profiles, LaunchAtLoginService(desktop), loop};
};

} // namespace

TEST_F(AutomationSettingsModelTest, ShowingBringsTheSettingInStepWithTheSystemsLoginItem) {
    AppSettings stored;
    stored.autoRestoreOnWake = true;
    settingsStore.save(stored);
    desktop.setLoginItemStatus(LoginItemStatus::enabled);

    model.loadSettings();
    EXPECT_TRUE(model.settings().launchAtLogin);
    AppSettings expected = stored;
    expected.launchAtLogin = true;
    EXPECT_EQ(settingsStore.load(), expected);
    EXPECT_EQ(desktop.loginItemRegisterCalls(), 0);
}

TEST_F(AutomationSettingsModelTest, ShowingInStepWritesNothing) {
    model.loadSettings();
    EXPECT_FALSE(std::filesystem::exists(paths.settingsFileURL()));
}

TEST_F(AutomationSettingsModelTest, UnreadableSettingsKeepTheWorkingCopyAndLaterSavesWriteIt) {
    model.loadSettings();
    model.setEvent(Event::wake, true);
    TemporaryFolder::write(paths.settingsFileURL(), "garbage");
    model.loadSettings();
    EXPECT_TRUE(model.settings().autoRestoreOnWake);
    model.setEvent(Event::unlockLogin, true);
    AppSettings expected;
    expected.autoRestoreOnWake = true;
    expected.autoRestoreOnUnlockLogin = true;
    EXPECT_EQ(settingsStore.load(), expected);
}

TEST_F(AutomationSettingsModelTest, EventSwitchesSaveAndCountActiveTriggers) {
    model.loadSettings();
    EXPECT_EQ(model.activeTriggerCount(), 2); // connect and disconnect by default
    for (Event event : {Event::connect, Event::disconnect, Event::wake, Event::unlockLogin})
        model.setEvent(event, false);
    EXPECT_EQ(model.activeTriggerCount(), 0);
    EXPECT_FALSE(settingsStore.load().autoRestoreOnConnect);
    EXPECT_FALSE(settingsStore.load().autoRestoreOnDisconnect);
    model.setEvent(Event::wake, true);
    EXPECT_EQ(model.activeTriggerCount(), 1);
    EXPECT_TRUE(settingsStore.load().autoRestoreOnWake);
}

TEST_F(AutomationSettingsModelTest, SwitchingLaunchAtLoginOnRegistersAndSaves) {
    model.loadSettings();
    model.setLaunchAtLogin(true);
    EXPECT_EQ(desktop.mainApplicationStatus(), LoginItemStatus::enabled);
    EXPECT_TRUE(settingsStore.load().launchAtLogin);
    EXPECT_EQ(model.launchAtLoginError(), std::nullopt);
}

TEST_F(AutomationSettingsModelTest, AFailedSwitchShowsTheErrorReturnsToTheSystemStateAndSavesNothing) {
    model.loadSettings();
    int changes = 0;
    model.setOnChange([&] { ++changes; });
    desktop.setLoginItemFailure("Operation not permitted");

    model.setLaunchAtLogin(true);
    EXPECT_EQ(model.launchAtLoginError(), "Could not enable launch at login: Operation not permitted");
    EXPECT_TRUE(model.settings().launchAtLogin); // until the posted return runs
    loop.advance(0);
    EXPECT_FALSE(model.settings().launchAtLogin);
    EXPECT_EQ(changes, 1);
    // The return neither asks the system again nor clears the message.
    EXPECT_EQ(desktop.loginItemRegisterCalls(), 1);
    EXPECT_EQ(model.launchAtLoginError(), "Could not enable launch at login: Operation not permitted");
    EXPECT_FALSE(std::filesystem::exists(paths.settingsFileURL()));

    desktop.setLoginItemStatus(LoginItemStatus::requiresApproval);
    model.setLaunchAtLogin(false);
    EXPECT_EQ(model.launchAtLoginError(), "Could not disable launch at login: Operation not permitted");

    desktop.setLoginItemFailure(std::nullopt);
    model.setLaunchAtLogin(true);
    EXPECT_EQ(model.launchAtLoginError(), std::nullopt);
}

TEST_F(AutomationSettingsModelTest, TheReturnPostedByADroppedModelDoesNothing) {
    desktop.setLoginItemFailure("refused");
    {
        AutomationSettingsModel shortLived(settingsStore, profileStore, profiles,
                                           LaunchAtLoginService(desktop), loop);
        shortLived.setLaunchAtLogin(true);
    }
    loop.advance(0);
}

TEST_F(AutomationSettingsModelTest, OneLayoutIsTheDefaultAndNoneKeepsItResolved) {
    MonitorProfile desk = profile("Desk");
    SavedLayout only = layout(desk, "Coding");
    profiles.reload();
    model.loadSettings();

    desk = reread(desk);
    EXPECT_EQ(model.defaultLayoutSelection(desk), only.id);
    EXPECT_EQ(model.setupsWithDefaultsCount(), 1);

    model.chooseDefaultLayout(desk, std::nullopt);
    EXPECT_EQ(reread(desk).defaultLayoutID, std::nullopt);
    EXPECT_EQ(model.defaultLayoutSelection(reread(desk)), only.id);
    EXPECT_EQ(model.setupsWithDefaultsCount(), 1);
}

TEST_F(AutomationSettingsModelTest, TwoLayoutsWithoutADefaultShowNoneUntilOneIsChosen) {
    MonitorProfile desk = profile("Desk");
    layout(desk, "Coding");
    SavedLayout second = layout(desk, "Writing");
    profile("Laptop only"); // no layouts: counted over, never listed
    profiles.reload();
    model.loadSettings();

    ASSERT_EQ(model.listedSetups().size(), 1u);
    EXPECT_EQ(model.listedSetups()[0].profile.name, "Desk");
    EXPECT_EQ(model.listedSetups()[0].layouts.size(), 2u);
    EXPECT_EQ(model.defaultLayoutSelection(reread(desk)), std::nullopt);
    EXPECT_EQ(model.setupsWithDefaultsCount(), 0);

    model.chooseDefaultLayout(reread(desk), second.id);
    EXPECT_EQ(reread(desk).defaultLayoutID, second.id);
    EXPECT_EQ(profiles.profiles()->front().defaultLayoutID, second.id); // the list was reloaded
    EXPECT_EQ(model.setupsWithDefaultsCount(), 1);
}

TEST_F(AutomationSettingsModelTest, ASetupWhoseLayoutsAreGoneIsNotListed) {
    MonitorProfile desk = profile("Desk");
    layout(desk, "Coding");
    std::filesystem::remove(paths.layoutsFileURL());
    profiles.reload();
    EXPECT_TRUE(model.listedSetups().empty());
}
