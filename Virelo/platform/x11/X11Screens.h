#pragma once

#include "Virelo/foundation/Published.h"
#include "Virelo/platform/Screens.h"

#include <map>
#include <memory>
#include <string_view>

namespace virelo {

class X11ClientWindows;
class X11Connection;

// Screens of the X server: its RandR monitors in root coordinates, the primary monitor first.
// Without RandR 1.5 the whole root window is one screen without a display number.
class X11Screens final : public Screens {
public:
    // Both must outlive the screens.
    X11Screens(const X11Connection& connection, X11ClientWindows& clientWindows);
    ~X11Screens() override;
    X11Screens(const X11Screens&) = delete;
    X11Screens& operator=(const X11Screens&) = delete;

    std::vector<ScreenDescription> screens() const override;
    // displayNumber is a RandR output id.
    DisplayHardware displayHardware(std::uint32_t displayNumber) const override;

private:
    struct Requests;
    // All in two round trips, in the order given.
    std::vector<DisplayHardware> readHardware(const std::vector<std::uint32_t>& displayNumbers) const;

    const X11Connection& connection_;
    X11ClientWindows& clientWindows_;
    // The hardware of the outputs asked for, until a RandR event (an output, a CRTC or an EDID
    // changed) empties it. The display numbers the last screens() of the burst answered are read
    // together with the first asked.
    struct Known {
        std::uint64_t burst = 0;
        std::map<std::uint32_t, DisplayHardware> hardware;
        std::vector<std::uint32_t> listed;
        // The requests of screens() sent ahead with the list of windows, until a change of the root
        // or the outputs makes their answers old.
        std::shared_ptr<Requests> ahead; // shared: the type is complete only where it is made
    };
    std::shared_ptr<Known> known_ = std::make_shared<Known>();
    Subscription randrEvents_;
};

// The scale from the Xft.dpi entry of the X resources (RESOURCE_MANAGER text): dpi / 96, or 1 when
// the entry is missing or holds no plausible dpi.
double scaleFromResources(std::string_view resources);

} // namespace virelo
