#pragma once

#include "Virelo/data/DisplaySnapshot.h"
#include "Virelo/data/MonitorProfile.h"

#include <string>
#include <vector>

namespace virelo {

struct ProfileMatchExplanation {
    std::string title;
    std::string message;

    // Only its message is shown, as the explanation of a suggested result.
    static const ProfileMatchExplanation fuzzySuggestion;

    bool operator==(const ProfileMatchExplanation&) const = default;
};

// Which saved profile belongs to the connected displays.
class MatchResult {
public:
    enum class Kind { exact, suggested, ambiguous, noMatch };

    static MatchResult exact(MonitorProfile profile, std::string explanation);
    static MatchResult suggested(MonitorProfile profile, std::string explanation);
    static MatchResult ambiguous(std::vector<MonitorProfile> profiles, std::string explanation);
    static MatchResult noMatch() { return MatchResult(Kind::noMatch, {}, {}); }

    Kind kind() const { return kind_; }
    // The chosen profile of an exact or suggested result; nullptr otherwise.
    const MonitorProfile* profile() const;
    // One profile for exact and suggested, the close candidates (best first) for ambiguous, none
    // for noMatch.
    const std::vector<MonitorProfile>& profiles() const { return profiles_; }
    // Empty for noMatch.
    const std::string& explanation() const { return explanation_; }

    bool operator==(const MatchResult&) const = default;

private:
    MatchResult(Kind kind, std::vector<MonitorProfile> profiles, std::string explanation)
        : kind_(kind), profiles_(std::move(profiles)), explanation_(std::move(explanation)) {}

    Kind kind_;
    std::vector<MonitorProfile> profiles_;
    std::string explanation_;
};

// Pure: no platform calls, no state, no failure.
class MonitorProfileMatcher {
public:
    static constexpr double keepThreshold = 0.72; // inclusive
    static constexpr double ambiguityGap = 0.05;  // strict

    static inline const std::string exactIdentityExplanation =
        "Exact display identity and arrangement match.";
    static inline const std::string learnedAssociationExplanation =
        "Reused a previously confirmed fuzzy association.";
    static inline const std::string ambiguousExplanation =
        "Multiple saved profiles look similar, so Virelo will not auto-select one.";

    // Exact identity first, then learned associations, then the fuzzy score. The order of
    // profiles decides every first-found rule.
    MatchResult match(const DisplaySnapshotCollection& snapshot,
                      const std::vector<MonitorProfile>& profiles) const;
    DisplayFingerprint fingerprint(const DisplaySnapshotCollection& snapshot) const;
    // Between 0 and 1; 0 whenever the display counts differ.
    double similarityScore(const DisplaySnapshotCollection& snapshot, const MonitorProfile& profile) const;
};

} // namespace virelo
