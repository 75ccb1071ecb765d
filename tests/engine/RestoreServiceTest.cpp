#include "Virelo/engine/RestoreService.h"

#include "Virelo/engine/RunningApplicationResolver.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using namespace virelo;

namespace {

struct ScriptedWindows final : WindowListProviding {
    std::vector<WindowInfo> windows;
    mutable int reads = 0;
    std::vector<WindowInfo> currentWindows() const override {
        ++reads;
        return windows;
    }
};

struct ScriptedDisplays final : DisplaySnapshotProviding {
    mutable int reads = 0;
    // No displays: every entry's target is its saved frame.
    DisplaySnapshotCollection currentSnapshot() const override {
        ++reads;
        return {};
    }
};

// Absent settings make load() throw, as an unreadable file does.
struct ScriptedSettings final : SettingsProviding {
    std::optional<AppSettings> settings = AppSettings{};
    AppSettings load() const override {
        if (!settings)
            throw std::runtime_error("settings.json is unreadable");
        return *settings;
    }
};

struct ScriptedPermission final : AccessibilityPermissionServicing {
    AccessibilityPermissionState state = AccessibilityPermissionState::granted;
    AccessibilityPermissionState currentState() override { return state; }
    AccessibilityPermissionState requestAccess() override { return state; }
    AccessibilityPermissionState recheckState() override { return state; }
};

struct Move {
    std::int32_t pid;
    std::int64_t window;
    Rect target;
    bool operator==(const Move&) const = default;
};

// Moves succeed unless a failure text is scripted for the window.
struct RecordingMover final : WindowMoving {
    std::map<std::int64_t, std::string> failures;
    std::map<std::int64_t, std::string> refusals; // accepted, then not where they were sent
    std::vector<Move> moves;
    std::vector<std::int64_t> unconfirmed;
    WindowMoveOutcome moveWindow(std::int32_t pid, const SavedLayoutEntry&, const WindowInfo& window,
                                 const Rect& target) override {
        moves.push_back({pid, window.id, target});
        if (auto failure = failures.find(window.id); failure != failures.end())
            return WindowMoveOutcome::failed(failure->second);
        unconfirmed.push_back(window.id);
        return WindowMoveOutcome::moved();
    }
    std::vector<std::optional<std::string>> confirmMoves() override {
        std::vector<std::optional<std::string>> out;
        for (auto id : unconfirmed)
            if (auto refusal = refusals.find(id); refusal != refusals.end())
                out.push_back(refusal->second);
            else
                out.push_back(std::nullopt);
        unconfirmed.clear();
        return out;
    }
    std::vector<std::int64_t> movedWindows() const {
        std::vector<std::int64_t> out;
        for (const auto& move : moves)
            out.push_back(move.window);
        return out;
    }
};

SavedLayoutEntry entry(std::string bundle, std::string appName, SavedLayoutFrame frame,
                       std::int64_t slot = 0) {
    SavedLayoutEntry out;
    out.id = Uuid::random();
    out.bundleIdentifier = std::move(bundle);
    out.appName = std::move(appName);
    out.frame = frame;
    out.slotIndex = slot;
    return out;
}

WindowInfo window(std::int64_t id, std::optional<std::string> bundle, std::string appName, Rect frame,
                  std::optional<std::int32_t> pid = 100) {
    return {.id = id,
            .appName = std::move(appName),
            .bundleIdentifier = std::move(bundle),
            .ownerPID = pid,
            .title = "",
            .frame = frame,
            .isOnScreen = true};
}

SavedLayout layout(std::vector<SavedLayoutEntry> entries) {
    SavedLayout out;
    out.id = Uuid::random();
    out.name = "Desk";
    out.kind = SavedLayoutKind::appSpecific;
    out.entries = std::move(entries);
    return out;
}

const std::string editor = "org.example.editor";
const std::string viewer = "org.example.viewer";

class RestoreServiceTest : public ::testing::Test {
protected:
    SimulatedDesktop desktop;
    ScriptedWindows windows;
    ScriptedDisplays displays;
    ScriptedSettings settings;
    RecordingMover mover;
    std::shared_ptr<ScriptedPermission> permission = std::make_shared<ScriptedPermission>();

    void SetUp() override { desktop.setBundlePath("/opt/virelo/bin/virelo"); }

    RestoreService service(const SettingsProviding* settingsProvider) {
        return RestoreService(windows, mover, displays, settingsProvider, RestoreService::defaultMatcher(),
                              RestoreService::defaultPIDResolver(desktop), permission, desktop);
    }
    RestoreResult restore(const SavedLayout& saved) { return service(&settings).restore(saved); }
};

} // namespace

