#pragma once

#include "Virelo/data/DisplaySnapshotProviding.h"
#include "Virelo/data/MonitorProfileMatcher.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/RestoreDebugStore.h"
#include "Virelo/engine/RestoreResult.h"
#include "Virelo/foundation/EventLoop.h"
#include "Virelo/foundation/MainThreadChecker.h"
#include "Virelo/platform/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>

namespace virelo {

class SettingsProviding;
class ProfileProviding;
class RestoreServicing;

// Restores the default layout of the connected display setup after a display change, wake or
// unlock, as the settings allow at the moment of the event. A burst of events gives one run; a
// run waits, then retries until one restore is a full success or its attempts are spent, and
// records and reports only its last result. Everything runs on the loop: the run's sleeps are
// cancellable timers, and a newer event or stop() ends a run at its next sleep or check.
class AutoRestoreCoordinator {
public:
    using Feedback = std::function<void(const RestoreResult&)>;

    // Every reference must outlive the coordinator; restoreDebugStore may be null.
    AutoRestoreCoordinator(const SettingsProviding& settingsProvider, const ProfileProviding& profileProvider,
                           RestoreServicing& restoreService,
                           const DisplaySnapshotProviding& displaySnapshotProvider,
                           RestoreDebugStore* restoreDebugStore, Feedback onFeedback,
                           NotificationCenter& notifications, EventLoop& loop);
    // Removes the observers and cancels a pending run.
    ~AutoRestoreCoordinator();
    AutoRestoreCoordinator(const AutoRestoreCoordinator&) = delete;
    AutoRestoreCoordinator& operator=(const AutoRestoreCoordinator&) = delete;

    // Called with each finished run's last result.
    Feedback onFeedback;

    // Seconds. The attempt count of a run is max(floor(maxTotalDuration / retryInterval), 1); a
    // ratio that is not finite counts as 1.
    double debounceInterval = 0.5;
    double initialDelay = 2.0;
    double retryInterval = 2.0;
    double maxTotalDuration = 10.0;

    // Installs the three observers unless they are installed.
    void start();
    // Removes the observers and cancels the pending run; start() may follow.
    void stop();

private:
    enum class Event { screenParameters, wake, unlock };
    struct Run;

    void handleEvent(Event event);
    void scheduleRestore();
    void cancelRun();
    int attemptCount() const;
    // The steps of one run, each after the sleep before it; runAutoRestore starts with the debounce.
    void runAutoRestore(const std::shared_ptr<Run>& run);
    void resolveLayout(const std::shared_ptr<Run>& run);
    void attempt(const std::shared_ptr<Run>& run);
    void finish(const std::shared_ptr<Run>& run);

    const SettingsProviding& settingsProvider_;
    const ProfileProviding& profileProvider_;
    RestoreServicing& restoreService_;
    MonitorProfileMatcher profileMatcher_;
    const DisplaySnapshotProviding& displaySnapshotProvider_;
    RestoreDebugStore* restoreDebugStore_;
    NotificationCenter& notifications_;
    EventLoop& loop_;
    std::shared_ptr<Run> restoreTask_; // the pending run
    std::optional<NotificationObserverToken> displayObserver_;
    std::optional<NotificationObserverToken> wakeObserver_;
    std::optional<NotificationObserverToken> unlockObserver_;
    // Lets observer tasks find out the coordinator is gone.
    std::shared_ptr<AutoRestoreCoordinator*> self_;
    MainThreadChecker thread_;
};

} // namespace virelo
