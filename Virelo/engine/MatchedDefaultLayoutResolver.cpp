#include "Virelo/engine/MatchedDefaultLayoutResolver.h"

#include <algorithm>

namespace virelo {

std::optional<SavedLayout>
MatchedDefaultLayoutResolver::resolveDefaultLayout(const DisplaySnapshotCollection& snapshot) const {
    std::vector<MonitorProfile> profiles;
    try {
        profiles = profileProvider_->loadProfiles();
    } catch (...) {
        return std::nullopt;
    }

    const MatchResult match = profileMatcher_.match(snapshot, profiles);
    const MonitorProfile* profile = match.profile(); // only exact and suggested results carry one
    if (!profile)
        return std::nullopt;

    const std::optional<Uuid> defaultLayoutID = profileProvider_->resolvedDefaultLayoutID(*profile);
    if (!defaultLayoutID)
        return std::nullopt;

    std::vector<SavedLayout> layouts;
    try {
        layouts = profileProvider_->layouts(profile->id);
    } catch (...) {
        return std::nullopt;
    }
    const auto found = std::find_if(layouts.begin(), layouts.end(),
                                    [&](const SavedLayout& layout) { return layout.id == *defaultLayoutID; });
    if (found == layouts.end())
        return std::nullopt;
    return *found;
}

} // namespace virelo