TEST_F(RestoreServiceTest, WithoutGrantedAccessNothingIsReadOrMoved) {
    windows.windows = {window(1, editor, "Editor", {0, 0, 800, 600})};
    const SavedLayout saved =
        layout({entry(editor, "Editor", {10, 10, 800, 600}), entry(editor, "Editor", {0, 0, 1, 1}),
                entry(viewer, "Viewer", {0, 0, 1, 1})});
    for (auto state : {AccessibilityPermissionState::denied, AccessibilityPermissionState::unknown}) {
        SCOPED_TRACE(rawValue(state));
        permission->state = state;
        const RestoreResult result = restore(saved);
        EXPECT_EQ(result,
                  RestoreResult(3, 0, 3,
                                {"Accessibility access is disabled for Virelo. Open System Settings > "
                                 "Privacy & Security > Accessibility and enable this app: "
                                 "/opt/virelo/bin/virelo"},
                                0, 3));
        EXPECT_TRUE(result.onlyMoveFailures());
    }
    EXPECT_EQ(windows.reads, 0);
    EXPECT_EQ(displays.reads, 0);
    EXPECT_TRUE(mover.moves.empty());
}

TEST_F(RestoreServiceTest, NoOpenWindowsCountsEveryEntryAsUnmatchedWithoutReadingDisplays) {
    const SavedLayout saved =
        layout({entry(editor, "Editor", {0, 0, 800, 600}), entry(editor, "Editor", {0, 0, 800, 600}),
                entry(viewer, "Viewer", {0, 0, 800, 600})});
    const RestoreResult result = restore(saved);
    EXPECT_EQ(result.totalSaved, 3);
    EXPECT_EQ(result.matched, 0);
    EXPECT_EQ(result.skipped, 3);
    EXPECT_EQ(result.unmatchedCount, 3);
    EXPECT_EQ(result.moveFailureCount, 0);
    EXPECT_EQ(result.errors, std::vector<std::string>{"No open windows found"});
    EXPECT_EQ(displays.reads, 0);
}

TEST_F(RestoreServiceTest, EmptyLayoutCountsNothingAndIsNoFullSuccess) {
    windows.windows = {window(1, editor, "Editor", {0, 0, 800, 600})};
    const RestoreResult result = restore(layout({}));
    EXPECT_EQ(result, RestoreResult(0, 0, 0, {}, 0, 0));
    EXPECT_FALSE(result.isFullSuccess());
    EXPECT_TRUE(mover.moves.empty());
}

