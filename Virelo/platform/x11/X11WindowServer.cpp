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
    std::uint64_t burst = clientWindows_.currentBurst();
    xcb_atom_t hidden = x.atom("_NET_WM_STATE_HIDDEN"), desktop = x.atom("_NET_WM_WINDOW_TYPE_DESKTOP"),
               dock = x.atom("_NET_WM_WINDOW_TYPE_DOCK");
    const auto& windows = clientWindows_.viewAll({.title = true, .geometry = true, .applicationIds = true});
    x.scheduleDispatch();

    std::vector<WindowDescription> descriptions;
    descriptions.reserve(windows.size());
    for (const ClientWindow* each : windows) {
        const ClientWindow& window = *each;
        if (!window.viewable || window.hasState(hidden) || window.hasType(desktop) || window.hasType(dock))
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
