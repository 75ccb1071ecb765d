#pragma once

#include "Virelo/platform/Screens.h"

#include <map>
#include <vector>

namespace virelo {

// One scriptable in-memory desktop implementing every platform interface, for tests.
class SimulatedDesktop final : public Screens {
public:
    struct Screen {
        ScreenDescription description;
        DisplayHardware hardware; // used when description.displayNumber is present
    };

    // Screens
    std::vector<ScreenDescription> screens() const override;
    DisplayHardware displayHardware(std::uint32_t displayNumber) const override;

    // Scripting
    void setScreens(std::vector<Screen> screens);
    void addScreen(Screen screen);
    void removeScreen(std::uint32_t displayNumber);

private:
    std::vector<Screen> screens_;
};

} // namespace virelo
