#include "Virelo/shortcuts/ShortcutManager.h"

#include "Virelo/data/SettingsStore.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace virelo;
namespace fs = std::filesystem;

namespace {

using Mods = KeyCombo::ModifierSet;
const KeyCombo controlK{40, Mods::control};
const KeyCombo controlOptionL{37, Mods::control | Mods::option};
const KeyCombo commandK{40, Mods::command};

KeyEvent press(const KeyCombo& combo, std::uint64_t extraFlags = 0) {
    return {combo.keyCode(), combo.modifierFlags() | extraFlags};
}

const Uuid layoutA = *Uuid::parse("0A6F3C2E-1B4D-4E8F-9A7B-2C5D8E1F3A6B");
const Uuid layoutB = *Uuid::parse("7D2E9B4C-3F1A-4C6D-8E2B-5A9F7C3D1E4B");

class ShortcutManagerTest : public ::testing::Test {
protected:
    ShortcutManagerTest() : store_(AppSupportPaths(root_), [this] { return loop_.systemNow(); }) {}

    std::unique_ptr<ShortcutManager> makeManager() {
        auto manager = std::make_unique<ShortcutManager>(store_, desktop_, loop_);
        manager->onAutoDetect = [this] { actions_.push_back("auto"); };
        manager->onLayoutRestore = [this](const Uuid& id) { actions_.push_back(id.text()); };
        return manager;
    }

    fs::path settingsFile() const { return AppSupportPaths(root_).settingsFileURL(); }
    void writeUnreadableSettings() { virelo::testing::TemporaryFolder::write(settingsFile(), "{ not json"); }
    // Atomic replacement gives the file a new inode, so a rewrite shows even when the bytes match.
    ino_t settingsInode() const {
        struct stat info {};
        return ::stat(settingsFile().c_str(), &info) == 0 ? info.st_ino : 0;
    }
    std::string settingsBytes() const { return virelo::testing::TemporaryFolder::read(settingsFile()); }

    // Runs the key-down as the system-wide monitor sees it, then the task it posts.
    void pressElsewhere(const KeyEvent& event) {
        desktop_.pressKeyInOtherApplication(event);
        loop_.runPending();
    }

    virelo::testing::TemporaryFolder folder_;
    fs::path root_ = folder_ / "Virelo";
    ManualEventLoop loop_;
    SimulatedDesktop desktop_;
    SettingsStore store_;
    std::vector<std::string> actions_;
};

} // namespace

