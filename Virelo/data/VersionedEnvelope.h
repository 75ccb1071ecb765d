#pragma once

#include "Virelo/foundation/Date.h"

#include <cstdint>

namespace virelo {

// The top-level object of every data file: {"payload": ..., "schemaVersion": 1, "updatedAt": "..."}.
template <typename Payload> struct VersionedEnvelope {
    std::int64_t schemaVersion = 0;
    Date updatedAt; // when the file was written; readers do not use it
    Payload payload;

    bool operator==(const VersionedEnvelope&) const = default;
};

} // namespace virelo
