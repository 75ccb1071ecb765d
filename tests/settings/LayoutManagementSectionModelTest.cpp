#include "Virelo/settings/LayoutManagementSectionModel.h"

#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/shortcuts/ShortcutManager.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace virelo;
using virelo::testing::TemporaryFolder;
using Model = LayoutManagementSectionModel;

namespace {

const KeyCombo controlK{40, KeyCombo::ModifierSet::control};
const KeyCombo controlL{37, KeyCombo::ModifierSet::control};

// One line per section: its title, "*" when current, then its rows' names.
std::vector<std::string> outline(const Model& model) {
    std::vector<std::string> lines;
    for (const auto& section : model.sections()) {
        std::string line = section.title + (section.isCurrentProfile ? " *:" : ":");
        for (const auto& row : section.rows)
            line += " " + row.name;
        lines.push_back(line);
    }
    return lines;
}

class LayoutManagementSectionModelTest : public ::testing::Test {
protected:
    Uuid profile(const std::string& name) { return store.createProfile(name, {}).back().id; }
    Uuid layout(const Uuid& profileID, const std::string& name, int windows = 1,
                SavedLayoutKind kind = SavedLayoutKind::generic) {
        SavedLayout record;
        record.id = Uuid::random();
        record.profileID = profileID;
        record.name = name;
        record.kind = kind;
        record.entries.resize(windows);
        store.addLayout(record);
        return record.id;
    }

    Model model(std::optional<Uuid> current, bool withStore = true) {
        return Model(
            store.loadProfiles(), current, withStore ? &store : nullptr, shortcuts.get(),
            [this] { calls.push_back("reload"); }, [this] { calls.push_back("refresh"); });
    }
    // With the first profile of that name as the one matched now.
    Model model(const std::string& current, bool withStore = true) {
        std::optional<Uuid> id;
        for (const auto& profile : store.loadProfiles())
            if (!id && profile.name == current)
                id = profile.id;
        return model(id, withStore);
    }

    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    ProfileStore store{paths};
    SettingsStore settingsStore{paths};
    SimulatedDesktop desktop;
    ManualEventLoop loop;
    std::unique_ptr<ShortcutManager> shortcuts =
        std::make_unique<ShortcutManager>(settingsStore, desktop, loop);
    std::vector<std::string> calls;
};

} // namespace

