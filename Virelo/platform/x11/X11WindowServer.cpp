#include "Virelo/platform/x11/X11WindowServer.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"

namespace virelo {

std::vector<WindowDescription> X11WindowServer::onScreenWindows() const {
    const X11Connection& x = connection_;
    if (!x.isAlive())
        return {};
    X11ClientWindows::Call call(clientWindows_);
    // A restore goes on to read these windows one by one: what is read here serves it to the end.
    clientWindows_.holdBurst();
    auto windows = clientWindows_.all({.title = true, .geometry = true, .applicationIds = true});
    x.scheduleDispatch();

    std::uint64_t burst = clientWindows_.currentBurst();
    std::vector<WindowDescription> descriptions;
    for (const auto& window : windows) {
        if (!window.viewable || window.hasState(x.atom("_NET_WM_STATE_HIDDEN")) ||
            window.hasType(x.atom("_NET_WM_WINDOW_TYPE_DESKTOP")) ||
            window.hasType(x.atom("_NET_WM_WINDOW_TYPE_DOCK")))
            continue;
        WindowDescription description;
        description.number = static_cast<std::int64_t>(window.id);
        auto identity = applications_.identify(window, burst);
        description.ownerName = identity.name;
        description.ownerBundleIdentifier = identity.identifier;
        Rect frame = window.outerFrame();
        description.bounds = WindowServerBounds{frame.x, frame.y, frame.width, frame.height};
        description.name = window.title;
        description.isOnScreen = true;
        if (window.pid)
            description.ownerPID = *window.pid;
        descriptions.push_back(std::move(description));
    }
    return descriptions;
}

} // namespace virelo
