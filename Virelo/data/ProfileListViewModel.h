#pragma once

#include "Virelo/data/DisplaySnapshotProviding.h"
#include "Virelo/data/MonitorProfile.h"
#include "Virelo/data/MonitorProfileMatcher.h"
#include "Virelo/foundation/MainThreadChecker.h"
#include "Virelo/foundation/Published.h"
#include "Virelo/foundation/Uuid.h"

#include <string>
#include <string_view>
#include <vector>

namespace virelo {

class ProfileStore;

// The saved display-setup profiles, in file order, as the settings panes list them. Whoever
// changes profiles or layouts through the store asks it to reload. No operation reports a failure:
// an unreadable file shows as an empty list. Confined to the thread that built it.
class ProfileListViewModel {
public:
    static inline const std::string defaultPlaceholder = "No profile matched yet";

    // Reloads once; store and provider must outlive the model.
    ProfileListViewModel(ProfileStore& profileStore, const DisplaySnapshotProviding& displaySnapshotProvider);
    ProfileListViewModel(const ProfileListViewModel&) = delete;
    ProfileListViewModel& operator=(const ProfileListViewModel&) = delete;

    const Published<std::vector<MonitorProfile>>& profiles() const { return profiles_; }
    // What the layouts pane shows while no profile matched; never changes.
    const Published<std::string>& currentProfilePlaceholder() const { return currentProfilePlaceholder_; }

    void reload();
    // Each publishes the list the store returns, or reloads when the store refuses.
    void renameProfile(const Uuid& id, std::string_view newName);
    // Also removes the profile's layouts.
    void deleteProfile(const Uuid& id);
    // A new profile with the fingerprint of the displays connected now.
    void createProfileForCurrentSetup(std::string_view name);

    // "Association learning has not started yet.", "1 Association learned" or "<n> Associations
    // learned".
    static std::string associationSummary(const MonitorProfile& profile);

private:
    Published<std::vector<MonitorProfile>> profiles_;
    Published<std::string> currentProfilePlaceholder_;
    ProfileStore& profileStore_;
    const DisplaySnapshotProviding& displaySnapshotProvider_;
    MonitorProfileMatcher matcher_;
    MainThreadChecker thread_;
};

} // namespace virelo
