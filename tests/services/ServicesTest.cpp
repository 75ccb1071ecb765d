#include "Virelo/services/Services.h"

#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

using Mods = KeyCombo::ModifierSet;
const KeyCombo controlK{40, Mods::control};
const KeyCombo controlL{37, Mods::control};

KeyEvent press(const KeyCombo& combo) {
    return {combo.keyCode(), combo.modifierFlags()};
}

// One display, two windows of one application; every service built over the simulated desktop
// and a temporary data folder whose one-time reset is already behind it.
class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        desktop.setScreens(
            {{{.frame = {0, 0, 1920, 1080}, .visibleFrame = {0, 30, 1920, 1050}, .displayNumber = 1},
              {.vendorNumber = 4268, .modelNumber = 16642, .serialNumber = 9}}});
        desktop.addApplication(
            {.pid = 101, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
        desktop.addWindow(
            {.number = 11, .pid = 101, .ownerName = "Editor", .title = "a", .frame = {40, 60, 900, 700}});
        desktop.addWindow(
            {.number = 12, .pid = 101, .ownerName = "Editor", .title = "b", .frame = {960, 90, 800, 600}});
        desktop.setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
    }

    void build() {
        services = std::make_unique<Services>(desktop.interfaces(loop, paths));
        services->onRestoreFeedback = [this](const RestoreResult& result) { feedback.push_back(result); };
    }
    void launch() {
        build();
        services->launch();
        loop.runPending();
    }

    // The windows as they are now, saved as the only (so the default) layout of this setup.
    SavedLayout captureDesk() {
        CaptureService& capture = services->captureService();
        return capture.captureLayout("Desk", SavedLayoutKind::appSpecific, capture.resolveCaptureProfileID());
    }
    void scramble() { desktop.window(11)->frame = {500, 400, 700, 500}; }
    bool deskInPlace() { return desktop.window(11)->frame == Rect{40, 60, 900, 700}; }

    // The coordinator observes wake, as the services do, only while it is started.
    bool automaticRestoreStarted() const { return desktop.observerCount(notifications::didWake) == 2; }
    bool keyMonitoring() const {
        return desktop.systemWideKeyMonitorCount() == 1 && desktop.applicationKeyMonitorCount() == 1;
    }

    void pressElsewhere(const KeyCombo& combo) {
        desktop.pressKeyInOtherApplication(press(combo));
        loop.runPending();
    }

    void storeLaunchAtLogin(bool value) {
        AppSettings settings;
        settings.launchAtLogin = value;
        SettingsStore(paths).save(settings);
    }

    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    ManualEventLoop loop;
    SimulatedDesktop desktop;
    std::unique_ptr<Services> services;
    std::vector<RestoreResult> feedback;
};

TEST_F(ServicesTest, BuildingRunsTheDataResetBeforeAnyStoreReads) {
    TemporaryFolder::write(paths.layoutsFileURL(), "[]");
    desktop.removeValueForKey(AppDataResetCoordinator::resetVersionKey);
    build();
    EXPECT_FALSE(std::filesystem::exists(paths.layoutsFileURL()));
    EXPECT_TRUE(desktop.boolForKey(AppDataResetCoordinator::resetNoticePendingKey));
    EXPECT_FALSE(keyMonitoring()) << "nothing monitors before the launch";
    EXPECT_EQ(desktop.observerCount(notifications::screenParametersChanged), 0u);
}

TEST_F(ServicesTest, ThePermissionStateStartsAndStopsKeyMonitoringAndAutomaticRestore) {
    launch();
    EXPECT_TRUE(keyMonitoring());
    EXPECT_TRUE(automaticRestoreStarted());

    desktop.setProcessTrusted(false);
    desktop.postNotification(notifications::didWake);
    loop.runPending();
    EXPECT_EQ(services->permissionStatusViewModel().state(), AccessibilityPermissionState::denied);
    EXPECT_EQ(desktop.systemWideKeyMonitorCount() + desktop.applicationKeyMonitorCount(), 0u);
    EXPECT_FALSE(automaticRestoreStarted());

    desktop.setProcessTrusted(true);
    desktop.postNotification(notifications::applicationDidBecomeActive);
    loop.runPending();
    EXPECT_TRUE(keyMonitoring());
    EXPECT_TRUE(automaticRestoreStarted());
}

TEST_F(ServicesTest, EachSystemEventRefreshesThePermissionAndTheCurrentSetupOnce) {
    launch();
    int setupRefreshes = 0;
    Subscription counting = services->currentProfileViewModel().matchExplanation().subscribe(
        [&](const std::optional<std::string>&) { ++setupRefreshes; });
    for (const NotificationName& name :
         {notifications::screenParametersChanged, notifications::didWake, notifications::screenIsUnlocked,
          notifications::applicationDidBecomeActive}) {
        SCOPED_TRACE(name.name);
        const std::size_t trustChecks = desktop.trustChecks().size();
        setupRefreshes = 0;
        desktop.postNotification(name);
        loop.runPending();
        EXPECT_EQ(desktop.trustChecks().size(), trustChecks + 1);
        EXPECT_EQ(setupRefreshes, 1);
    }
    EXPECT_TRUE(feedback.empty()) << "an observer restores nothing";
}

