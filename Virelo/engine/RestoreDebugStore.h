#pragma once

#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/RestoreResult.h"
#include "Virelo/foundation/Date.h"
#include "Virelo/foundation/EventLoop.h"
#include "Virelo/foundation/MainThreadChecker.h"
#include "Virelo/foundation/Published.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace virelo {

// The record of one restore attempt.
struct RestoreAttemptDiagnostics {
    Date date{};
    RestoreTriggerSource trigger = RestoreTriggerSource::menuBar;
    std::string layoutName{}; // as the layout was named at the time of the attempt
    SavedLayoutKind layoutKind = SavedLayoutKind::generic;
    RestoreResult result{};

    // "Success", "Partial", "Move Failed" or "No Match".
    std::string_view statusLabel() const;
    // "App-Specific" or "Generic".
    std::string_view layoutKindLabel() const;

    bool operator==(const RestoreAttemptDiagnostics&) const = default;
};

// The last restore attempt, in memory only. Confined to the thread that built it (the main
// thread): every use from another thread aborts in debug builds.
class RestoreDebugStore {
public:
    RestoreDebugStore() = default;
    RestoreDebugStore(const RestoreDebugStore&) = delete;
    RestoreDebugStore& operator=(const RestoreDebugStore&) = delete;

    // Absent until the first record.
    const std::optional<RestoreAttemptDiagnostics>& lastAttempt() const;

    // Replaces the last attempt and notifies the subscribers.
    void record(const SavedLayout& layout, RestoreResult result, RestoreTriggerSource trigger, Date date);

    // Synchronous: fn runs inside each record.
    Subscription subscribe(std::function<void(const std::optional<RestoreAttemptDiagnostics>&)> fn);
    // Delivered on the loop, starting with the current value.
    Subscription subscribe(EventLoop& loop,
                           std::function<void(const std::optional<RestoreAttemptDiagnostics>&)> fn);

private:
    MainThreadChecker mainThread_;
    Published<std::optional<RestoreAttemptDiagnostics>> lastAttempt_;
};

} // namespace virelo
