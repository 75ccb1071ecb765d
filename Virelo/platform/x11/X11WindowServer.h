#pragma once

#include "Virelo/platform/WindowServer.h"
#include "Virelo/platform/x11/X11Applications.h"

namespace virelo {

class X11Connection;

// The window list of the X server: the client windows of the window manager, front to back, that
// are mapped, not hidden and on the current desktop; desktop and dock windows are left out.
// Numbers are X window ids, bounds the outer frames with decorations, owner names the
// applications' names (see X11Applications).
class X11WindowServer final : public WindowServer {
public:
    X11WindowServer(const X11Connection& connection, const X11Applications& applications)
        : connection_(connection), applications_(applications) {}

    std::vector<WindowDescription> onScreenWindows() const override;

private:
    const X11Connection& connection_;
    const X11Applications& applications_;
};

} // namespace virelo
