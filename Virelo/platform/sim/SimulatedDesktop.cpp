#include "Virelo/platform/sim/SimulatedDesktop.h"

#include <algorithm>

namespace virelo {

std::vector<ScreenDescription> SimulatedDesktop::screens() const {
    std::vector<ScreenDescription> out;
    out.reserve(screens_.size());
    for (const auto& screen : screens_)
        out.push_back(screen.description);
    return out;
}

DisplayHardware SimulatedDesktop::displayHardware(std::uint32_t displayNumber) const {
    for (const auto& screen : screens_)
        if (screen.description.displayNumber == displayNumber)
            return screen.hardware;
    return {};
}

void SimulatedDesktop::setScreens(std::vector<Screen> screens) {
    screens_ = std::move(screens);
}

void SimulatedDesktop::addScreen(Screen screen) {
    screens_.push_back(std::move(screen));
}

void SimulatedDesktop::removeScreen(std::uint32_t displayNumber) {
    std::erase_if(screens_, [&](const Screen& s) { return s.description.displayNumber == displayNumber; });
}

} // namespace virelo
