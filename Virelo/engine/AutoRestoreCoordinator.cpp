#include "Virelo/engine/AutoRestoreCoordinator.h"

#include "Virelo/data/SettingsProviding.h"
#include "Virelo/engine/MatchedDefaultLayoutResolver.h"
#include "Virelo/engine/RestoreServicing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace virelo {

struct AutoRestoreCoordinator::Run {
    bool cancelled = false;
    ScheduledHandle sleep;
    std::optional<SavedLayout> layout;
    int attempts = 1;
    int attempt = 0;
    RestoreResult lastResult;
};

AutoRestoreCoordinator::AutoRestoreCoordinator(const SettingsProviding& settingsProvider,
                                               const ProfileProviding& profileProvider,
                                               RestoreServicing& restoreService,
                                               const DisplaySnapshotProviding& displaySnapshotProvider,
                                               RestoreDebugStore* restoreDebugStore, Feedback onFeedback,
                                               NotificationCenter& notifications, EventLoop& loop)
    : onFeedback(std::move(onFeedback)), settingsProvider_(settingsProvider),
      profileProvider_(profileProvider), restoreService_(restoreService),
      displaySnapshotProvider_(displaySnapshotProvider), restoreDebugStore_(restoreDebugStore),
      notifications_(notifications), loop_(loop), self_(std::make_shared<AutoRestoreCoordinator*>(this)) {}

AutoRestoreCoordinator::~AutoRestoreCoordinator() {
    self_.reset();
    stop();
}

void AutoRestoreCoordinator::start() {
    thread_.check();
    if (displayObserver_)
        return;
    std::weak_ptr<AutoRestoreCoordinator*> weak = self_;
    auto observer = [this, weak](Event event) {
        // The settings are read in a task of its own, as for any notification handler.
        return [loop = &loop_, weak, event] {
            loop->post([weak, event] {
                if (auto self = weak.lock())
                    (*self)->handleEvent(event);
            });
        };
    };
    displayObserver_ = notifications_.addObserver(notifications::screenParametersChanged, loop_,
                                                  observer(Event::screenParameters));
    wakeObserver_ = notifications_.addObserver(notifications::didWake, loop_, observer(Event::wake));
    unlockObserver_ =
        notifications_.addObserver(notifications::screenIsUnlocked, loop_, observer(Event::unlock));
}

void AutoRestoreCoordinator::stop() {
    thread_.check();
    for (auto* token : {&displayObserver_, &wakeObserver_, &unlockObserver_}) {
        if (*token)
            notifications_.removeObserver(**token);
        token->reset();
    }
    cancelRun();
}

void AutoRestoreCoordinator::handleEvent(Event event) {
    AppSettings settings;
    try {
        settings = settingsProvider_.load();
    } catch (...) {
        return; // unreadable settings: the event is ignored
    }
    bool wanted = false;
    switch (event) {
    case Event::screenParameters:
        // A change is not told apart as a connection or a disconnection: either switch enables it.
        wanted = settings.autoRestoreOnConnect || settings.autoRestoreOnDisconnect;
        break;
    case Event::wake:
        wanted = settings.autoRestoreOnWake;
        break;
    case Event::unlock:
        wanted = settings.autoRestoreOnUnlockLogin;
        break;
    }
    if (wanted)
        scheduleRestore();
}

void AutoRestoreCoordinator::cancelRun() {
    if (!restoreTask_)
        return;
    restoreTask_->cancelled = true;
    restoreTask_->sleep.cancel();
    restoreTask_.reset();
}

int AutoRestoreCoordinator::attemptCount() const {
    double ratio = maxTotalDuration / retryInterval;
    // Intervals outside their range (non-finite, not positive) still give a bounded run.
    if (!std::isfinite(ratio) || ratio < 1)
        return 1;
    // Beyond what an int holds the run is endless in practice; the cap only keeps the cast defined.
    return static_cast<int>(
        std::min(std::floor(ratio), static_cast<double>(std::numeric_limits<int>::max())));
}

void AutoRestoreCoordinator::scheduleRestore() {
    cancelRun();
    auto run = std::make_shared<Run>();
    restoreTask_ = run;
    runAutoRestore(run);
}

void AutoRestoreCoordinator::runAutoRestore(const std::shared_ptr<Run>& run) {
    std::weak_ptr<Run> weak = run;
    run->sleep = loop_.after(debounceInterval, [this, weak] {
        if (auto run = weak.lock(); run && !run->cancelled)
            resolveLayout(run);
    });
}

void AutoRestoreCoordinator::resolveLayout(const std::shared_ptr<Run>& run) {
    MatchedDefaultLayoutResolver resolver(profileProvider_, profileMatcher_);
    run->layout = resolver.resolveDefaultLayout(displaySnapshotProvider_.currentSnapshot());
    if (!run->layout) {
        if (restoreTask_ == run)
            restoreTask_.reset();
        return;
    }
    std::weak_ptr<Run> weak = run;
    run->sleep = loop_.after(initialDelay, [this, weak] {
        auto run = weak.lock();
        if (!run || run->cancelled)
            return;
        run->attempts = attemptCount();
        attempt(run);
    });
}

void AutoRestoreCoordinator::attempt(const std::shared_ptr<Run>& run) {
    ++run->attempt;
    // A restore runs to completion; cancellation it causes is seen at the checks after it.
    run->lastResult = restoreService_.restore(*run->layout);
    if (run->lastResult.isFullSuccess() || run->attempt >= run->attempts) {
        finish(run);
        return;
    }
    if (run->cancelled)
        return;
    std::weak_ptr<Run> weak = run;
    run->sleep = loop_.after(retryInterval, [this, weak] {
        if (auto run = weak.lock(); run && !run->cancelled)
            attempt(run);
    });
}

void AutoRestoreCoordinator::finish(const std::shared_ptr<Run>& run) {
    if (run->cancelled)
        return;
    if (restoreTask_ == run)
        restoreTask_.reset();
    if (restoreDebugStore_)
        restoreDebugStore_->record(*run->layout, run->lastResult, RestoreTriggerSource::automation,
                                   loop_.systemNow());
    if (onFeedback)
        onFeedback(run->lastResult);
}

} // namespace virelo