TEST_F(RestoreServiceTest, WindowWithinTheToleranceIsLeftAloneInclusiveAtTwoPoints) {
    const SavedLayoutFrame target{100, 100, 800, 600};
    struct Case {
        const char* what;
        Rect current;
        bool moved;
    };
    const std::vector<Case> cases{
        {"exactly on target", {100, 100, 800, 600}, false},
        {"2.0 off in every value", {102, 98, 802, 598}, false},
        {"2.5 off in height", {100, 100, 800, 602.5}, true},
        {"2.01 off in x", {102.01, 100, 800, 600}, true},
        {"not a number", {std::nan(""), 100, 800, 600}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mover.moves.clear();
        windows.windows = {window(1, editor, "Editor", c.current)};
        const RestoreResult result = restore(layout({entry(editor, "Editor", target)}));
        EXPECT_TRUE(result.isFullSuccess());
        EXPECT_EQ(mover.moves.empty(), !c.moved);
    }
    EXPECT_EQ(service(&settings).frameMatchTolerance(), 2.0);
}

TEST_F(RestoreServiceTest, CountsAgainstEveryEntryOfTheLayout) {
    // Four entries, three pairs: one already in place, one moved, one whose move fails; the
    // viewer entry has no window open.
    const std::string terminal = "org.example.terminal";
    windows.windows = {window(1, editor, "Editor", {0, 0, 800, 600}),
                       window(2, editor, "Editor", {5, 5, 800, 600}),
                       window(3, terminal, "Terminal", {0, 0, 700, 500}, 300)};
    mover.failures[3] = "AXPosition set failed";
    const SavedLayout saved = layout(
        {entry(editor, "Editor", {0, 0, 800, 600}, 0), entry(editor, "Editor", {300, 200, 800, 600}, 1),
         entry(terminal, "Terminal", {900, 0, 700, 500}), entry(viewer, "Viewer", {0, 0, 640, 480})});

    const RestoreResult result = restore(saved);
    EXPECT_EQ(result, RestoreResult(4, 2, 2, {"Terminal: AXPosition set failed"}, 1, 1));
    EXPECT_TRUE(result.isPartialSuccess());
    EXPECT_EQ(mover.moves, (std::vector<Move>{{100, 2, {300, 200, 800, 600}}, {300, 3, {900, 0, 700, 500}}}));
}

TEST_F(RestoreServiceTest, ExtraWindowsGoAlongOnlyWhenTheSettingAllowsIt) {
    // One editor entry, two editor windows: window 2 is the extra one.
    windows.windows = {window(1, editor, "Editor", {0, 0, 800, 600}),
                       window(2, editor, "Editor", {1000, 800, 800, 600})};
    const SavedLayout saved = layout({entry(editor, "Editor", {400, 300, 800, 600})});

    AppSettings off;
    off.clusterExtraAppWindows = false;
    ScriptedSettings unreadable;
    unreadable.settings = std::nullopt;
    struct Case {
        const char* what;
        const SettingsProviding* settings;
        std::vector<std::int64_t> moved;
    };
    ScriptedSettings on;
    ScriptedSettings disabled;
    disabled.settings = off;
    const std::vector<Case> cases{
        {"setting on", &on, {1, 2}},
        {"setting off", &disabled, {1}},
        {"no settings provider", nullptr, {1, 2}},
        {"settings unreadable", &unreadable, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mover.moves.clear();
        const RestoreResult result = service(c.settings).restore(saved);
        EXPECT_EQ(result, RestoreResult(1, 1, 0, {}, 0, 0));
        EXPECT_EQ(mover.movedWindows(), c.moved);
    }
}

TEST_F(RestoreServiceTest, ExtraWindowFailuresAddLinesAfterThePairsWithoutChangingCounts) {
    // The editor entry pairs with window 1 by its title; windows 2, 4 and 5 are extra.
    WindowInfo main = window(1, editor, "Editor", {0, 0, 800, 600});
    main.title = "Main";
    windows.windows = {main, window(2, editor, "Editor", {50, 50, 800, 600}),
                       window(3, viewer, "Viewer", {0, 0, 640, 480}, 200),
                       // No process to be found: skipped without a line.
                       window(4, editor, "Nameless", {60, 60, 800, 600}, std::nullopt),
                       // Already at the frame the extra windows go to: not touched.
                       window(5, editor, "Editor", {400, 300, 800, 600})};
    mover.failures = {{1, "first failed"}, {2, "boom"}, {3, "second failed"}};
    SavedLayoutEntry mainEntry = entry(editor, "Editor", {400, 300, 800, 600});
    mainEntry.windowTitle = "Main";
    const SavedLayout saved = layout({mainEntry, entry(viewer, "Viewer", {700, 0, 640, 480})});

    const RestoreResult result = restore(saved);
    EXPECT_EQ(result, RestoreResult(2, 0, 2,
                                    {"Editor: first failed", "Viewer: second failed",
                                     "Editor: overflow cluster move failed: boom"},
                                    0, 2));
    EXPECT_EQ(mover.movedWindows(), (std::vector<std::int64_t>{1, 3, 2}));
}

TEST_F(RestoreServiceTest, AMoveThatDoesNotArriveIsAMoveFailureAfterTheMoveLines) {
    // Window 1 pairs by title; 2 and 5 go along as extra windows; 3 fails at once.
    WindowInfo main = window(1, editor, "Editor", {0, 0, 800, 600});
    main.title = "Main";
    windows.windows = {main, window(2, editor, "Editor", {50, 50, 800, 600}),
                       window(3, viewer, "Viewer", {0, 0, 640, 480}, 200),
                       window(5, editor, "Editor", {70, 70, 800, 600})};
    mover.failures = {{3, "second failed"}};
    mover.refusals = {{1, "stayed"}, {5, "stayed too"}};
    SavedLayoutEntry mainEntry = entry(editor, "Editor", {400, 300, 800, 600});
    mainEntry.windowTitle = "Main";
    const SavedLayout saved = layout({mainEntry, entry(viewer, "Viewer", {700, 0, 640, 480})});

    const RestoreResult result = restore(saved);
    EXPECT_EQ(result, RestoreResult(2, 0, 2,
                                    {"Viewer: second failed", "Editor: stayed",
                                     "Editor: overflow cluster move failed: stayed too"},
                                    0, 2));
    EXPECT_FALSE(result.isFullSuccess());

    mover.refusals.clear();
    mover.failures.clear();
    EXPECT_TRUE(restore(saved).isFullSuccess()) << "every move arrived";
}

TEST_F(RestoreServiceTest, AskedToEndItStopsBeforeItsNextMoveAndStillConfirmsWhatItMoved) {
    windows.windows = {window(1, editor, "Editor", {0, 0, 800, 600}),
                       window(2, editor, "Editor", {900, 0, 800, 600}),
                       window(3, viewer, "Viewer", {0, 700, 640, 480}, 200)};
    const SavedLayout saved = layout({entry(editor, "Editor", {100, 100, 800, 600}, 0),
                                      entry(editor, "Editor", {1000, 100, 800, 600}, 1),
                                      entry(viewer, "Viewer", {100, 720, 640, 480})});
    bool signalled = false;
    RestoreService interruptible(windows, mover, displays, &settings, RestoreService::defaultMatcher(),
                                 RestoreService::defaultPIDResolver(desktop), permission, desktop,
                                 std::nullopt, [&] { return signalled; });
    mover.refusals = {{1, "stayed"}};
    // The signal comes while the first window moves.
    struct SignallingMover final : WindowMoving {
        RecordingMover& inner;
        bool& signalled;
        SignallingMover(RecordingMover& i, bool& s) : inner(i), signalled(s) {}
        WindowMoveOutcome moveWindow(std::int32_t pid, const SavedLayoutEntry& e, const WindowInfo& w,
                                     const Rect& t) override {
            signalled = true;
            return inner.moveWindow(pid, e, w, t);
        }
        std::vector<std::optional<std::string>> confirmMoves() override { return inner.confirmMoves(); }
    } signalling(mover, signalled);
    RestoreService service(windows, signalling, displays, &settings, RestoreService::defaultMatcher(),
                           RestoreService::defaultPIDResolver(desktop), permission, desktop, std::nullopt,
                           [&] { return signalled; });

    const RestoreResult result = service.restore(saved);
    EXPECT_EQ(mover.movedWindows(), (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(mover.unconfirmed.empty()) << "the one move made is confirmed";
    EXPECT_EQ(result, RestoreResult(3, 0, 3, {"Editor: stayed"}, 0, 3));

    signalled = false;
    mover.refusals.clear();
    mover.moves.clear();
    EXPECT_TRUE(interruptible.restore(saved).isFullSuccess());
    EXPECT_EQ(mover.moves.size(), 3u);
}

TEST_F(RestoreServiceTest, PairedWindowWithoutAProcessIsAMoveFailure) {
    // Neither window has an owner process or a bundle identifier. Window 1 is in place.
    windows.windows = {window(1, std::nullopt, "Scratch", {0, 0, 800, 600}, std::nullopt),
                       window(2, std::nullopt, "Viewer", {650, 0, 640, 480}, std::nullopt)};
    desktop.addApplication({.pid = 41, .bundleIdentifier = std::nullopt, .localizedName = "Other"});
    desktop.addApplication({.pid = 42, .bundleIdentifier = "org.example.other", .localizedName = "Viewer"});
    SavedLayout saved = layout({entry("", "", {700, 0, 640, 480}), entry("", "", {0, 0, 800, 600})});
    saved.kind = SavedLayoutKind::generic;
    for (auto& e : saved.entries)
        e.bundleIdentifier = std::nullopt;

    const RestoreResult result = restore(saved);
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(result.matched, 2);
    ASSERT_EQ(mover.moves.size(), 1u);
    EXPECT_EQ(mover.moves[0], (Move{42, 2, {700, 0, 640, 480}}));

    desktop.application(42)->localizedName = "Renamed";
    mover.moves.clear();
    const RestoreResult unresolved = restore(saved);
    EXPECT_EQ(unresolved, RestoreResult(2, 1, 1, {"Could not resolve PID for Viewer"}, 0, 1));
    EXPECT_TRUE(mover.moves.empty());
}

TEST_F(RestoreServiceTest, NullCollaboratorsAreRefused) {
    EXPECT_THROW(
        RestoreService(windows, mover, displays, nullptr, RestoreMatcher{}, nullptr, permission, desktop),
        std::invalid_argument);
    EXPECT_THROW(RestoreService(windows, mover, displays, nullptr, RestoreMatcher{},
                                RestoreService::defaultPIDResolver(desktop), nullptr, desktop),
                 std::invalid_argument);
}
