#pragma once

#include "Virelo/foundation/EventLoop.h"
#include "Virelo/platform/Accessibility.h"
#include "Virelo/platform/KeyEventMonitors.h"
#include "Virelo/platform/KeyPositions.h"
#include "Virelo/platform/NotificationCenter.h"
#include "Virelo/platform/Screens.h"
#include "Virelo/platform/WindowServer.h"
#include "Virelo/platform/Workspace.h"

#include <functional>
#include <memory>

namespace virelo {

class X11Connection;

// Every X11 implementation of the platform interfaces, over one connection to the server of
// displayName ($DISPLAY when null). The composition root creates one; without a server the
// connection is dead and every interface answers its failure values. loop must outlive it.
class X11Platform {
public:
    // self: how this process describes itself as a running application. interrupted, when given,
    // tells that the program is asked to end, so that no wait outlasts it.
    X11Platform(EventLoop& loop, RunningApplication self, const char* displayName = nullptr,
                std::function<bool()> interrupted = {});
    ~X11Platform();
    X11Platform(const X11Platform&) = delete;
    X11Platform& operator=(const X11Platform&) = delete;

    bool isConnected() const;
    X11Connection& connection();
    Screens& screens();
    WindowServer& windowServer();
    Workspace& workspace();
    Accessibility& accessibility();
    // System-wide monitors only; application-wide ones belong to the toolkit.
    KeyEventMonitors& keyEventMonitors();
    // The server's keymap, through which the toolkit's key presses are translated too.
    KeyPositions& keyPositions();
    // Screen-parameter changes only.
    NotificationCenter& notificationCenter();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace virelo
