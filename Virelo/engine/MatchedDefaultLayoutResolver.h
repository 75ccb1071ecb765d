#pragma once

#include "Virelo/data/DisplaySnapshot.h"
#include "Virelo/data/MonitorProfileMatcher.h"
#include "Virelo/data/ProfileProviding.h"
#include "Virelo/data/SavedLayout.h"

#include <optional>

namespace virelo {

// Finds the default layout of the display setup connected now. The profile provider must outlive
// the resolver and its copies.
class MatchedDefaultLayoutResolver {
public:
    MatchedDefaultLayoutResolver(const ProfileProviding& profileProvider,
                                 MonitorProfileMatcher profileMatcher = MonitorProfileMatcher{})
        : profileProvider_(&profileProvider), profileMatcher_(profileMatcher) {}

    // The default layout of the profile an exact or suggested match names; none for an ambiguous
    // result or no match, when the profile has no default, when the default layout is gone, and
    // when the store cannot be read (the error is dropped: callers only restore or do nothing).
    std::optional<SavedLayout> resolveDefaultLayout(const DisplaySnapshotCollection& snapshot) const;

private:
    const ProfileProviding* profileProvider_;
    MonitorProfileMatcher profileMatcher_;
};

} // namespace virelo
