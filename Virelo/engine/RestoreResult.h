#pragma once

#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/WindowInfo.h"
#include "Virelo/foundation/Rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelo {

// One planned move: a saved entry (or one made for an extra window), its live window and where
// the window must go.
struct MatchedPair {
    SavedLayoutEntry savedEntry;
    WindowInfo windowInfo;
    Rect translatedFrame;

    bool operator==(const MatchedPair&) const = default;
};

// The counts and error lines of one restore.
struct RestoreResult {
    std::int64_t totalSaved = 0; // every entry of the layout, also those the matcher cannot use
    std::int64_t matched = 0;    // windows now at their target, already there or moved
    std::int64_t skipped = 0;    // entries not restored
    std::vector<std::string> errors{};
    std::int64_t unmatchedCount = 0;   // entries no live window was paired with
    std::int64_t moveFailureCount = 0; // paired entries whose window was not moved

    RestoreResult() = default;
    // A count not given is derived: unmatched = max(totalSaved - matched - moveFailures, 0) with
    // moveFailures taken as 0 when not given, then moveFailures = max(skipped - unmatched, 0).
    // Given counts are stored as they are.
    RestoreResult(std::int64_t totalSaved, std::int64_t matched, std::int64_t skipped,
                  std::vector<std::string> errors, std::optional<std::int64_t> unmatchedCount = std::nullopt,
                  std::optional<std::int64_t> moveFailureCount = std::nullopt);

    bool isFullSuccess() const { return totalSaved > 0 && matched == totalSaved; }
    bool isPartialSuccess() const { return matched >= 1 && (unmatchedCount > 0 || moveFailureCount > 0); }
    bool onlyMoveFailures() const { return matched == 0 && moveFailureCount > 0; }
    bool nothingMatched() const { return matched == 0 && moveFailureCount == 0; }

    bool operator==(const RestoreResult&) const = default;
};

// What started a restore attempt; the raw value is also the label.
enum class RestoreTriggerSource { menuBar, shortcut, automation };

std::string_view rawValue(RestoreTriggerSource trigger);
// Exactly "Menu Bar", "Shortcut" or "Automation" (case-sensitive); none for anything else.
std::optional<RestoreTriggerSource> restoreTriggerSourceFromRaw(std::string_view raw);

} // namespace virelo
