#pragma once

#include "Virelo/foundation/Date.h"
#include "Virelo/foundation/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// The identity of a display setup.
struct DisplayFingerprint {
    std::vector<std::string> stableDisplayIDs; // sorted; displays without a stable identifier add nothing
    std::string arrangementSignature;          // sorted fallback identifiers joined by "|"
    std::int64_t displayCount = 0;

    bool operator==(const DisplayFingerprint&) const = default;
};

// A user-confirmed link from an arrangement signature to the profile that holds it.
struct FuzzyProfileAssociation {
    Uuid id;
    std::string confirmedDisplaySignature;
    Uuid profileID;
    std::string explanation;
    Date confirmedAt;

    bool operator==(const FuzzyProfileAssociation&) const = default;
};

// One saved display setup.
struct MonitorProfile {
    Uuid id;
    std::string name;
    DisplayFingerprint displayFingerprint;
    std::vector<FuzzyProfileAssociation> learnedAssociations; // oldest first
    std::vector<Uuid> layoutIDs;                              // in the order the layouts were added
    std::optional<Uuid> defaultLayoutID;
    Date createdAt;
    Date updatedAt;

    bool operator==(const MonitorProfile&) const = default;
};

} // namespace virelo
