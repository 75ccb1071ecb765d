#include "Virelo/settings/SettingsRootView.h"

#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/MonitorProfileMatcher.h"
#include "Virelo/engine/CaptureService.h"
#include "Virelo/settings/AutomationSettingsView.h"
#include "Virelo/settings/ExclusionListView.h"
#include "Virelo/settings/LayoutManagementSection.h"
#include "Virelo/settings/LayoutRowView.h"
#include "Virelo/settings/ProfileSettingsView.h"
#include "Virelo/settings/RestoreBehaviorSettingsCard.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/shortcuts/ShortcutManager.h"
#include "Virelo/ui/Style.h"
#include "tests/settings/SettingsUiFixture.h"
#include "tests/support/ui/Snapshot.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace virelo;
using namespace virelo::testing;

namespace {

class SettingsRootViewTest : public SettingsUiTest {
protected:
    SettingsRootView::Dependencies everything() {
        SettingsRootView::Dependencies d;
        d.permissionStatusViewModel = &permission;
        d.profileListViewModel = &profiles;
        d.shortcutManager = &shortcuts;
        d.settingsStore = &settingsStore;
        d.captureService.emplace(windowList, nullptr, captureStore, settingsStore, displays);
        d.profileStore = &profileStore;
        d.restoreDebugStore = &restoreDebugStore;
        return d;
    }
    std::unique_ptr<SettingsRootView> show(SettingsRootView::Dependencies d, SettingsPane pane,
                                           SettingsPlatform platform, bool notice = false) {
        auto view = std::make_unique<SettingsRootView>(loop, std::move(d), pane, notice, std::nullopt,
                                                       std::move(platform));
        view->resize(820, 620);
        view->show();
        return view;
    }
    static void click(QWidget& root, const char* name) {
        auto* button = child<QAbstractButton>(root, name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        flushDeletes();
    }

    AppSupportPaths capturePaths{folder / "Capture"};
    ProfileStore captureStore{capturePaths};
    ShortcutManager shortcuts{settingsStore, desktop, loop};
};

} // namespace

TEST_F(SettingsRootViewTest, WithoutDependenciesShowsRowsTitleAndTheUnknownCardButNoPane) {
    auto view = show({}, SettingsPane::layouts, {});
    for (SettingsPane pane : allSettingsPanes)
        EXPECT_NE(child(*view, ("sidebarRow_" + std::string(rawValue(pane))).c_str()), nullptr);
    EXPECT_EQ(texts(*view, "paneTitle"), QStringList{"Layouts"});
    EXPECT_EQ(texts(*view, "paneSubtitle"),
              QStringList{"Save, rename, and organize layouts for the setup Virelo sees right now."});
    EXPECT_TRUE(child(*view, "permissionCard")->isVisible());
    EXPECT_EQ(texts(*view, "permissionTitle"), QStringList{"Checking Accessibility"});
    EXPECT_TRUE(child(*view, "permissionSteps")->isVisible());
    EXPECT_EQ(view->paneContent(), nullptr);
    EXPECT_EQ(texts(*view, "betaLabel"), QStringList{"Virelo Beta"});
    EXPECT_EQ(child(*view, "versionLabel"), nullptr);
    EXPECT_EQ(child(*view, "resetNoticeBand"), nullptr);

    // The preview service never answers anything else, so a recheck polls for ever.
    click(*view, "recheckPermissionButton");
    loop.advance(10);
    EXPECT_TRUE(view->permissionStatusViewModel().isPolling());
    EXPECT_TRUE(child(*view, "permissionCard")->isVisible());

    for (SettingsPane pane : {SettingsPane::automation, SettingsPane::shortcuts, SettingsPane::apps}) {
        view->selectPane(pane);
        EXPECT_EQ(view->paneContent(), nullptr) << rawValue(pane);
    }
    view->selectPane(SettingsPane::advanced);
    ASSERT_NE(view->paneContent(), nullptr);
    EXPECT_EQ(child(*view, "restoreBehaviorCard"), nullptr);
    EXPECT_NE(child(*view, "troubleshootingCard"), nullptr);
}

TEST_F(SettingsRootViewTest, TheVersionFollowsTheProgramsVersionString) {
    struct Case {
        std::optional<std::string> version;
        QStringList shown;
    };
    const Case cases[] = {{"0.1.0", {"v0.1.0"}}, {"", {}}, {std::nullopt, {}}};
    for (const Case& c : cases) {
        desktop.setVersionString(c.version);
        auto view = show({}, SettingsPane::layouts, platform());
        EXPECT_EQ(texts(*view, "versionLabel"), c.shown) << c.version.value_or("(absent)");
    }
}

TEST_F(SettingsRootViewTest, TheResetNoticeFollowsTheFlag) {
    auto view = show({}, SettingsPane::layouts, {}, true);
    ASSERT_NE(child(*view, "resetNoticeBand"), nullptr);
    EXPECT_TRUE(
        showsText(*view, "Beta data was reset on this launch. Profiles, layouts, and settings start fresh."));
}

TEST_F(SettingsRootViewTest, EachPaneIsDrawnOnlyWithWhatItNeeds) {
    struct Case {
        const char* what;
        std::function<void(SettingsRootView::Dependencies&, SettingsPlatform&)> drop;
        SettingsPane pane;
        bool drawn;
    };
    using D = SettingsRootView::Dependencies;
    using P = SettingsPlatform;
    const std::vector<Case> cases = {
        {"automation with everything", [](D&, P&) {}, SettingsPane::automation, true},
        {"automation without settings", [](D& d, P&) { d.settingsStore = nullptr; }, SettingsPane::automation,
         false},
        {"automation without profiles", [](D& d, P&) { d.profileStore = nullptr; }, SettingsPane::automation,
         false},
        {"automation without list", [](D& d, P&) { d.profileListViewModel = nullptr; },
         SettingsPane::automation, false},
        {"automation without login items", [](D&, P& p) { p.loginItems = nullptr; }, SettingsPane::automation,
         false},
        {"layouts with the list", [](D&, P&) {}, SettingsPane::layouts, true},
        {"layouts without capture", [](D& d, P&) { d.captureService.reset(); }, SettingsPane::layouts, true},
        {"layouts without list", [](D& d, P&) { d.profileListViewModel = nullptr; }, SettingsPane::layouts,
         false},
        {"shortcuts with everything", [](D&, P&) {}, SettingsPane::shortcuts, true},
        {"shortcuts without manager", [](D& d, P&) { d.shortcutManager = nullptr; }, SettingsPane::shortcuts,
         false},
        {"shortcuts without list", [](D& d, P&) { d.profileListViewModel = nullptr; },
         SettingsPane::shortcuts, false},
        {"apps with settings", [](D&, P&) {}, SettingsPane::apps, true},
        {"apps without settings", [](D& d, P&) { d.settingsStore = nullptr; }, SettingsPane::apps, false},
        {"advanced without settings", [](D& d, P&) { d.settingsStore = nullptr; }, SettingsPane::advanced,
         true},
    };
    for (const Case& c : cases) {
        D d = everything();
        P p = platform();
        c.drop(d, p);
        auto view = show(std::move(d), c.pane, std::move(p));
        EXPECT_EQ(view->paneContent() != nullptr, c.drawn) << c.what;
    }
    auto apps = show(everything(), SettingsPane::apps, platform());
    EXPECT_NE(dynamic_cast<ExclusionListView*>(apps->paneContent()), nullptr);
    auto automation = show(everything(), SettingsPane::automation, platform());
    EXPECT_NE(dynamic_cast<AutomationSettingsView*>(automation->paneContent()), nullptr);
}

TEST_F(SettingsRootViewTest, TheLayoutsPaneTakesOnlyTheCaptureStoreAndShortcutsPreferTheirOwn) {
    auto all = show(everything(), SettingsPane::layouts, platform());
    EXPECT_EQ(all->layoutsPaneProfileStore(), &captureStore);
    EXPECT_EQ(all->shortcutsPaneProfileStore(), &profileStore);

    SettingsRootView::Dependencies noCapture = everything();
    noCapture.captureService.reset();
    auto withoutCapture = show(std::move(noCapture), SettingsPane::layouts, platform());
    EXPECT_EQ(withoutCapture->layoutsPaneProfileStore(), nullptr);
    EXPECT_EQ(withoutCapture->shortcutsPaneProfileStore(), &profileStore);

    SettingsRootView::Dependencies noStore = everything();
    noStore.profileStore = nullptr;
    auto withoutStore = show(std::move(noStore), SettingsPane::layouts, platform());
    EXPECT_EQ(withoutStore->shortcutsPaneProfileStore(), &captureStore);
}

TEST_F(SettingsRootViewTest, SidebarRowsSelectTheirPane) {
    auto view = show(everything(), SettingsPane::layouts, platform());
    click(*view, "sidebarRow_apps");
    EXPECT_EQ(view->selectedPane(), SettingsPane::apps);
    EXPECT_EQ(texts(*view, "paneTitle"), QStringList{"Apps"});
    EXPECT_TRUE(child<QAbstractButton>(*view, "sidebarRow_apps")->isChecked());
    EXPECT_FALSE(child<QAbstractButton>(*view, "sidebarRow_layouts")->isChecked());
    EXPECT_NE(dynamic_cast<ExclusionListView*>(view->paneContent()), nullptr);
}

TEST_F(SettingsRootViewTest, ThePermissionCardAndTheEnvironmentCardFollowTheState) {
    auto view = show(everything(), SettingsPane::advanced, platform());
    EXPECT_TRUE(child(*view, "permissionCard")->isVisible());
    EXPECT_FALSE(child(*view, "environmentCard")->isVisible());

    setPermission(AccessibilityPermissionState::granted);
    EXPECT_FALSE(child(*view, "permissionCard")->isVisible());
    EXPECT_TRUE(child(*view, "environmentCard")->isVisible());
    EXPECT_TRUE(showsText(*view, "Accessibility Granted"));
    EXPECT_TRUE(showsText(*view, "Current Pane Advanced"));

    setPermission(AccessibilityPermissionState::denied);
    EXPECT_TRUE(child(*view, "permissionCard")->isVisible());
    EXPECT_FALSE(child(*view, "environmentCard")->isVisible());
}

TEST_F(SettingsRootViewTest, EveryMainActionHasTheProminentLook) {
    auto view = show(everything(), SettingsPane::layouts, platform());
    auto filled = [&](const QWidget& root, const char* name) {
        auto* button = child<QPushButton>(root, name);
        return button && button->palette().color(QPalette::Active, QPalette::Button) == style::accent() &&
               button->palette().color(QPalette::Active, QPalette::ButtonText) == QColor(Qt::white);
    };
    EXPECT_TRUE(filled(*view, "saveCurrentLayoutButton"));
    EXPECT_TRUE(filled(*view, "detectSetupButton"));
    EXPECT_TRUE(filled(*child(*view, "permissionCard"), "openAccessibilitySettingsButton"));
    EXPECT_FALSE(filled(*child(*view, "permissionCard"), "recheckPermissionButton"));
    click(*view, "sidebarRow_advanced");
    view->toggleTroubleshooting();
    flushDeletes();
    EXPECT_TRUE(filled(*child(*view, "restoreDebugView"), "openAccessibilitySettingsButton"));
}

TEST_F(SettingsRootViewTest, LongNamesAreCutAndEveryButtonStaysInTheWindowFromItsMinimumWidth) {
    const auto here = MonitorProfileMatcher().fingerprint(displays.currentSnapshot());
    const std::string fifty(50, 'N'), ninety = std::string(89, 'W') + "!";
    const Uuid current = profileStore.createProfile(ninety, here).back().id;
    auto elsewhere = here;
    elsewhere.stableDisplayIDs = {"elsewhere"};
    elsewhere.arrangementSignature = "elsewhere";
    const Uuid other = profileStore.createProfile(fifty, elsewhere).back().id;
    for (const auto& [profileID, name] : {std::pair{current, fifty}, {current, ninety}, {other, ninety}}) {
        SavedLayout layout;
        layout.id = Uuid::random();
        layout.profileID = profileID;
        layout.name = name;
        profileStore.addLayout(layout);
    }
    profiles.reload();
    CurrentProfileViewModel currentProfile(displays, profileStore);
    currentProfile.refresh();
    auto d = everything();
    d.captureService.emplace(windowList, nullptr, profileStore, settingsStore, displays);
    d.currentProfileViewModel = &currentProfile;
    setPermission(AccessibilityPermissionState::granted);
    auto view = show(std::move(d), SettingsPane::layouts, platform());
    dynamic_cast<ProfileSettingsView&>(*view->paneContent()).layoutManagementSection()->toggleExpanded(other);
    for (int width : {760, 1000}) {
        SCOPED_TRACE(width);
        view->resize(width, 560);
        QApplication::processEvents();
        flushDeletes();
        QApplication::processEvents();
        auto buttons = view->findChildren<QPushButton*>(QRegularExpression("renameButton|deleteButton"));
        ASSERT_EQ(buttons.size(), 6);
        buttons << child<QPushButton>(*view, "detectSetupButton");
        for (QPushButton* button : buttons)
            EXPECT_LE(button->mapTo(view.get(), QPoint(button->width(), 0)).x(), width)
                << button->objectName().toStdString();
        for (auto* row : view->findChildren<LayoutRowView*>()) {
            const LayoutRowView::DrawnText name = row->drawnText(0);
            if (name.toolTip == settingsText::plainToolTip(QString::fromStdString(ninety))) {
                EXPECT_TRUE(name.text.endsWith(QString::fromUtf8("\u2026")));
            }
        }
    }
    view->resize(760, 560);
    QApplication::processEvents();
    saveSnapshot(*view, "settings-layouts-long-names-760");
}

TEST_F(SettingsRootViewTest, ACardShownWhileDeniedRefreshesOnceAndGoesWhenThePollSeesAccess) {
    auto view = show(everything(), SettingsPane::layouts, platform());
    EXPECT_EQ(permissionService->currentStateCalls, 1);
    click(*view, "recheckPermissionButton");
    EXPECT_TRUE(permission.isPolling());
    permissionService->state = AccessibilityPermissionState::granted;
    loop.advance(2.0);
    EXPECT_FALSE(child(*view, "permissionCard")->isVisible());
}

TEST_F(SettingsRootViewTest, TroubleshootingOpensAndClosesAndKeepsItsStateAcrossPanes) {
    desktop.addApplication({.pid = 7, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
    desktop.addWindow(
        {.number = 70, .pid = 7, .ownerName = "Editor", .title = "notes.txt", .frame = {12, 40, 800, 600}});
    auto view = show(everything(), SettingsPane::advanced, platform());
    EXPECT_FALSE(view->isTroubleshootingExpanded());
    EXPECT_EQ(child(*view, "troubleshootingToggle")->property("symbol"), "chevron.right");
    EXPECT_EQ(child(*view, "restoreDebugView"), nullptr);

    click(*view, "troubleshootingToggle");
    EXPECT_TRUE(view->isTroubleshootingExpanded());
    EXPECT_EQ(child(*view, "troubleshootingToggle")->property("symbol"), "chevron.down");
    // The card opens over 0.18 seconds; a loaded machine may take longer to run the animation.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return child(*view, "troubleshootingContent")->maximumHeight() == QWIDGETSIZE_MAX; }, 5000));
    // The layout takes the full height on a later pass of the event loop.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return child(*view, "troubleshootingContent")->height() > 100; }, 5000));
    EXPECT_NE(child(*view, "restoreDebugView"), nullptr);
    EXPECT_EQ(texts(*view, "windowAppName"), QStringList{"Editor"});
    EXPECT_EQ(texts(*view, "windowListTitle"), QStringList{"Current Windows"});

    view->selectPane(SettingsPane::apps);
    view->selectPane(SettingsPane::advanced);
    EXPECT_TRUE(view->isTroubleshootingExpanded());
    EXPECT_NE(child(*view, "restoreDebugView"), nullptr);

    click(*view, "troubleshootingToggle");
    EXPECT_FALSE(view->isTroubleshootingExpanded());
    EXPECT_EQ(child(*view, "troubleshootingToggle")->property("symbol"), "chevron.right");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            flushDeletes();
            return child(*view, "restoreDebugView") == nullptr;
        },
        5000));
}

