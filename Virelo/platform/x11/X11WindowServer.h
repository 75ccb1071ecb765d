#pragma once

#include "Virelo/platform/WindowServer.h"
#include "Virelo/platform/x11/X11Applications.h"

namespace virelo {

class X11ClientWindows;
class X11Connection;

// The window list of the X server: the client windows of the window manager, front to back, that
// are viewable and not hidden; desktop and dock windows are left out. The desktop number plays no
// part: a window manager unmaps the windows of desktops it does not show, and one that shows a
// desktop on each monitor keeps all of those mapped.
// Numbers are X window ids, bounds the outer frames with decorations, owner names the
// applications' names (see X11Applications).
class X11WindowServer final : public WindowServer {
public:
    X11WindowServer(const X11Connection& connection, X11ClientWindows& clientWindows,
                    const X11Applications& applications)
        : connection_(connection), clientWindows_(clientWindows), applications_(applications) {}

    std::vector<WindowDescription> onScreenWindows() const override;

private:
    const X11Connection& connection_;
    X11ClientWindows& clientWindows_;
    const X11Applications& applications_;
};

} // namespace virelo
