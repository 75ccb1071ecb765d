#include "Virelo/platform/x11/X11Workspace.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"

namespace virelo {

std::optional<RunningApplication> X11Workspace::runningApplication(std::int32_t processIdentifier) const {
    if (processIdentifier == self_.processIdentifier)
        return self_;
    if (!connection_.isAlive())
        return std::nullopt;
    // Front to back, so the identity comes from the application's frontmost window.
    for (const auto& window : readClientWindows(connection_, {.applicationIds = true})) {
        if (window.pid != processIdentifier)
            continue;
        auto identity = applications_.identify(window);
        return RunningApplication{processIdentifier, identity.identifier, identity.name};
    }
    return std::nullopt;
}

} // namespace virelo
