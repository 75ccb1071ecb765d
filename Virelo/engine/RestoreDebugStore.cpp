#include "Virelo/engine/RestoreDebugStore.h"

namespace virelo {

std::string_view RestoreAttemptDiagnostics::statusLabel() const {
    if (result.totalSaved >= 1 && result.matched == result.totalSaved)
        return "Success";
    if (result.matched < 1)
        return result.moveFailureCount >= 1 ? "Move Failed" : "No Match";
    if (result.unmatchedCount >= 1 || result.moveFailureCount >= 1)
        return "Partial";
    return "No Match";
}

std::string_view RestoreAttemptDiagnostics::layoutKindLabel() const {
    return layoutKind == SavedLayoutKind::appSpecific ? "App-Specific" : "Generic";
}

const std::optional<RestoreAttemptDiagnostics>& RestoreDebugStore::lastAttempt() const {
    mainThread_.check();
    return lastAttempt_.value();
}

void RestoreDebugStore::record(const SavedLayout& layout, RestoreResult result, RestoreTriggerSource trigger,
                               Date date) {
    mainThread_.check();
    lastAttempt_ = RestoreAttemptDiagnostics{date, trigger, layout.name, layout.kind, std::move(result)};
}

Subscription
RestoreDebugStore::subscribe(std::function<void(const std::optional<RestoreAttemptDiagnostics>&)> fn) {
    mainThread_.check();
    return lastAttempt_.subscribe(std::move(fn));
}

Subscription
RestoreDebugStore::subscribe(EventLoop& loop,
                             std::function<void(const std::optional<RestoreAttemptDiagnostics>&)> fn) {
    mainThread_.check();
    return lastAttempt_.subscribe(loop, std::move(fn));
}

} // namespace virelo
