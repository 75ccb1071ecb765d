#include "Virelo/data/ProfileListViewModel.h"

#include "Virelo/data/ProfileStore.h"

namespace virelo {

ProfileListViewModel::ProfileListViewModel(ProfileStore& profileStore,
                                           const DisplaySnapshotProviding& displaySnapshotProvider)
    : currentProfilePlaceholder_(defaultPlaceholder), profileStore_(profileStore),
      displaySnapshotProvider_(displaySnapshotProvider) {
    reload();
}

void ProfileListViewModel::reload() {
    thread_.check();
    std::vector<MonitorProfile> loaded;
    try {
        loaded = profileStore_.loadProfiles();
    } catch (...) {
        loaded.clear();
    }
    profiles_ = std::move(loaded);
}

void ProfileListViewModel::renameProfile(const Uuid& id, std::string_view newName) {
    thread_.check();
    try {
        profiles_ = profileStore_.renameProfile(id, newName);
    } catch (...) {
        reload();
    }
}

void ProfileListViewModel::deleteProfile(const Uuid& id) {
    thread_.check();
    try {
        profiles_ = profileStore_.deleteProfile(id);
    } catch (...) {
        reload();
    }
}

void ProfileListViewModel::createProfileForCurrentSetup(std::string_view name) {
    thread_.check();
    auto fingerprint = matcher_.fingerprint(displaySnapshotProvider_.currentSnapshot());
    try {
        profiles_ = profileStore_.createProfile(name, fingerprint);
    } catch (...) {
        reload();
    }
}

std::string ProfileListViewModel::associationSummary(const MonitorProfile& profile) {
    auto count = profile.learnedAssociations.size();
    if (count == 0)
        return "Association learning has not started yet.";
    if (count == 1)
        return "1 Association learned";
    return std::to_string(count) + " Associations learned";
}

} // namespace virelo
