#pragma once

#include "Virelo/foundation/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace virelo {

// One screen as the system reports it, in root-window coordinates.
struct ScreenDescription {
    Rect frame;
    Rect visibleFrame; // the frame less docks and panels
    double backingScaleFactor = 1.0;
    std::optional<std::uint32_t> displayNumber; // absent when the screen has no hardware display behind it
    bool operator==(const ScreenDescription&) const = default;
};

// What the hardware tells about one display number; zeros where it tells nothing.
struct DisplayHardware {
    std::uint32_t vendorNumber = 0;
    std::uint32_t modelNumber = 0;
    std::uint32_t serialNumber = 0;
    std::uint64_t pixelsWide = 0;
    std::uint64_t pixelsHigh = 0;
    bool isBuiltin = false;

    bool operator==(const DisplayHardware&) const = default;
};

class Screens {
public:
    virtual ~Screens() = default;
    // The screens in system order (the first is the main screen); empty when none can be read.
    virtual std::vector<ScreenDescription> screens() const = 0;
    // Never fails: an unknown display number gives all zeros.
    virtual DisplayHardware displayHardware(std::uint32_t displayNumber) const = 0;
};

} // namespace virelo
