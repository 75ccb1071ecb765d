#pragma once

#include "Virelo/data/DisplaySnapshotProviding.h"
#include "Virelo/platform/Screens.h"

#include <cstdint>
#include <string>

namespace virelo {

// Reads the snapshot from the platform's screens. Holds no state besides the screens it reads,
// which must outlive it.
class DisplaySnapshotProvider final : public DisplaySnapshotProviding {
  public:
    explicit DisplaySnapshotProvider(const Screens& screens) : screens_(&screens) {}

    // Values the platform cannot have meant are replaced by defined ones: a non-finite screen frame
    // takes no part in the union and is placed at (0, 0, 1, 1); a non-finite visible frame becomes
    // the all-zero frame; a non-finite scale factor gives bucket 1 and a huge one is clamped.
    DisplaySnapshotCollection currentSnapshot() const override;

    // "vendor-model-serial" in decimal; never fails ("0-0-0" when the hardware tells nothing).
    std::string stableIdentifier(std::uint32_t displayNumber) const;

    // The backing scale factor rounded half away from zero, as a finite integer.
    static std::int64_t scaleBucket(double backingScaleFactor);

  private:
    const Screens* screens_;
};

} // namespace virelo
