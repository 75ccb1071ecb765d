#include "Virelo/platform/x11/X11WindowServer.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"

namespace virelo {

std::vector<WindowDescription> X11WindowServer::onScreenWindows() const {
    const X11Connection& x = connection_;
    if (!x.isAlive())
        return {};
    auto windows = x.clientWindows().all({.title = true, .geometry = true, .applicationIds = true});
    auto desktop = x.clientWindows().rootProperty("_NET_CURRENT_DESKTOP").cardinals();
    x.scheduleDispatch();

    std::vector<WindowDescription> descriptions;
    for (const auto& window : windows) {
        if (!window.viewable || window.hasState(x.atom("_NET_WM_STATE_HIDDEN")) ||
            window.hasType(x.atom("_NET_WM_WINDOW_TYPE_DESKTOP")) ||
            window.hasType(x.atom("_NET_WM_WINDOW_TYPE_DOCK")))
            continue;
        if (window.desktop && *window.desktop != 0xFFFFFFFF && !desktop.empty() &&
            *window.desktop != desktop[0])
            continue;
        WindowDescription description;
        description.number = static_cast<std::int64_t>(window.id);
        description.ownerName = applications_.identify(window).name;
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
