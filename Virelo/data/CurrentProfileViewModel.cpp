#include "Virelo/data/CurrentProfileViewModel.h"

#include "Virelo/data/ProfileStore.h"

namespace virelo {

CurrentProfileViewModel::CurrentProfileViewModel(const DisplaySnapshotProviding& displaySnapshotProvider,
                                                 ProfileStore& profileStore,
                                                 std::optional<DebugInstrumentation> debugInstrumentation)
    : currentProfileID_(std::nullopt), currentProfileName_(std::nullopt), suggestedProfileName_(std::nullopt),
      matchExplanation_(std::nullopt), requiresConfirmation_(false),
      displaySnapshotProvider_(displaySnapshotProvider), profileStore_(profileStore),
      debugInstrumentation_(debugInstrumentation) {}

void CurrentProfileViewModel::assign(const MonitorProfile* current, std::optional<std::string> suggested,
                                     std::string explanation, bool confirmation,
                                     std::optional<Uuid> suggestedID) {
    // The identifier first, so whoever hears the name reads the identifier of the same match.
    currentProfileID_ = current ? std::optional<Uuid>(current->id) : std::nullopt;
    currentProfileName_ = current ? std::optional<std::string>(current->name) : std::nullopt;
    suggestedProfileName_ = std::move(suggested);
    matchExplanation_ = std::optional<std::string>(std::move(explanation));
    requiresConfirmation_ = confirmation;
    latestSuggestedProfileID_ = suggestedID;
}

void CurrentProfileViewModel::refresh() {
    thread_.check();
    if (debugInstrumentation_)
        debugInstrumentation_->measure("currentProfile.refresh", [this] { refreshNow(); });
    else
        refreshNow();
}

void CurrentProfileViewModel::refreshNow() {
    std::vector<MonitorProfile> profiles;
    try {
        profiles = profileStore_.loadProfiles();
    } catch (...) {
        // The signature of the last successful refresh stays; the cleared suggestion keeps a
        // later confirmation from using it.
        assign(nullptr, std::nullopt, loadFailureExplanation, false, std::nullopt);
        return;
    }
    auto snapshot = displaySnapshotProvider_.currentSnapshot();
    latestSnapshotSignature_ = snapshot.arrangementSignature();
    auto result = matcher_.match(snapshot, profiles);
    switch (result.kind()) {
    case MatchResult::Kind::exact:
        assign(result.profile(), std::nullopt, result.explanation(), false, std::nullopt);
        break;
    case MatchResult::Kind::suggested:
        assign(nullptr, result.profile()->name, result.explanation(), true, result.profile()->id);
        break;
    case MatchResult::Kind::ambiguous: {
        std::string names;
        const auto& candidates = result.profiles();
        for (std::size_t i = 0; i < candidates.size(); ++i)
            names += (i == 0 ? "" : ", ") + candidates[i].name;
        assign(nullptr, std::move(names), result.explanation(), true, std::nullopt);
        break;
    }
    case MatchResult::Kind::noMatch:
        assign(nullptr, std::nullopt, noMatchExplanation, false, std::nullopt);
        break;
    }
}

void CurrentProfileViewModel::confirmSuggestedProfile() {
    thread_.check();
    if (!latestSuggestedProfileID_ || !latestSnapshotSignature_ || !*matchExplanation_)
        return;
    try {
        profileStore_.confirmAssociation(*latestSnapshotSignature_, *latestSuggestedProfileID_,
                                         **matchExplanation_);
    } catch (...) {
        // The suggestion stays; the user can confirm again.
    }
    refresh();
}

void CurrentProfileViewModel::detectSetup() {
    thread_.check();
    refresh();
    if (*requiresConfirmation_ && latestSuggestedProfileID_)
        confirmSuggestedProfile();
}

} // namespace virelo