TEST_F(LayoutManagementSectionModelTest, SectionsPutTheMatchedSetupFirstThenSortByLocalizedName) {
    struct Case {
        const char* what;
        std::optional<Uuid> current;
        std::vector<std::string> expected;
    };
    // File order: Zeta, office, Empty (no layouts), Office, Desk, Desk (a second desk's setup).
    Uuid zeta = profile("Zeta"), officeLower = profile("office");
    Uuid empty = profile("Empty");
    Uuid office = profile("Office"), desk = profile("Desk"), desk2 = profile("Desk");
    layout(zeta, "z1");
    layout(officeLower, "o1");
    layout(office, "O1");
    layout(desk, "d1");
    layout(desk2, "d2");
    const std::vector<Case> cases = {
        {"no matched setup", std::nullopt, {"Desk: d1", "Desk: d2", "office: o1", "Office: O1", "Zeta: z1"}},
        {"the matched profile, not its namesake in other case",
         office,
         {"Current Display Setup *: O1", "Desk: d1", "Desk: d2", "office: o1", "Zeta: z1"}},
        {"the second of two setups of one name",
         desk2,
         {"Current Display Setup *: d2", "Desk: d1", "office: o1", "Office: O1", "Zeta: z1"}},
        {"the first of two setups of one name",
         desk,
         {"Current Display Setup *: d1", "Desk: d2", "office: o1", "Office: O1", "Zeta: z1"}},
        {"a matched profile without layouts has no section",
         empty,
         {"Desk: d1", "Desk: d2", "office: o1", "Office: O1", "Zeta: z1"}},
        {"an identifier no profile carries",
         Uuid::random(),
         {"Desk: d1", "Desk: d2", "office: o1", "Office: O1", "Zeta: z1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model built = model(c.current);
        EXPECT_EQ(outline(built), c.expected);
        for (const auto& section : built.sections())
            EXPECT_EQ(section.subtitle,
                      section.isCurrentProfile ? Model::currentSubtitle : Model::otherSubtitle);
    }
}

TEST_F(LayoutManagementSectionModelTest, RowsCarryTheBadgeFactsInNameOrder) {
    Uuid only = profile("Laptop");
    Uuid onlyLayout = layout(only, "Solo", 0, SavedLayoutKind::appSpecific);

    Uuid desk = profile("Desk");
    Uuid beta = layout(desk, "beta", 3);
    Uuid alpha = layout(desk, "alpha", 1, SavedLayoutKind::appSpecific);
    Uuid alphaUpper = layout(desk, "Alpha", 2);
    shortcuts->setLayoutShortcut(controlK, alphaUpper);

    Uuid pinned = profile("Studio");
    layout(pinned, "one");
    Uuid two = layout(pinned, "two");
    store.setDefaultLayout(pinned, two);

    Model built = model("Desk");
    ASSERT_EQ(outline(built), (std::vector<std::string>{"Current Display Setup *: alpha Alpha beta",
                                                        "Laptop: Solo", "Studio: one two"}));

    const auto& deskRows = built.sections()[0].rows;
    EXPECT_EQ(deskRows[0],
              (Model::Row{alpha, desk, "Desk", "alpha", SavedLayoutKind::appSpecific, 1, false, false}));
    EXPECT_EQ(deskRows[1],
              (Model::Row{alphaUpper, desk, "Desk", "Alpha", SavedLayoutKind::generic, 2, false, true}));
    EXPECT_EQ(deskRows[2],
              (Model::Row{beta, desk, "Desk", "beta", SavedLayoutKind::generic, 3, false, false}));
    EXPECT_EQ(deskRows[0].kindLabel(), "App-Specific");
    EXPECT_EQ(deskRows[2].kindLabel(), "Generic");

    // One layout and no default: that one is restored automatically.
    EXPECT_EQ(built.sections()[1].rows[0],
              (Model::Row{onlyLayout, only, "Laptop", "Solo", SavedLayoutKind::appSpecific, 0, true, false}));
    EXPECT_FALSE(built.sections()[2].rows[0].isDefaultAuto);
    EXPECT_TRUE(built.sections()[2].rows[1].isDefaultAuto);

    EXPECT_EQ(built.section(pinned), &built.sections()[2]);
    EXPECT_EQ(built.section(Uuid::random()), nullptr);
}

TEST_F(LayoutManagementSectionModelTest, AnUnreadableLayoutsFileOrNoStoreGivesNoSections) {
    layout(profile("Desk"), "d1");
    TemporaryFolder::write(paths.layoutsFileURL(), "{ not json");
    EXPECT_TRUE(model("Desk").sections().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(LayoutManagementSectionModelTest, WithoutAStoreNothingIsShownOrChanged) {
    Uuid id = layout(profile("Desk"), "d1");
    Model built = model("Desk", false);
    EXPECT_TRUE(built.sections().empty());
    EXPECT_FALSE(built.renameLayout(id, "New"));
    EXPECT_FALSE(built.deleteLayout(id));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(store.layouts(store.loadProfiles()[0].id)[0].name, "d1");
}

TEST_F(LayoutManagementSectionModelTest, RenameGoesThroughTheStoreThenReloadsAndRefreshesOnlyOnSuccess) {
    struct Case {
        const char* what;
        std::string typed;
        bool layoutExists;
        bool accepted;
        std::string storedName;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"accepted, trimmed by the store", "  Focus \n", true, true, "Focus", {"reload", "refresh"}},
        {"blank after trimming", " \t ", true, false, "d1", {"reload"}},
        {"unknown layout", "Focus", false, false, "d1", {"reload"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder fresh;
        ProfileStore local{AppSupportPaths(fresh / "Virelo")};
        Uuid desk = local.createProfile("Desk", {}).back().id;
        SavedLayout record;
        record.id = Uuid::random();
        record.profileID = desk;
        record.name = "d1";
        local.addLayout(record);
        calls.clear();
        Model built(
            local.loadProfiles(), desk, &local, nullptr, [this] { calls.push_back("reload"); },
            [this] { calls.push_back("refresh"); });
        EXPECT_EQ(built.renameLayout(c.layoutExists ? record.id : Uuid::random(), c.typed), c.accepted);
        EXPECT_EQ(local.layouts(desk)[0].name, c.storedName);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(LayoutManagementSectionModelTest, DeletingTheLastLayoutDropsItsShortcutAndItsSection) {
    Uuid desk = profile("Desk");
    Uuid keep = layout(desk, "keep");
    Uuid laptop = profile("Laptop");
    Uuid last = layout(laptop, "last");
    shortcuts->setLayoutShortcut(controlK, last);
    shortcuts->setLayoutShortcut(controlL, keep);

    EXPECT_TRUE(model("Desk").deleteLayout(last));
    EXPECT_EQ(calls, (std::vector<std::string>{"reload", "refresh"}));
    EXPECT_FALSE(shortcuts->layoutShortcuts()->contains(last));
    EXPECT_TRUE(shortcuts->layoutShortcuts()->contains(keep));
    EXPECT_EQ(outline(model("Desk")), (std::vector<std::string>{"Current Display Setup *: keep"}));
    EXPECT_TRUE(store.loadProfiles()[1].layoutIDs.empty());
    EXPECT_EQ(store.layouts(desk).size(), 1u);
}

TEST_F(LayoutManagementSectionModelTest, ARefusedDeleteReloadsOnlyAndKeepsTheShortcut) {
    // A layout whose owning profile is gone.
    Uuid orphan = layout(Uuid::random(), "orphan");
    shortcuts->setLayoutShortcut(controlK, orphan);
    Model built = model(std::optional<Uuid>());
    EXPECT_FALSE(built.deleteLayout(orphan));
    EXPECT_FALSE(built.deleteLayout(Uuid::random()));
    EXPECT_EQ(calls, (std::vector<std::string>{"reload", "reload"}));
    EXPECT_TRUE(shortcuts->layoutShortcuts()->contains(orphan));
    EXPECT_EQ(store.loadLayouts().size(), 1u);
}