TEST_F(ShortcutManagerTest, LoadingDropsWhatIsNotAShortcutAndWritesBackOnlyThen) {
    struct Case {
        const char* what;
        std::optional<KeyCombo> storedAutoDetect;
        std::map<std::string, KeyCombo> storedLayouts;
        std::optional<KeyCombo> autoDetect;
        std::map<Uuid, KeyCombo> layouts;
        bool rewritten;
    };
    const std::vector<Case> cases = {
        {"all valid",
         controlK,
         {{layoutA.text(), controlOptionL}},
         controlK,
         {{layoutA, controlOptionL}},
         false},
        {"a lower-case identifier is an identifier",
         std::nullopt,
         {{"7d2e9b4c-3f1a-4c6d-8e2b-5a9f7c3d1e4b", controlK}},
         std::nullopt,
         {{layoutB, controlK}},
         false},
        {"auto-detect without Control", commandK, {}, std::nullopt, {}, true},
        {"layout key that is no identifier",
         std::nullopt,
         {{"not-a-uuid", controlK}, {layoutA.text(), controlOptionL}},
         std::nullopt,
         {{layoutA, controlOptionL}},
         true},
        {"layout combination without Control",
         std::nullopt,
         {{layoutA.text(), commandK}},
         std::nullopt,
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppSettings stored;
        stored.autoRestoreOnWake = true;
        stored.excludedBundleIDs = {"org.example.Keep"};
        stored.autoDetectShortcut = c.storedAutoDetect;
        stored.layoutShortcuts = c.storedLayouts;
        store_.save(stored);
        auto inode = settingsInode();

        auto manager = makeManager();
        EXPECT_EQ(*manager->autoDetectShortcut(), c.autoDetect);
        EXPECT_EQ(*manager->layoutShortcuts(), c.layouts);
        EXPECT_EQ(settingsInode() != inode, c.rewritten);

        AppSettings expected = stored;
        if (c.rewritten) {
            expected.autoDetectShortcut = c.autoDetect;
            expected.layoutShortcuts.clear();
            for (const auto& [id, combo] : c.layouts)
                expected.layoutShortcuts.insert_or_assign(id.text(), combo);
        }
        EXPECT_EQ(store_.load(), expected);
    }
}

TEST_F(ShortcutManagerTest, UnreadableSettingsGiveNoShortcutsAndAreNotOverwritten) {
    writeUnreadableSettings();
    auto manager = makeManager();
    EXPECT_FALSE(*manager->autoDetectShortcut());
    EXPECT_TRUE(manager->layoutShortcuts()->empty());

    // An assignment lives in memory only while the file cannot be read.
    manager->setLayoutShortcut(controlK, layoutA);
    EXPECT_EQ(manager->layoutShortcuts()->size(), 1u);
    EXPECT_EQ(settingsBytes(), "{ not json");
}

TEST_F(ShortcutManagerTest, AssigningWithoutControlStoresNone) {
    auto manager = makeManager();
    manager->setAutoDetectShortcut(controlK);
    manager->setLayoutShortcut(controlOptionL, layoutA);

    manager->setAutoDetectShortcut(commandK);
    manager->setLayoutShortcut(KeyCombo(37, Mods::option), layoutA);

    EXPECT_FALSE(*manager->autoDetectShortcut());
    EXPECT_TRUE(manager->layoutShortcuts()->empty());
    auto stored = store_.load();
    EXPECT_FALSE(stored.autoDetectShortcut);
    EXPECT_TRUE(stored.layoutShortcuts.empty());
}

TEST_F(ShortcutManagerTest, PersistingRereadsTheSettingsAndKeepsEveryOtherField) {
    auto manager = makeManager();
    // Another writer changes the settings after the manager loaded them.
    AppSettings changed = store_.load();
    changed.autoRestoreOnUnlockLogin = true;
    changed.clusterExtraAppWindows = false;
    changed.excludedBundleIDs = {"org.example.Other"};
    store_.save(changed);

    manager->setLayoutShortcut(controlOptionL, layoutA);
    manager->setAutoDetectShortcut(controlK);

    AppSettings expected = changed;
    expected.autoDetectShortcut = controlK;
    expected.layoutShortcuts = {{layoutA.text(), controlOptionL}};
    EXPECT_EQ(store_.load(), expected);

    manager->setLayoutShortcut(controlOptionL, layoutB);
    manager->removeLayoutShortcut(layoutA);
    EXPECT_EQ(store_.load().layoutShortcuts,
              (std::map<std::string, KeyCombo>{{layoutB.text(), controlOptionL}}));
}

TEST_F(ShortcutManagerTest, PruningKeepsListedLayoutsAndAlwaysWrites) {
    auto manager = makeManager();
    manager->setLayoutShortcut(controlK, layoutA);
    manager->setLayoutShortcut(controlOptionL, layoutB);

    auto inode = settingsInode();
    manager->pruneLayoutShortcuts({layoutA, layoutB});
    EXPECT_NE(settingsInode(), inode);

    manager->pruneLayoutShortcuts({layoutB});
    EXPECT_EQ(*manager->layoutShortcuts(), (std::map<Uuid, KeyCombo>{{layoutB, controlOptionL}}));
    EXPECT_EQ(store_.load().layoutShortcuts.size(), 1u);
}

TEST_F(ShortcutManagerTest, AJustAssignedCombinationIsSwallowedOnceWithinTheWindow) {
    auto manager = makeManager();
    manager->startMonitoring();

    struct Case {
        const char* what;
        double pressAfter;
        std::vector<std::string> actionsAfterTwoPresses;
    };
    const std::vector<Case> cases = {
        {"well inside", 0.1, {"auto"}},
        {"exactly at the expiry, still inside", ShortcutManager::suppressionWindow, {"auto"}},
        {"just after", ShortcutManager::suppressionWindow + 0.001, {"auto", "auto"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        actions_.clear();
        manager->setAutoDetectShortcut(controlK);
        loop_.advance(c.pressAfter);
        pressElsewhere(press(controlK));
        pressElsewhere(press(controlK));
        EXPECT_EQ(actions_, c.actionsAfterTwoPresses);
    }
}

TEST_F(ShortcutManagerTest, SuppressionEndsWithAnyRemovalAndIgnoresOtherCombinations) {
    auto manager = makeManager();
    manager->setAutoDetectShortcut(controlK);
    manager->setLayoutShortcut(controlOptionL, layoutA);

    // The pending suppression is of controlOptionL; another shortcut runs and leaves it armed.
    EXPECT_TRUE(manager->handle(press(controlK)));
    EXPECT_TRUE(manager->handle(press(controlOptionL)));
    EXPECT_EQ(actions_, std::vector<std::string>{"auto"});

    manager->setLayoutShortcut(controlOptionL, layoutA);
    manager->removeLayoutShortcut(layoutB); // removing any shortcut disarms it
    EXPECT_TRUE(manager->handle(press(controlOptionL)));
    EXPECT_EQ(actions_, (std::vector<std::string>{"auto", layoutA.text()}));
}

TEST_F(ShortcutManagerTest, KeyDownsRunTheirActions) {
    auto manager = makeManager();
    manager->setLayoutShortcut(controlK, layoutA);
    manager->setLayoutShortcut(controlOptionL, layoutB);
    manager->setAutoDetectShortcut(controlK);
    loop_.advance(1);

    // The auto-detect shortcut wins over a layout shortcut with the same combination.
    EXPECT_TRUE(manager->handle(press(controlK)));
    // A layout that no longer exists still consumes its key; the action gets the stale id.
    EXPECT_TRUE(manager->handle(press(controlOptionL)));
    // Auto-repeats are fresh key-downs; caps lock does not spoil a match, an extra modifier does.
    EXPECT_TRUE(manager->handle(press(controlOptionL, modifierFlags::capsLock)));
    EXPECT_FALSE(manager->handle(press(controlOptionL, modifierFlags::shift)));
    EXPECT_FALSE(manager->handle(press(commandK)));
    EXPECT_EQ(actions_, (std::vector<std::string>{"auto", layoutB.text(), layoutB.text()}));

    manager->onAutoDetect = nullptr;
    EXPECT_TRUE(manager->handle(press(controlK))) << "consumed also without an action";
}

TEST_F(ShortcutManagerTest, ApplicationWideMonitorConsumesShortcutsAtOnce) {
    auto manager = makeManager();
    manager->setAutoDetectShortcut(controlK);
    loop_.advance(1);
    manager->startMonitoring();

    EXPECT_FALSE(desktop_.pressKeyInApplication(press(controlK))) << "a shortcut never reaches the control";
    EXPECT_EQ(actions_, std::vector<std::string>{"auto"});
    EXPECT_TRUE(desktop_.pressKeyInApplication(press(controlOptionL)));

    // System-wide key-downs are handled in a task of their own.
    desktop_.pressKeyInOtherApplication(press(controlK));
    EXPECT_EQ(actions_.size(), 1u);
    loop_.runPending();
    EXPECT_EQ(actions_.size(), 2u);
}

TEST_F(ShortcutManagerTest, StartingAndStoppingAreIdempotent) {
    auto manager = makeManager();
    manager->startMonitoring();
    manager->startMonitoring();
    EXPECT_EQ(desktop_.systemWideKeyMonitorCount(), 1u);
    EXPECT_EQ(desktop_.applicationKeyMonitorCount(), 1u);
    EXPECT_EQ(desktop_.keyMonitorsInstalled(), 2u);

    manager->stopMonitoring();
    manager->stopMonitoring();
    EXPECT_FALSE(manager->isMonitoring());
    EXPECT_EQ(desktop_.systemWideKeyMonitorCount() + desktop_.applicationKeyMonitorCount(), 0u);

    manager->startMonitoring();
    EXPECT_EQ(desktop_.keyMonitorsInstalled(), 4u) << "a fresh pair";

    // A refusing system leaves the tokens empty, so a later start tries again.
    manager->stopMonitoring();
    desktop_.setRefusesKeyMonitors(true);
    manager->startMonitoring();
    EXPECT_FALSE(manager->isMonitoring());
}

TEST_F(ShortcutManagerTest, KeyDownPostedBeforeTheManagerWentAwayDoesNothing) {
    auto manager = makeManager();
    manager->setAutoDetectShortcut(controlK);
    loop_.advance(1);
    manager->startMonitoring();
    desktop_.pressKeyInOtherApplication(press(controlK));
    manager.reset();
    EXPECT_EQ(desktop_.systemWideKeyMonitorCount() + desktop_.applicationKeyMonitorCount(), 0u);
    loop_.runPending();
    EXPECT_TRUE(actions_.empty());
}
