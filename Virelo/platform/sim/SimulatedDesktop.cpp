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

void SimulatedDesktop::addApplication(SimulatedApplication application) {
    applications_.push_back(std::move(application));
}

SimulatedApplication* SimulatedDesktop::application(std::int32_t pid) {
    for (auto& app : applications_)
        if (app.pid == pid)
            return &app;
    return nullptr;
}

void SimulatedDesktop::addWindow(SimulatedWindow window) {
    windows_.push_back(std::move(window));
}

SimulatedWindow* SimulatedDesktop::window(std::int64_t number) {
    for (auto& w : windows_)
        if (w.number == number)
            return &w;
    return nullptr;
}

void SimulatedDesktop::removeWindow(std::int64_t number) {
    std::erase_if(windows_, [&](const SimulatedWindow& w) { return w.number == number; });
}

} // namespace virelo
