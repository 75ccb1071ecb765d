#include "Virelo/engine/AutoRestoreCoordinator.h"

#include "Virelo/data/ProfileProviding.h"
#include "Virelo/data/SettingsProviding.h"
#include "Virelo/engine/RestoreServicing.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace virelo;

namespace {

class ScriptedSettings final : public SettingsProviding {
public:
    AppSettings load() const override {
        if (unreadable)
            throw std::runtime_error("unreadable");
        return settings;
    }
    AppSettings settings;
    bool unreadable = false;
};

// One display, and a profile of it whose default layout is `layout`.
class ScriptedProfiles final : public ProfileProviding {
public:
    ScriptedProfiles() {
        profile.id = Uuid::random();
        profile.name = "Desk";
        profile.displayFingerprint = MonitorProfileMatcher().fingerprint(snapshot);
        layout.id = Uuid::random();
        layout.profileID = profile.id;
        layout.name = "Work";
        layout.entries.resize(3);
        profile.layoutIDs = {layout.id};
    }
    std::vector<MonitorProfile> loadProfiles() const override { return {profile}; }
    std::vector<SavedLayout> layouts(const Uuid& forProfileID) const override {
        return forProfileID == profile.id ? std::vector<SavedLayout>{layout} : std::vector<SavedLayout>{};
    }
    std::optional<Uuid> resolvedDefaultLayoutID(const MonitorProfile& p) const override {
        return p.layoutIDs.size() == 1 ? std::optional(p.layoutIDs[0]) : std::nullopt;
    }

    DisplaySnapshotCollection snapshot{{DisplaySnapshot{.stableID = "1-2-3",
                                                        .normalizedFrame = {0, 0, 1, 1},
                                                        .scaleBucket = 1,
                                                        .pixelSizeBucket = "2560x1440",
                                                        .isInternal = false,
                                                        .visibleFrame = {0, 0, 2560, 1415}}}};
    MonitorProfile profile;
    SavedLayout layout;
};

class ScriptedDisplays final : public DisplaySnapshotProviding {
public:
    ScriptedDisplays(const ManualEventLoop& loop, const DisplaySnapshotCollection& snapshot)
        : loop_(loop), snapshot_(snapshot) {}
    DisplaySnapshotCollection currentSnapshot() const override {
        readAt.push_back(loop_.monotonicNow());
        return snapshot_;
    }
    mutable std::vector<double> readAt;

private:
    const ManualEventLoop& loop_;
    const DisplaySnapshotCollection& snapshot_;
};

RestoreResult fullSuccess() {
    return RestoreResult(3, 3, 0, {}, 0, 0);
}
RestoreResult partial(std::int64_t matched) {
    return RestoreResult(3, matched, 3 - matched, {"Editor: moved away"}, 3 - matched, 0);
}

// Answers each restore from `results` (the last one repeats) and notes when it was asked.
class ScriptedRestores final : public RestoreServicing {
public:
    explicit ScriptedRestores(const ManualEventLoop& loop) : loop_(loop) {}
    RestoreResult restore(const SavedLayout& layout) override {
        restoredAt.push_back(loop_.monotonicNow());
        restoredLayouts.push_back(layout.id);
        if (duringRestore)
            duringRestore();
        auto index = std::min(restoredAt.size(), results.size()) - 1;
        return results.at(index);
    }
    std::vector<RestoreResult> results{fullSuccess()};
    std::vector<double> restoredAt;
    std::vector<Uuid> restoredLayouts;
    std::function<void()> duringRestore;

private:
    const ManualEventLoop& loop_;
};

class AutoRestoreCoordinatorTest : public ::testing::Test {
protected:
    AutoRestoreCoordinatorTest() {
        settings.settings.autoRestoreOnConnect = true;
        settings.settings.autoRestoreOnDisconnect = true;
        settings.settings.autoRestoreOnWake = true;
        settings.settings.autoRestoreOnUnlockLogin = true;
        coordinator.onFeedback = [this](const RestoreResult& result) {
            feedback.push_back(result);
            feedbackDates.push_back(loop.systemNow());
        };
        coordinator.start();
    }

    // Posts the notification at the current time and runs what it starts at once.
    void post(const NotificationName& notification) {
        desktop.postNotification(notification);
        loop.runPending();
    }

    ManualEventLoop loop;
    SimulatedDesktop desktop;
    ScriptedSettings settings;
    ScriptedProfiles profiles;
    ScriptedDisplays displays{loop, profiles.snapshot};
    ScriptedRestores restores{loop};
    RestoreDebugStore debugStore;
    std::vector<RestoreResult> feedback;
    std::vector<Date> feedbackDates;
    AutoRestoreCoordinator coordinator{settings,    profiles, restores, displays,
                                       &debugStore, nullptr,  desktop,  loop};
};

} // namespace

