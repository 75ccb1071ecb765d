#pragma once

#include "Virelo/platform/Screens.h"

#include <string_view>

namespace virelo {

class X11Connection;

// Screens of the X server: its RandR monitors in root coordinates, the primary monitor first.
// Without RandR 1.5 the whole root window is one screen without a display number.
class X11Screens final : public Screens {
public:
    explicit X11Screens(const X11Connection& connection) : connection_(connection) {}

    std::vector<ScreenDescription> screens() const override;
    // displayNumber is a RandR output id.
    DisplayHardware displayHardware(std::uint32_t displayNumber) const override;

private:
    const X11Connection& connection_;
};

// The scale from the Xft.dpi entry of the X resources (RESOURCE_MANAGER text): dpi / 96, or 1 when
// the entry is missing or holds no plausible dpi.
double scaleFromResources(std::string_view resources);

} // namespace virelo
