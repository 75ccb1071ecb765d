#include "Virelo/engine/RestoreResult.h"

#include "Virelo/engine/RestoreDebugStore.h"

#include <gtest/gtest.h>
#include <limits>

namespace virelo {
namespace {

using Count = std::optional<std::int64_t>;

TEST(RestoreResultTest, DerivesTheCountsThatAreNotGiven) {
    struct Case {
        std::int64_t total, matched, skipped;
        Count unmatched, failures;
        std::int64_t wantUnmatched, wantFailures;
    };
    const Case cases[] = {
        {5, 0, 5, {}, {}, 5, 0}, {4, 1, 3, {}, 1, 2, 1},
        {4, 1, 3, 1, {}, 1, 2},  // failures follow from the given unmatched count
        {3, 3, 0, 7, 9, 7, 9},   // given counts are stored as they are
        {2, 5, 0, {}, {}, 0, 0}, // never below zero
        {4, 1, 1, {}, {}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.total << " saved, " << c.matched << " matched");
        RestoreResult result(c.total, c.matched, c.skipped, {"e"}, c.unmatched, c.failures);
        EXPECT_EQ(result.unmatchedCount, c.wantUnmatched);
        EXPECT_EQ(result.moveFailureCount, c.wantFailures);
        EXPECT_EQ(result.errors, std::vector<std::string>{"e"});
    }
}

TEST(RestoreResultTest, ExtremeCountsDeriveWithoutOverflow) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    RestoreResult result(max, min, min, {}, std::nullopt, std::nullopt);
    EXPECT_EQ(result.unmatchedCount, max);
    EXPECT_EQ(result.moveFailureCount, 0);
}

TEST(RestoreResultTest, TestsAndStatusLabelFollowTheCounts) {
    struct Case {
        const char* what;
        RestoreResult result;
        bool full, partial, onlyFailures, nothing;
        std::string_view label;
    };
    const Case cases[] = {
        {"all matched", {3, 3, 0, {}, 0, 0}, true, false, false, false, "Success"},
        {"only move failures", {2, 0, 2, {}, 0, 2}, false, false, true, false, "Move Failed"},
        {"nothing paired", {4, 0, 4, {}, 4, 0}, false, false, false, true, "No Match"},
        {"one unmatched", {3, 2, 1, {}, 1, 0}, false, true, false, false, "Partial"},
        {"one move failure", {3, 2, 1, {}, 0, 1}, false, true, false, false, "Partial"},
        {"empty layout", {0, 0, 0, {}, 0, 0}, false, false, false, true, "No Match"},
        {"short with no cause", {3, 1, 0, {}, 0, 0}, false, false, false, false, "No Match"},
        {"more matched than saved", {3, 4, 0, {}, 0, 0}, false, false, false, false, "No Match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.isFullSuccess(), c.full);
        EXPECT_EQ(c.result.isPartialSuccess(), c.partial);
        EXPECT_EQ(c.result.onlyMoveFailures(), c.onlyFailures);
        EXPECT_EQ(c.result.nothingMatched(), c.nothing);
        EXPECT_EQ(RestoreAttemptDiagnostics{.result = c.result}.statusLabel(), c.label);
    }
}

TEST(RestoreResultTest, LayoutKindLabels) {
    EXPECT_EQ(RestoreAttemptDiagnostics{.layoutKind = SavedLayoutKind::appSpecific}.layoutKindLabel(),
              "App-Specific");
    EXPECT_EQ(RestoreAttemptDiagnostics{.layoutKind = SavedLayoutKind::generic}.layoutKindLabel(), "Generic");
}

TEST(RestoreTriggerSourceTest, RawValuesAreExactAndCaseSensitive) {
    for (auto [trigger, raw] : {std::pair{RestoreTriggerSource::menuBar, "Menu Bar"},
                                {RestoreTriggerSource::shortcut, "Shortcut"},
                                {RestoreTriggerSource::automation, "Automation"}}) {
        EXPECT_EQ(rawValue(trigger), raw);
        EXPECT_EQ(restoreTriggerSourceFromRaw(raw), trigger);
    }
    for (const char* raw : {"menu bar", "shortcut", "AUTOMATION", "Menu Bar ", "MenuBar", ""})
        EXPECT_EQ(restoreTriggerSourceFromRaw(raw), std::nullopt) << raw;
}

} // namespace
} // namespace virelo