TEST_F(AutoRestoreCoordinatorTest, EachEventActsOnlyWhenItsSettingIsOn) {
    struct Case {
        const char* what;
        bool connect, disconnect, wake, unlock;
        NotificationName event;
        bool runs;
    };
    const auto& screens = notifications::screenParametersChanged;
    const std::vector<Case> cases = {
        {"all off, screens", false, false, false, false, screens, false},
        {"all off, wake", false, false, false, false, notifications::didWake, false},
        {"all off, unlock", false, false, false, false, notifications::screenIsUnlocked, false},
        {"connect only, screens", true, false, false, false, screens, true},
        // A change is not told apart: a connection also acts under the disconnect switch.
        {"disconnect only, screens", false, true, false, false, screens, true},
        {"screens switches, wake", true, true, false, true, notifications::didWake, false},
        {"wake only, wake", false, false, true, false, notifications::didWake, true},
        {"wake only, unlock", false, false, true, false, notifications::screenIsUnlocked, false},
        {"unlock only, unlock", false, false, false, true, notifications::screenIsUnlocked, true},
        {"unlock only, activation is no event", false, false, false, true,
         notifications::applicationDidBecomeActive, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.settings.autoRestoreOnConnect = c.connect;
        settings.settings.autoRestoreOnDisconnect = c.disconnect;
        settings.settings.autoRestoreOnWake = c.wake;
        settings.settings.autoRestoreOnUnlockLogin = c.unlock;
        restores.restoredAt.clear();
        post(c.event);
        loop.advance(20);
        EXPECT_EQ(restores.restoredAt.size(), c.runs ? 1u : 0u);
    }
}

TEST_F(AutoRestoreCoordinatorTest, AnEventWhoseSettingIsOffLeavesAPendingRunAlone) {
    settings.settings.autoRestoreOnWake = false;
    post(notifications::screenParametersChanged);
    loop.advance(1.0);
    post(notifications::didWake);
    loop.advance(20);
    EXPECT_EQ(restores.restoredAt, std::vector<double>{2.5});
}

TEST_F(AutoRestoreCoordinatorTest, UnreadableSettingsIgnoreTheEvent) {
    post(notifications::didWake);
    settings.unreadable = true;
    loop.advance(1.0);
    post(notifications::didWake);
    loop.advance(20);
    EXPECT_EQ(restores.restoredAt, std::vector<double>{2.5}) << "the earlier run is not replaced";
}

TEST_F(AutoRestoreCoordinatorTest, ABurstGivesOneRunStartingAfterTheLastEvent) {
    post(notifications::screenParametersChanged);
    loop.advance(0.2);
    post(notifications::didWake);
    loop.advance(0.2);
    post(notifications::screenParametersChanged);
    loop.advance(20);
    EXPECT_EQ(displays.readAt, std::vector<double>{0.4 + 0.5});
    ASSERT_EQ(restores.restoredAt.size(), 1u);
    EXPECT_DOUBLE_EQ(restores.restoredAt[0], 0.4 + 0.5 + 2.0);
    EXPECT_EQ(restores.restoredLayouts, std::vector<Uuid>{profiles.layout.id});
}

TEST_F(AutoRestoreCoordinatorTest, AnEventDuringTheInitialDelayRestartsTheRunWithoutRecording) {
    post(notifications::screenParametersChanged);
    loop.advance(1.5); // the first run has resolved its layout and waits
    ASSERT_EQ(displays.readAt.size(), 1u);
    post(notifications::screenIsUnlocked);
    loop.advance(2.4);
    EXPECT_TRUE(restores.restoredAt.empty());
    EXPECT_FALSE(debugStore.lastAttempt());
    loop.advance(20);
    EXPECT_EQ(displays.readAt, (std::vector<double>{0.5, 2.0}));
    EXPECT_EQ(restores.restoredAt, std::vector<double>{4.0});
    EXPECT_EQ(feedback.size(), 1u);
}

TEST_F(AutoRestoreCoordinatorTest, AFullSuccessEndsTheRunAfterOneAttempt) {
    post(notifications::didWake);
    loop.advance(20);
    EXPECT_EQ(restores.restoredAt, std::vector<double>{2.5});
    EXPECT_EQ(feedback, std::vector<RestoreResult>{fullSuccess()});
    ASSERT_TRUE(debugStore.lastAttempt());
    const auto& attempt = *debugStore.lastAttempt();
    EXPECT_EQ(attempt.trigger, RestoreTriggerSource::automation);
    EXPECT_EQ(attempt.layoutName, "Work");
    EXPECT_EQ(attempt.result, fullSuccess());
    EXPECT_EQ(std::vector<Date>{attempt.date}, feedbackDates) << "recorded when the run finished";
}

TEST_F(AutoRestoreCoordinatorTest, WithoutFullSuccessFiveAttemptsTwoSecondsApartThenOneRecord) {
    struct Case {
        const char* what;
        std::vector<RestoreResult> results;
        std::size_t entries;
    };
    const std::vector<Case> cases = {
        {"every attempt partial", {partial(1), partial(2), partial(1), partial(2), partial(1)}, 3},
        // An empty layout is never a full success.
        {"empty layout", {RestoreResult(0, 0, 0, {}, 0, 0)}, 0},
        {"last attempt fails",
         {partial(2), partial(2), partial(2), partial(2), RestoreResult(3, 0, 3, {"No open windows found"})},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        profiles.layout.entries.resize(c.entries);
        restores.results = c.results;
        restores.restoredAt.clear();
        feedback.clear();
        double start = loop.monotonicNow();
        post(notifications::didWake);
        loop.advance(30);
        std::vector<double> offsets;
        for (double t : restores.restoredAt)
            offsets.push_back(t - start);
        EXPECT_EQ(offsets, (std::vector<double>{2.5, 4.5, 6.5, 8.5, 10.5}));
        EXPECT_EQ(feedback, std::vector<RestoreResult>{c.results.back()});
        ASSERT_TRUE(debugStore.lastAttempt());
        EXPECT_EQ(debugStore.lastAttempt()->result, c.results.back());
    }
}

TEST_F(AutoRestoreCoordinatorTest, TheAttemptCountIsTheWholePartOfTheTotalOverTheRetryInterval) {
    struct Case {
        double maxTotalDuration, retryInterval;
        std::size_t attempts;
    };
    const std::vector<Case> cases = {{1.0, 2.0, 1}, {5.0, 2.0, 2}, {2400.0, 2.0, 1200}};
    restores.results = {partial(1)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxTotalDuration);
        coordinator.maxTotalDuration = c.maxTotalDuration;
        coordinator.retryInterval = c.retryInterval;
        restores.restoredAt.clear();
        feedback.clear();
        post(notifications::didWake);
        loop.advance(2.5 + c.retryInterval * static_cast<double>(c.attempts) + 1);
        EXPECT_EQ(restores.restoredAt.size(), c.attempts);
        EXPECT_EQ(feedback.size(), 1u);
    }
}

TEST_F(AutoRestoreCoordinatorTest, StopDuringTheRetrySleepsRecordsNothing) {
    restores.results = {partial(1)};
    post(notifications::didWake);
    loop.advance(5.0); // two attempts made, the third is due at 6.5
    ASSERT_EQ(restores.restoredAt.size(), 2u);
    coordinator.stop();
    post(notifications::didWake);
    loop.advance(30);
    EXPECT_EQ(restores.restoredAt.size(), 2u);
    EXPECT_FALSE(debugStore.lastAttempt());
    EXPECT_TRUE(feedback.empty());

    coordinator.start();
    post(notifications::didWake);
    loop.advance(30);
    EXPECT_EQ(restores.restoredAt.size(), 7u) << "a later start works again";
}

TEST_F(AutoRestoreCoordinatorTest, CancellationDuringARestoreIsSeenAtTheChecksAfterIt) {
    struct Case {
        const char* what;
        std::vector<RestoreResult> results;
        std::size_t cancellingAttempt;
    };
    const std::vector<Case> cases = {
        {"a full success", {fullSuccess()}, 1},
        {"a failure with attempts left", {partial(1)}, 2},
        {"the last attempt", {partial(1)}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        coordinator.start();
        restores.results = c.results;
        restores.restoredAt.clear();
        restores.duringRestore = [&] {
            if (restores.restoredAt.size() == c.cancellingAttempt)
                coordinator.stop();
        };
        post(notifications::didWake);
        loop.advance(30);
        EXPECT_EQ(restores.restoredAt.size(), c.cancellingAttempt);
        EXPECT_FALSE(debugStore.lastAttempt());
        EXPECT_TRUE(feedback.empty());
    }
}

TEST_F(AutoRestoreCoordinatorTest, NoDefaultLayoutEndsTheRunSilently) {
    profiles.profile.layoutIDs.push_back(Uuid::random()); // two layouts and no default
    post(notifications::didWake);
    loop.advance(30);
    EXPECT_EQ(displays.readAt.size(), 1u);
    EXPECT_TRUE(restores.restoredAt.empty());
    EXPECT_FALSE(debugStore.lastAttempt());
    EXPECT_TRUE(feedback.empty());
}

TEST_F(AutoRestoreCoordinatorTest, StartingTwiceInstallsOneSetOfObservers) {
    coordinator.start();
    for (const auto* n :
         {&notifications::screenParametersChanged, &notifications::didWake, &notifications::screenIsUnlocked})
        EXPECT_EQ(desktop.observerCount(*n), 1u);
    coordinator.stop();
    coordinator.stop();
    for (const auto* n :
         {&notifications::screenParametersChanged, &notifications::didWake, &notifications::screenIsUnlocked})
        EXPECT_EQ(desktop.observerCount(*n), 0u);
}

TEST_F(AutoRestoreCoordinatorTest, NothingRunsOnceTheCoordinatorIsGone) {
    auto other = std::make_unique<AutoRestoreCoordinator>(settings, profiles, restores, displays, &debugStore,
                                                          nullptr, desktop, loop);
    coordinator.stop();
    other->start();
    post(notifications::didWake);
    desktop.postNotification(notifications::didWake); // delivered after the coordinator is gone
    other.reset();
    loop.advance(30);
    EXPECT_TRUE(restores.restoredAt.empty());
    EXPECT_EQ(desktop.observerCount(notifications::didWake), 0u);
}
