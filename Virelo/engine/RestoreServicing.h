#pragma once

#include "Virelo/data/SavedLayout.h"
#include "Virelo/engine/RestoreResult.h"

namespace virelo {

// Runs one restore of one saved layout, so its callers can be given a scripted one.
class RestoreServicing {
public:
    virtual ~RestoreServicing() = default;
    // Synchronous and never throws: every failure ends up in the result's counts and error lines.
    virtual RestoreResult restore(const SavedLayout& layout) = 0;
};

} // namespace virelo