TEST_F(ServicesTest, AChangeOfTrustRefreshesOnlyThePermissionAndStartsWhatItGates) {
    desktop.setProcessTrusted(false);
    launch();
    ASSERT_FALSE(keyMonitoring());
    int setupRefreshes = 0;
    Subscription counting = services->currentProfileViewModel().matchExplanation().subscribe(
        [&](const std::optional<std::string>&) { ++setupRefreshes; });
    loop.runPending();
    setupRefreshes = 0;

    desktop.setProcessTrusted(true);
    desktop.postNotification(notifications::accessibilityTrustChanged);
    loop.runPending();
    EXPECT_EQ(services->permissionStatusViewModel().state(), AccessibilityPermissionState::granted);
    EXPECT_TRUE(keyMonitoring());
    EXPECT_TRUE(automaticRestoreStarted());
    EXPECT_EQ(setupRefreshes, 0);
}

TEST_F(ServicesTest, LaunchReconcilesTheStoredWishWithTheLoginItemWithoutEverUnregistering) {
    struct Case {
        const char* name;
        bool stored;
        LoginItemStatus status;
        bool refuses;
        bool storedAfter;
        int registers;
    };
    const Case cases[] = {
        {"on, enabled", true, LoginItemStatus::enabled, false, true, 0},
        {"on, missing", true, LoginItemStatus::notRegistered, false, true, 1},
        {"on, missing, refused", true, LoginItemStatus::notRegistered, true, false, 1},
        {"on, waiting for approval", true, LoginItemStatus::requiresApproval, false, true, 1},
        {"off, enabled by the system", false, LoginItemStatus::enabled, false, true, 0},
        {"off, missing", false, LoginItemStatus::notRegistered, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedDesktop fresh;
        desktop = std::move(fresh);
        desktop.setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
        storeLaunchAtLogin(c.stored);
        desktop.setLoginItemStatus(c.status);
        if (c.refuses)
            desktop.setLoginItemFailure("denied by policy");
        build();
        services->syncLaunchAtLogin();
        EXPECT_EQ(SettingsStore(paths).load().launchAtLogin, c.storedAfter);
        EXPECT_EQ(desktop.loginItemRegisterCalls(), c.registers);
        EXPECT_EQ(desktop.loginItemUnregisterCalls(), 0);
        services.reset();
    }
}

TEST_F(ServicesTest, UnreadableSettingsSkipTheLoginItemReconciliation) {
    TemporaryFolder::write(paths.settingsFileURL(), "{ not json");
    desktop.setLoginItemStatus(LoginItemStatus::enabled);
    build();
    services->syncLaunchAtLogin();
    EXPECT_EQ(TemporaryFolder::read(paths.settingsFileURL()), "{ not json");
}

TEST_F(ServicesTest, TheAutoDetectShortcutRestoresTheMatchedDefaultLayoutRecordsAndReportsIt) {
    launch();
    services->shortcutManager().setAutoDetectShortcut(controlK);
    loop.advance(1);
    pressElsewhere(controlK);
    EXPECT_FALSE(services->restoreDebugStore().lastAttempt()) << "no layout, nothing restored or recorded";
    EXPECT_TRUE(feedback.empty());

    const SavedLayout desk = captureDesk();
    scramble();
    pressElsewhere(controlK);
    EXPECT_TRUE(deskInPlace());
    ASSERT_TRUE(services->restoreDebugStore().lastAttempt());
    EXPECT_EQ(services->restoreDebugStore().lastAttempt()->trigger, RestoreTriggerSource::shortcut);
    EXPECT_EQ(services->restoreDebugStore().lastAttempt()->date, loop.systemNow());
    ASSERT_EQ(feedback.size(), 1u);
    EXPECT_TRUE(feedback[0].isFullSuccess());
}

TEST_F(ServicesTest, ALayoutShortcutRestoresItsLayoutAndDoesNothingOnceTheLayoutIsGone) {
    launch();
    const SavedLayout desk = captureDesk();
    services->shortcutManager().setLayoutShortcut(controlL, desk.id);
    loop.advance(1);
    scramble();
    pressElsewhere(controlL);
    EXPECT_TRUE(deskInPlace());
    EXPECT_EQ(feedback.size(), 1u);

    services->profileStore().deleteLayout(desk.id);
    scramble();
    pressElsewhere(controlL);
    EXPECT_FALSE(deskInPlace());
    EXPECT_EQ(feedback.size(), 1u);
}

TEST_F(ServicesTest, AnAutomaticRestoreReportsThroughTheSameFeedback) {
    launch();
    captureDesk();
    scramble();
    desktop.postNotification(notifications::screenParametersChanged);
    loop.advance(3);
    EXPECT_TRUE(deskInPlace());
    ASSERT_EQ(feedback.size(), 1u);
    EXPECT_EQ(services->restoreDebugStore().lastAttempt()->trigger, RestoreTriggerSource::automation);
}

TEST_F(ServicesTest, NoObserverRunsOnceTheServicesAreGone) {
    launch();
    desktop.postNotification(notifications::didWake);
    const std::size_t trustChecks = desktop.trustChecks().size();
    services.reset();
    loop.runPending();
    EXPECT_EQ(desktop.trustChecks().size(), trustChecks);
    EXPECT_EQ(desktop.observerCount(notifications::didWake), 0u);
    EXPECT_EQ(desktop.systemWideKeyMonitorCount(), 0u);
}

} // namespace
