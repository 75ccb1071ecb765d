#include "Virelo/engine/RestoreResult.h"

#include <limits>

namespace virelo {

namespace {

// a - b, clamped to the 64-bit range instead of overflowing on extreme counts.
std::int64_t saturatingDifference(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

} // namespace

RestoreResult::RestoreResult(std::int64_t totalSaved, std::int64_t matched, std::int64_t skipped,
                             std::vector<std::string> errors, std::optional<std::int64_t> unmatchedCount,
                             std::optional<std::int64_t> moveFailureCount)
    : totalSaved(totalSaved), matched(matched), skipped(skipped), errors(std::move(errors)) {
    this->unmatchedCount = unmatchedCount.value_or(std::max<std::int64_t>(
        saturatingDifference(saturatingDifference(totalSaved, matched), moveFailureCount.value_or(0)), 0));
    this->moveFailureCount = moveFailureCount.value_or(
        std::max<std::int64_t>(saturatingDifference(skipped, this->unmatchedCount), 0));
}

std::string_view rawValue(RestoreTriggerSource trigger) {
    switch (trigger) {
    case RestoreTriggerSource::menuBar:
        return "Menu Bar";
    case RestoreTriggerSource::shortcut:
        return "Shortcut";
    case RestoreTriggerSource::automation:
        return "Automation";
    }
    return "Menu Bar";
}

std::optional<RestoreTriggerSource> restoreTriggerSourceFromRaw(std::string_view raw) {
    for (auto trigger :
         {RestoreTriggerSource::menuBar, RestoreTriggerSource::shortcut, RestoreTriggerSource::automation})
        if (rawValue(trigger) == raw)
            return trigger;
    return std::nullopt;
}

} // namespace virelo
