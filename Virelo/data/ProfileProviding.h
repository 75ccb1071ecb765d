#pragma once

#include "Virelo/data/MonitorProfile.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/foundation/Uuid.h"

#include <optional>
#include <vector>

namespace virelo {

// Read access to the saved profiles and layouts, so the engine can be given any set of them.
class ProfileProviding {
public:
    virtual ~ProfileProviding() = default;
    // Every saved profile; throws when they cannot be read.
    virtual std::vector<MonitorProfile> loadProfiles() const = 0;
    // The layouts whose profile identifier is forProfileID; throws when they cannot be read.
    virtual std::vector<SavedLayout> layouts(const Uuid& forProfileID) const = 0;
    // The layout to use as the profile's default, if any; reads nothing and never throws.
    virtual std::optional<Uuid> resolvedDefaultLayoutID(const MonitorProfile& profile) const = 0;
};

} // namespace virelo
