#include "Virelo/data/MonitorProfileMatcher.h"

#include "Virelo/data/RecordCoding.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

namespace virelo {

using json::Json;

const ProfileMatchExplanation ProfileMatchExplanation::fuzzySuggestion{
    "Suggested display setup", "same display count and nearly identical arrangement"};

Json toJson(const ProfileMatchExplanation& value) {
    return Json{{"title", value.title}, {"message", value.message}};
}

template <> ProfileMatchExplanation json::decode<ProfileMatchExplanation>(const Json& value) {
    return ProfileMatchExplanation{.title = field<std::string>(value, "title"),
                                   .message = field<std::string>(value, "message")};
}

MatchResult MatchResult::exact(MonitorProfile profile, std::string explanation) {
    return MatchResult(Kind::exact, {std::move(profile)}, std::move(explanation));
}

MatchResult MatchResult::suggested(MonitorProfile profile, std::string explanation) {
    return MatchResult(Kind::suggested, {std::move(profile)}, std::move(explanation));
}

MatchResult MatchResult::ambiguous(std::vector<MonitorProfile> profiles, std::string explanation) {
    return MatchResult(Kind::ambiguous, std::move(profiles), std::move(explanation));
}

const MonitorProfile* MatchResult::profile() const {
    if ((kind_ == Kind::exact || kind_ == Kind::suggested) && !profiles_.empty())
        return &profiles_.front();
    return nullptr;
}

namespace {

std::vector<std::string_view> signatureParts(std::string_view signature) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= signature.size()) {
        std::size_t end = signature.find('|', start);
        if (end == std::string_view::npos)
            end = signature.size();
        if (end > start)
            parts.push_back(signature.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

DisplayFingerprint MonitorProfileMatcher::fingerprint(const DisplaySnapshotCollection& snapshot) const {
    return DisplayFingerprint{.stableDisplayIDs = snapshot.stableDisplayIDs(),
                              .arrangementSignature = snapshot.arrangementSignature(),
                              .displayCount = snapshot.displayCount()};
}

double MonitorProfileMatcher::similarityScore(const DisplaySnapshotCollection& snapshot,
                                              const MonitorProfile& profile) const {
    const DisplayFingerprint& fp = profile.displayFingerprint;
    if (fp.displayCount != snapshot.displayCount())
        return 0.0;

    std::string snapshotSignature = snapshot.arrangementSignature();
    auto saved = signatureParts(fp.arrangementSignature);
    auto current = signatureParts(snapshotSignature);
    double arrangement = 0.0;
    if (saved == current) {
        arrangement = 0.6;
    } else {
        std::size_t shorter = std::min(saved.size(), current.size());
        std::size_t longer = std::max(saved.size(), current.size());
        std::size_t same = 0;
        for (std::size_t i = 0; i < shorter; ++i)
            if (saved[i] == current[i])
                ++same;
        arrangement = longer == 0 ? 0.0 : (static_cast<double>(same) / static_cast<double>(longer)) * 0.6;
    }

    double identity = 0.0;
    if (!fp.stableDisplayIDs.empty()) {
        std::set<std::string> savedIDs(fp.stableDisplayIDs.begin(), fp.stableDisplayIDs.end());
        auto currentList = snapshot.stableDisplayIDs();
        std::set<std::string> currentIDs(currentList.begin(), currentList.end());
        if (!currentIDs.empty()) {
            std::size_t shared = 0;
            for (const auto& id : savedIDs)
                shared += currentIDs.count(id);
            double larger = static_cast<double>(std::max(savedIDs.size(), currentIDs.size()));
            identity = (static_cast<double>(shared) / larger) * 0.2;
        }
    }

    double count = 0.2;
    return (arrangement + identity) + count;
}

MatchResult MonitorProfileMatcher::match(const DisplaySnapshotCollection& snapshot,
                                         const std::vector<MonitorProfile>& profiles) const {
    if (profiles.empty())
        return MatchResult::noMatch();

    DisplayFingerprint current = fingerprint(snapshot);
    for (const auto& profile : profiles) {
        const DisplayFingerprint& fp = profile.displayFingerprint;
        if (!fp.stableDisplayIDs.empty() && !current.stableDisplayIDs.empty() &&
            fp.displayCount == current.displayCount &&
            fp.arrangementSignature == current.arrangementSignature &&
            fp.stableDisplayIDs == current.stableDisplayIDs)
            return MatchResult::exact(profile, exactIdentityExplanation);
    }

    for (const auto& profile : profiles)
        for (const auto& association : profile.learnedAssociations)
            if (association.confirmedDisplaySignature == current.arrangementSignature)
                return MatchResult::exact(profile, learnedAssociationExplanation);

    struct Candidate {
        const MonitorProfile* profile;
        double score;
    };
    std::vector<Candidate> kept;
    for (const auto& profile : profiles) {
        double score = similarityScore(snapshot, profile);
        if (score >= keepThreshold)
            kept.push_back({&profile, score});
    }
    if (kept.empty())
        return MatchResult::noMatch();
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.profile->name < b.profile->name;
    });

    if (kept.size() >= 2 && std::abs(kept[0].score - kept[1].score) < ambiguityGap) {
        std::vector<MonitorProfile> close;
        close.reserve(kept.size());
        for (const auto& candidate : kept)
            close.push_back(*candidate.profile);
        return MatchResult::ambiguous(std::move(close), ambiguousExplanation);
    }
    return MatchResult::suggested(*kept.front().profile, ProfileMatchExplanation::fuzzySuggestion.message);
}

} // namespace virelo
