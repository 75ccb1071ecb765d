#include "Virelo/platform/x11/X11Workspace.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"

#include <algorithm>

namespace virelo {

std::optional<RunningApplication> X11Workspace::runningApplication(std::int32_t processIdentifier) const {
    if (processIdentifier == self_.processIdentifier)
        return self_;
    if (!connection_.isAlive())
        return std::nullopt;
    X11ClientWindows::Call call(clientWindows_);
    // The identity comes from the application's frontmost window.
    std::uint64_t burst = clientWindows_.currentBurst();
    const ClientWindow* window =
        clientWindows_.frontmostOfProcess(processIdentifier, {.applicationIds = true});
    if (!window)
        return std::nullopt;
    auto identity = applications_.identify(*window, burst);
    return RunningApplication{processIdentifier, identity.identifier, identity.name};
}

std::vector<RunningApplication> X11Workspace::runningApplications() const {
    std::vector<RunningApplication> out{self_};
    if (!connection_.isAlive())
        return out;
    X11ClientWindows::Call call(clientWindows_);
    std::uint64_t burst = clientWindows_.currentBurst();
    for (const ClientWindow* window : clientWindows_.viewAll({.applicationIds = true})) {
        if (!window->pid || *window->pid == self_.processIdentifier)
            continue;
        auto identity = applications_.identify(*window, burst);
        RunningApplication application{*window->pid, identity.identifier, identity.name};
        if (std::find(out.begin(), out.end(), application) == out.end())
            out.push_back(std::move(application));
    }
    return out;
}

std::optional<RunningApplication> X11Workspace::applicationShowing(std::int32_t processIdentifier,
                                                                   std::int64_t windowNumber) const {
    if (processIdentifier == self_.processIdentifier || !connection_.isAlive() || windowNumber <= 0 ||
        windowNumber > 0xFFFFFFFF)
        return runningApplication(processIdentifier);
    X11ClientWindows::Call call(clientWindows_);
    std::uint64_t burst = clientWindows_.currentBurst();
    const ClientWindow& window =
        clientWindows_.viewOne(static_cast<xcb_window_t>(windowNumber), {.applicationIds = true});
    if (!window.exists || window.pid != processIdentifier)
        return runningApplication(processIdentifier);
    auto identity = applications_.identify(window, burst);
    return RunningApplication{processIdentifier, identity.identifier, identity.name};
}

} // namespace virelo