TEST_F(SettingsRootViewTest, TheBehaviorToggleWritesTheWholeRecordAsLoadedWithOnlyThatSwitchChanged) {
    AppSettings stored;
    stored.autoRestoreOnWake = true;
    stored.excludedBundleIDs = {"org.example.Chat"};
    settingsStore.save(stored);
    auto view = show(everything(), SettingsPane::advanced, platform());
    auto* toggle = child<QCheckBox>(*view, "clusterExtraAppWindowsToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());

    toggle->click();
    AppSettings expected = stored;
    expected.clusterExtraAppWindows = false;
    EXPECT_EQ(settingsStore.load(), expected);
}

TEST_F(SettingsRootViewTest, WithAnUnreadableFileTheToggleShowsTheDefaultAndWritesAFreshFile) {
    TemporaryFolder::write(paths.settingsFileURL(), "{ broken");
    auto view = show(everything(), SettingsPane::advanced, platform());
    auto* toggle = child<QCheckBox>(*view, "clusterExtraAppWindowsToggle");
    EXPECT_TRUE(toggle->isChecked());
    toggle->click();
    AppSettings expected;
    expected.clusterExtraAppWindows = false;
    EXPECT_EQ(settingsStore.load(), expected);
}

TEST_F(SettingsRootViewTest, TheBehaviorCardReloadsEachTimeThePaneIsShown) {
    auto view = show(everything(), SettingsPane::advanced, platform());
    AppSettings elsewhere;
    elsewhere.clusterExtraAppWindows = false;
    settingsStore.save(elsewhere);
    view->selectPane(SettingsPane::apps);
    view->selectPane(SettingsPane::advanced);
    EXPECT_FALSE(child<QCheckBox>(*view, "clusterExtraAppWindowsToggle")->isChecked());
}

TEST_F(SettingsRootViewTest, Snapshots) {
    MonitorProfile desk = profileStore.createProfile("Desk", {}).back();
    for (const char* name : {"Coding", "Writing"}) {
        SavedLayout layout;
        layout.id = Uuid::random();
        layout.profileID = desk.id;
        layout.name = name;
        profileStore.addLayout(layout);
    }
    profiles.reload();
    AppSettings settings;
    settings.excludedBundleIDs = {"org.example.editor", "com.example.chat-2"};
    settingsStore.save(settings);
    desktop.addApplication({.pid = 7, .bundleIdentifier = "org.example.editor", .localizedName = "Editor"});
    desktop.addWindow({.number = 70,
                       .pid = 7,
                       .ownerName = "Editor",
                       .title = "notes.txt — a rather long title "
                                "that goes on and on past the width of the pane so that it has to be cut",
                       .frame = {12, 40, 800, 600}});
    desktop.addWindow(
        {.number = 71, .pid = 7, .ownerName = "Editor", .title = "", .frame = {900, 40, 640, 480}});
    recordAttempt("Coding", SavedLayoutKind::appSpecific,
                  RestoreResult(3, 2, 1, {"Terminal: no window"}, 1, 0));
    setPermission(AccessibilityPermissionState::granted);

    SettingsRootView::Dependencies d = everything();
    d.captureService.emplace(windowList, nullptr, profileStore, settingsStore, displays);
    auto view = show(std::move(d), SettingsPane::layouts, platform());
    for (SettingsPane pane : allSettingsPanes) {
        view->selectPane(pane);
        if (pane == SettingsPane::advanced)
            view->setTroubleshootingExpanded(true);
        flushDeletes();
        view->resize(820, pane == SettingsPane::advanced ? 1300 : 760);
        QApplication::processEvents(); // pending layout requests of rebuilt parts
        saveSnapshot(*view, QStringLiteral("settings-pane-") + QString::fromUtf8(rawValue(pane).data()));
    }
    EXPECT_EQ(texts(*view, "windowTitle").size(), 1);
}
