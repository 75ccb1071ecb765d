#pragma once

#include "Virelo/platform/Screens.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// A running application of the simulated desktop.
struct SimulatedApplication {
    std::int32_t pid = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    bool terminated = false;
};

// A top-level window of the simulated desktop; the one model behind the window list and the
// Accessibility elements, so a move through one is seen by the other.
struct SimulatedWindow {
    std::int64_t number = 0; // window number, unique on the desktop
    std::int32_t pid = 0;    // owning application
    std::string ownerName;   // the owner name the window server reports
    std::string title;
    Rect frame;              // outer frame in root coordinates
    bool onScreen = true;
    std::string role = "AXWindow";
    std::string subrole = "AXStandardWindow";
};

// One scriptable in-memory desktop implementing every platform interface, for tests.
// Windows are kept front to back: the first window is the frontmost.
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

    void addApplication(SimulatedApplication application);
    SimulatedApplication* application(std::int32_t pid);
    // Adds the window behind all others.
    void addWindow(SimulatedWindow window);
    SimulatedWindow* window(std::int64_t number);
    void removeWindow(std::int64_t number);
    const std::vector<SimulatedWindow>& windows() const { return windows_; }
    const std::vector<SimulatedApplication>& applications() const { return applications_; }

private:
    std::vector<Screen> screens_;
    std::vector<SimulatedApplication> applications_;
    std::vector<SimulatedWindow> windows_;
};

} // namespace virelo
