#pragma once

#include "Virelo/data/DisplaySnapshot.h"

namespace virelo {

// A source of display snapshots, so that every user can be given a scripted one.
class DisplaySnapshotProviding {
  public:
    virtual ~DisplaySnapshotProviding() = default;
    // A fresh snapshot on every call; nothing is cached.
    virtual DisplaySnapshotCollection currentSnapshot() const = 0;
};

} // namespace virelo
