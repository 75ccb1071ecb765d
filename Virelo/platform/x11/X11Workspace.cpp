#include "Virelo/platform/x11/X11Workspace.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"

#include <algorithm>
#include <filesystem>

namespace virelo {

std::optional<RunningApplication> X11Workspace::runningApplication(std::int32_t processIdentifier) const {
    if (processIdentifier == self_.processIdentifier)
        return self_;
    if (!connection_.isAlive())
        return std::nullopt;
    // Front to back, so the identity comes from the application's frontmost window.
    for (const auto& window : connection_.clientWindows().all({.applicationIds = true})) {
        if (window.pid != processIdentifier)
            continue;
        auto identity = applications_.identify(window);
        return RunningApplication{processIdentifier, identity.identifier, identity.name};
    }
    return std::nullopt;
}

std::vector<RunningApplication> X11Workspace::runningApplications() const {
    std::vector<RunningApplication> out{self_};
    if (!connection_.isAlive())
        return out;
    for (const auto& window : connection_.clientWindows().all({.applicationIds = true})) {
        if (!window.pid || std::any_of(out.begin(), out.end(), [&](const RunningApplication& app) {
                return app.processIdentifier == *window.pid;
            }))
            continue;
        auto identity = applications_.identify(window);
        out.push_back(RunningApplication{*window.pid, identity.identifier, identity.name});
    }
    return out;
}

std::string X11Workspace::bundlePath() const {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace virelo
