#include "Virelo/engine/CaptureService.h"

#include "Virelo/data/SettingsStore.h"
#include "Virelo/data/StoreMigrationError.h"
#include "tests/support/RecordPrinters.h"
#include "tests/support/TemporaryFolder.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace virelo;
using virelo::testing::TemporaryFolder;

namespace {

const Date kFirst = dateFromUnixSeconds(1740816900);

struct ScriptedWindows final : WindowListProviding {
    std::vector<WindowInfo> windows;
    std::vector<WindowInfo> currentWindows() const override { return windows; }
};

struct ScriptedSnapshots final : AXWindowSnapshotProviding {
    std::vector<AXWindowSnapshot> list;
    mutable int reads = 0;
    std::vector<AXWindowSnapshot> snapshots() const override {
        ++reads;
        return list;
    }
};

DisplaySnapshot display(std::optional<std::string> stableID, bool internal, DisplayFrame normalized,
                        DisplayFrame visible) {
    return {.stableID = std::move(stableID),
            .normalizedFrame = normalized,
            .scaleBucket = 1,
            .pixelSizeBucket = "unknown",
            .isInternal = internal,
            .visibleFrame = visible};
}

// A built-in display with a stable identifier at the left, an external one without at the right.
DisplaySnapshotCollection twoDisplays() {
    return {{display("1-100-7", true, {0, 0, 0.4, 1}, {0, 0, 1000, 800}),
             display(std::nullopt, false, {0.4, 0, 0.6, 1}, {1000, 0, 1500, 800})}};
}

struct ScriptedDisplays final : DisplaySnapshotProviding {
    DisplaySnapshotCollection snapshot = twoDisplays();
    DisplaySnapshotCollection currentSnapshot() const override { return snapshot; }
};

WindowInfo window(std::int64_t id, std::optional<std::string> bundle, std::string appName, Rect frame,
                  std::string title = "") {
    return {.id = id,
            .appName = std::move(appName),
            .bundleIdentifier = std::move(bundle),
            .ownerPID = 100,
            .title = std::move(title),
            .frame = frame,
            .isOnScreen = true};
}

AXWindowSnapshot snapshot(std::optional<std::string> bundle, std::string appName, std::string title,
                          Rect frame, std::optional<std::string> subrole = "AXStandardWindow") {
    return {std::move(bundle), std::move(appName), std::move(title), "AXWindow", std::move(subrole), frame};
}

const std::string editor = "org.example.editor";

std::string repeated(const std::string& unit, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

// Real stores in a temporary folder; windows, Accessibility windows and displays scripted.
class CaptureServiceTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    AppSupportPaths paths{folder / "Virelo"};
    Date now = kFirst;
    Clock clock = [this] { return now; };
    ProfileStore profiles{paths, clock};
    SettingsStore settings{paths, clock};
    ScriptedWindows windows;
    ScriptedSnapshots snapshots;
    ScriptedDisplays displays;
    CaptureService service{windows, &snapshots, profiles, settings, displays, std::nullopt, clock};
    Uuid profileID =
        profiles.createProfile("Desk", MonitorProfileMatcher{}.fingerprint(twoDisplays())).back().id;

    void SetUp() override { windows.windows = {window(1, editor, "Editor", {100, 80, 500, 400}, "Notes")}; }

    void exclude(std::vector<std::string> bundleIDs) {
        AppSettings changed;
        changed.excludedBundleIDs = std::move(bundleIDs);
        settings.save(changed);
    }

    template <typename Fn> std::optional<CaptureError> captureError(Fn fn) {
        try {
            fn();
        } catch (const CaptureError& error) {
            return error;
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(CaptureServiceTest, NameIsTrimmedAndCountedInUserPerceivedCharacters) {
    struct Case {
        const char* what;
        std::string name;
        std::optional<CaptureError> error;
        std::string stored;
    };
    const std::string family =
        "\U0001F469\u200D\U0001F469\u200D\U0001F467"; // one character, five code points
    const std::vector<Case> cases{
        {"blanks only", " \t ", CaptureError::emptyLayoutName(), ""},
        {"line breaks only", "\n\r\n", CaptureError::emptyLayoutName(), ""},
        {"leading and trailing blanks are dropped", "  Work \n", std::nullopt, "Work"},
        {"50 characters", repeated("a", 50), std::nullopt, repeated("a", 50)},
        {"51 characters", repeated("a", 51), CaptureError::nameTooLong(), ""},
        {"50 characters of many bytes each", repeated(family, 50), std::nullopt, repeated(family, 50)},
        {"51 characters of many bytes each", repeated(family, 51), CaptureError::nameTooLong(), ""},
        {"50 letters with combining accents", repeated("e\u0301", 50), std::nullopt, repeated("e\u0301", 50)},
        {"50 characters once the blanks are trimmed", "  " + repeated("b", 50) + "  ", std::nullopt,
         repeated("b", 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = profiles.loadLayouts().size();
        std::optional<SavedLayout> saved;
        const auto error = captureError(
            [&] { saved = service.captureLayout(c.name, SavedLayoutKind::appSpecific, profileID); });
        EXPECT_EQ(error, c.error);
        if (c.error) {
            EXPECT_EQ(profiles.loadLayouts().size(), before);
        } else {
            ASSERT_TRUE(saved.has_value());
            EXPECT_EQ(saved->name, c.stored);
            EXPECT_EQ(profiles.loadLayouts().back(), *saved);
        }
    }
}

TEST_F(CaptureServiceTest, NameAndWindowErrorsComeBeforeAnyStoreIsRead) {
    TemporaryFolder::write(paths.settingsFileURL(), "garbage");
    TemporaryFolder::write(paths.layoutsFileURL(), "garbage");
    EXPECT_EQ(captureError([&] { service.captureLayout("", SavedLayoutKind::appSpecific, profileID); }),
              CaptureError::emptyLayoutName());
    windows.windows.clear();
    EXPECT_EQ(captureError([&] { service.captureLayout("Work", SavedLayoutKind::appSpecific, profileID); }),
              CaptureError::noWindowsFound());

    // With windows, the unreadable settings end the capture with the store's own error.
    windows.windows = {window(1, editor, "Editor", {0, 0, 500, 400})};
    EXPECT_THROW(service.captureLayout("Work", SavedLayoutKind::appSpecific, profileID), StoreMigrationError);
    EXPECT_EQ(TemporaryFolder::read(paths.layoutsFileURL()), "garbage");
}

TEST_F(CaptureServiceTest, ExcludedApplicationsAreLeftOutByExactIdentifier) {
    windows.windows = {window(1, editor, "Editor", {0, 0, 500, 400}),
                       window(2, "org.example.Viewer", "Viewer", {0, 0, 500, 400}),
                       window(3, std::nullopt, "Scratch", {0, 0, 500, 400})};
    exclude({"org.example.viewer", editor});

    const SavedLayout saved = service.captureLayout("Work", SavedLayoutKind::appSpecific, profileID);
    std::vector<std::optional<std::string>> apps;
    for (const auto& entry : saved.entries)
        apps.push_back(entry.appName);
    EXPECT_EQ(apps, (std::vector<std::optional<std::string>>{"Viewer", "Scratch"}));

    // Every window excluded still saves a layout, one without entries.
    exclude({"org.example.Viewer", editor});
    windows.windows.pop_back();
    const SavedLayout empty = service.captureLayout("Empty", SavedLayoutKind::appSpecific, profileID);
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_EQ(profiles.layouts(profileID).back(), empty);
}

TEST_F(CaptureServiceTest, TheProgramsOwnWindowsAreNeverSavedTheirSnapshotsStayForTheOthers) {
    constexpr std::int32_t ownPID = 4242;
    WindowInfo settingsWindow =
        window(5, "com.zarnel.virelo", "Virelo", {200, 100, 820, 620}, "Virelo Settings");
    settingsWindow.ownerPID = ownPID;
    WindowInfo sheet = window(6, "com.zarnel.virelo", "Virelo", {460, 150, 300, 160}, "Save Layout");
    sheet.ownerPID = ownPID;
    windows.windows.push_back(settingsWindow);
    windows.windows.push_back(sheet);
    snapshots.list = {snapshot(editor, "Editor", "Notes", {100, 80, 500, 400})};
    CaptureService own{windows, &snapshots, profiles, settings, displays, std::nullopt, clock, ownPID};

    const SavedLayout saved = own.captureLayout("Work", SavedLayoutKind::appSpecific, profileID);
    ASSERT_EQ(saved.entries.size(), 1u);
    EXPECT_EQ(saved.entries[0].windowTitle, "Notes");
    EXPECT_EQ(saved.entries[0].windowRole, "AXWindow");
    // Only the program's own process: without it, its windows are windows like any other.
    EXPECT_EQ(service.captureLayout("All", SavedLayoutKind::appSpecific, profileID).entries.size(), 3u);
}

TEST_F(CaptureServiceTest, SlotsNumberEachApplicationsWindowsByWindowNumber) {
    windows.windows = {
        window(40, editor, "Editor", {0, 0, 500, 400}), window(7, std::nullopt, "Scratch", {0, 0, 300, 300}),
        window(12, editor, "Editor", {10, 0, 500, 400}), window(3, std::nullopt, "Scratch", {0, 0, 300, 300}),
        window(31, editor, "Editor", {20, 0, 500, 400})};
    const SavedLayout saved = service.captureLayout("Work", SavedLayoutKind::generic, profileID);

    std::vector<std::pair<double, std::int64_t>> editorSlots; // by saved x
    std::vector<std::int64_t> scratchSlots;
    for (const auto& entry : saved.entries) {
        if (entry.bundleIdentifier)
            editorSlots.emplace_back(entry.frame.x, *entry.slotIndex);
        else
            scratchSlots.push_back(*entry.slotIndex);
    }
    // Window 40 (x 0) is the third editor window, 12 (x 10) the first, 31 (x 20) the second.
    EXPECT_EQ(editorSlots, (std::vector<std::pair<double, std::int64_t>>{{10, 0}, {20, 1}, {0, 2}}));
    // Without a bundle identifier the application name is the key.
    EXPECT_EQ(scratchSlots, (std::vector<std::int64_t>{0, 1}));
}

TEST_F(CaptureServiceTest, AppSpecificEntryCarriesPlacementTitleRoleAndSubrole) {
    windows.windows = {
        // On the built-in display; the Accessibility window gives a title and a dialog subrole.
        window(1, editor, "Editor", {100, 80, 500, 400}, "server title"),
        // Mostly on the external display; no Accessibility window.
        window(2, "org.example.viewer", "Viewer", {900, 400, 600, 400}, "  Photo  "),
        // Off every display, reported with a negative height, no title anywhere.
        window(3, "org.example.shell", "Shell", {5000, 5000, 300, -300}, "   "),
    };
    snapshots.list = {snapshot(editor, "Editor", "  Notes ", {100, 80, 500, 400}, "AXDialog"),
                      snapshot("org.example.shell", "Shell", "", {5000, 5000, 300, 300})};

    const SavedLayout saved = service.captureLayout("Work", SavedLayoutKind::appSpecific, profileID);
    ASSERT_EQ(saved.entries.size(), 3u);
    EXPECT_EQ(snapshots.reads, 1);

    const SavedLayoutEntry& notes = saved.entries[0];
    EXPECT_EQ(notes.bundleIdentifier, editor);
    EXPECT_EQ(notes.appName, "Editor");
    EXPECT_EQ(notes.windowTitle, "Notes");
    EXPECT_EQ(notes.windowRole, "AXWindow");
    EXPECT_EQ(notes.windowSubrole, "AXDialog");
    EXPECT_EQ(notes.displayIdentifier, "1-100-7");
    EXPECT_EQ(notes.frame, (SavedLayoutFrame{100, 80, 500, 400}));
    EXPECT_EQ(notes.normalizedFrame, (SavedLayoutFrame{0.1, 0.1, 0.5, 0.5}));
    EXPECT_EQ(notes.slotIndex, 0);

    const SavedLayoutEntry& photo = saved.entries[1];
    EXPECT_EQ(photo.windowTitle, "Photo");
    EXPECT_EQ(photo.windowRole, std::nullopt);
    EXPECT_EQ(photo.windowSubrole, std::nullopt);
    EXPECT_EQ(photo.frame, (SavedLayoutFrame{900, 400, 600, 400}));
    EXPECT_EQ(photo.displayIdentifier, twoDisplays().displays[1].fallbackID());

    const SavedLayoutEntry& shell = saved.entries[2];
    EXPECT_EQ(shell.frame, (SavedLayoutFrame{5000, 5000, 300, 300}));
    EXPECT_EQ(shell.windowTitle, std::nullopt);
    EXPECT_EQ(shell.windowSubrole, "AXStandardWindow");
    EXPECT_EQ(shell.displayIdentifier, std::nullopt);
    EXPECT_EQ(shell.normalizedFrame, std::nullopt);

    EXPECT_EQ(
        saved.savedDisplays,
        (std::vector<SavedDisplay>{{"1-100-7", {0, 0, 1000, 800}, true},
                                   {twoDisplays().displays[1].fallbackID(), {1000, 0, 1500, 800}, false}}));
}

TEST_F(CaptureServiceTest, GenericEntryKeepsOnlyIdentifierFrameAndPlacement) {
    snapshots.list = {snapshot(editor, "Editor", "Notes", {100, 80, 500, 400})};
    const SavedLayout saved = service.captureLayout("Work", SavedLayoutKind::generic, profileID);
    ASSERT_EQ(saved.entries.size(), 1u);
    const SavedLayoutEntry& entry = saved.entries[0];
    EXPECT_EQ(entry.bundleIdentifier, editor);
    EXPECT_EQ(entry.frame, (SavedLayoutFrame{100, 80, 500, 400}));
    EXPECT_EQ(entry.displayIdentifier, "1-100-7");
    EXPECT_TRUE(entry.normalizedFrame.has_value());
    EXPECT_EQ(entry.slotIndex, 0);
    EXPECT_EQ(entry.appName, std::nullopt);
    EXPECT_EQ(entry.windowTitle, std::nullopt);
    EXPECT_EQ(entry.windowRole, std::nullopt);
    EXPECT_EQ(entry.windowSubrole, std::nullopt);
    EXPECT_EQ(snapshots.reads, 0);
    EXPECT_EQ(saved.kind, SavedLayoutKind::generic);
}

TEST(CaptureServiceSnapshotMatchTest, PicksTheAccessibilityWindowThatStandsForTheWindow) {
    const Rect at{100, 100, 800, 600};
    // A frame whose score against `at` is `score`, all of it in x.
    const auto off = [&](double score) { return Rect{at.x + score, at.y, at.width, at.height}; };
    struct Case {
        const char* what;
        WindowInfo window;
        std::vector<AXWindowSnapshot> snapshots;
        std::optional<std::size_t> expected;
    };
    const std::vector<Case> cases{
        {"no window of the application",
         window(1, editor, "Editor", at, "Notes"),
         {snapshot("org.example.other", "Editor", "Notes", at)},
         std::nullopt},
        {"the only window of the application, however far",
         window(1, editor, "Editor", at, "Notes"),
         {snapshot("org.example.other", "Other", "", at), snapshot(editor, "Renamed", "Other", off(5000))},
         1},
        {"by name when a side has no bundle identifier",
         window(1, std::nullopt, "Editor", at),
         {snapshot(editor, "Other", "", at), snapshot(editor, "Editor", "", off(3))},
         1},
        {"the only one with the title, compared folded",
         window(1, editor, "Editor", at, "  RÉSUMÉ "),
         {snapshot(editor, "Editor", "Draft", at), snapshot(editor, "Editor", "resume", off(900))},
         1},
        {"both carry the title, lead 20 is too small",
         window(1, editor, "Editor", at, "Notes"),
         {snapshot(editor, "Editor", "Notes", off(10)), snapshot(editor, "Editor", "Notes", off(30))},
         std::nullopt},
        {"both carry the title, lead 24 is enough",
         window(1, editor, "Editor", at, "Notes"),
         {snapshot(editor, "Editor", "Notes", off(34)), snapshot(editor, "Editor", "Notes", off(10))},
         1},
        {"no title: nearest with a lead, no upper limit",
         window(1, editor, "Editor", at),
         {snapshot(editor, "Editor", "A", off(5000)), snapshot(editor, "Editor", "B", off(6000))},
         0},
        {"a frame that is not a number never leads",
         window(1, editor, "Editor", {std::nan(""), 100, 800, 600}),
         {snapshot(editor, "Editor", "A", at), snapshot(editor, "Editor", "B", off(100))},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto matched = CaptureService::matchSnapshot(c.window, c.snapshots);
        if (c.expected)
            EXPECT_EQ(matched, c.snapshots[*c.expected]);
        else
            EXPECT_EQ(matched, std::nullopt);
    }
}

TEST_F(CaptureServiceTest, UnmatchedSnapshotLeavesTheServerTitleAndNoRole) {
    windows.windows = {window(1, editor, "Editor", {100, 100, 800, 600}, "Notes")};
    snapshots.list = {snapshot(editor, "Editor", "Notes A", {110, 100, 800, 600}),
                      snapshot(editor, "Editor", "Notes B", {130, 100, 800, 600})};
    const SavedLayout saved = service.captureLayout("Work", SavedLayoutKind::appSpecific, profileID);
    EXPECT_EQ(saved.entries[0].windowTitle, "Notes");
    EXPECT_EQ(saved.entries[0].windowRole, std::nullopt);
}

TEST_F(CaptureServiceTest, SameNameInTheProfileIsUpdatedInPlace) {
    const SavedLayout work = service.captureLayout("Work", SavedLayoutKind::appSpecific, profileID);
    const Uuid otherProfile = profiles.createProfile("Travel", {{}, "travel", 1}).back().id;
    const SavedLayout elsewhere = service.captureLayout("Work", SavedLayoutKind::appSpecific, otherProfile);

    now += std::chrono::hours(2);
    windows.windows = {window(1, editor, "Editor", {300, 80, 500, 400}),
                       window(2, editor, "Editor", {0, 0, 500, 400})};
    const SavedLayout updated = service.captureLayout("  wORK ", SavedLayoutKind::generic, profileID);

    EXPECT_EQ(updated.id, work.id);
    EXPECT_EQ(updated.name, "Work");
    EXPECT_EQ(updated.createdAt, kFirst);
    EXPECT_EQ(updated.updatedAt, now);
    EXPECT_EQ(updated.kind, SavedLayoutKind::generic);
    EXPECT_EQ(updated.entries.size(), 2u);
    EXPECT_EQ(profiles.layouts(profileID), std::vector<SavedLayout>{updated});
    EXPECT_EQ(profiles.layouts(otherProfile), std::vector<SavedLayout>{elsewhere});
}

TEST_F(CaptureServiceTest, StoredNameIsComparedUntrimmed) {
    SavedLayout padded = service.captureLayout("Work", SavedLayoutKind::appSpecific, profileID);
    padded.id = Uuid::random();
    padded.name = " Work";
    profiles.addLayout(padded);

    const SavedLayout saved = service.captureLayout("work", SavedLayoutKind::appSpecific, profileID);
    // The first layout named "Work" is updated; the padded one is never a candidate.
    EXPECT_EQ(saved.name, "Work");
    EXPECT_EQ(profiles.layouts(profileID).size(), 2u);

    profiles.deleteLayout(saved.id);
    const SavedLayout added = service.captureLayout("work", SavedLayoutKind::appSpecific, profileID);
    EXPECT_NE(added.id, padded.id);
    EXPECT_EQ(profiles.layouts(profileID).size(), 2u);
}

TEST_F(CaptureServiceTest, MatchedProfileOrANewOneNamedAfterTheDisplays) {
    EXPECT_EQ(service.matchedProfileID(), profileID);
    EXPECT_EQ(service.resolveCaptureProfileID(), profileID);

    struct Case {
        const char* what;
        DisplaySnapshotCollection snapshot;
        std::string name;
    };
    const DisplaySnapshot builtIn = display("5-5-5", true, {0, 0, 1, 1}, {0, 0, 1280, 800});
    const DisplaySnapshot external = display("6-6-6", false, {0, 0, 1, 1}, {0, 0, 2560, 1440});
    const std::vector<Case> cases{
        {"one built-in display", {{builtIn}}, "Built-in Display"},
        {"one external display", {{external}}, "External Display"},
        {"three displays",
         {{display("7-7-7", false, {0, 0, 0.3, 1}, {0, 0, 1, 1}),
           display("8-8-8", false, {0.3, 0, 0.3, 1}, {0, 0, 1, 1}),
           display("9-9-9", true, {0.6, 0, 0.4, 1}, {0, 0, 1, 1})}},
         "3-Display Setup"},
        {"no display", {}, "0-Display Setup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        displays.snapshot = c.snapshot;
        ASSERT_EQ(service.matchedProfileID(), std::nullopt);
        const Uuid created = service.resolveCaptureProfileID();
        const MonitorProfile profile = profiles.loadProfiles().back();
        EXPECT_EQ(profile.id, created);
        EXPECT_EQ(profile.name, c.name);
        EXPECT_EQ(profile.displayFingerprint, MonitorProfileMatcher{}.fingerprint(c.snapshot));
        // The new profile is what the same displays match from now on.
        EXPECT_EQ(service.resolveCaptureProfileID(), created);
    }
}

TEST_F(CaptureServiceTest, ProfileReadErrorsAreThrownOn) {
    TemporaryFolder::write(paths.profilesFileURL(), "{");
    EXPECT_THROW(service.matchedProfileID(), StoreMigrationError);
    EXPECT_THROW(service.resolveCaptureProfileID(), StoreMigrationError);
}
