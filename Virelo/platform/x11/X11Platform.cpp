#include "Virelo/platform/x11/X11Platform.h"

#include "Virelo/platform/x11/X11Accessibility.h"
#include "Virelo/platform/x11/X11Applications.h"
#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "Virelo/platform/x11/X11KeyEventMonitors.h"
#include "Virelo/platform/x11/X11Keymap.h"
#include "Virelo/platform/x11/X11NotificationCenter.h"
#include "Virelo/platform/x11/X11Screens.h"
#include "Virelo/platform/x11/X11WindowServer.h"
#include "Virelo/platform/x11/X11Workspace.h"

namespace virelo {

struct X11Platform::Parts {
    Parts(EventLoop& loop, RunningApplication self, const char* displayName,
          std::function<bool()> interrupted)
        : connection(loop, displayName), clientWindows(connection), screens(connection, clientWindows),
          windowServer(connection, clientWindows, applications),
          workspace(connection, clientWindows, applications, self),
          accessibility(connection, clientWindows, std::move(interrupted)), keymap(connection),
          keyEventMonitors(connection, clientWindows, keymap, self.processIdentifier),
          notificationCenter(connection) {}

    X11Connection connection;
    X11ClientWindows clientWindows;
    X11Applications applications;
    X11Screens screens;
    X11WindowServer windowServer;
    X11Workspace workspace;
    X11Accessibility accessibility;
    X11Keymap keymap;
    X11KeyEventMonitors keyEventMonitors;
    X11NotificationCenter notificationCenter;
};

X11Platform::X11Platform(EventLoop& loop, RunningApplication self, const char* displayName,
                         std::function<bool()> interrupted)
    : parts_(std::make_unique<Parts>(loop, std::move(self), displayName, std::move(interrupted))) {}

X11Platform::~X11Platform() = default;

bool X11Platform::isConnected() const {
    return parts_->connection.isAlive();
}
X11Connection& X11Platform::connection() {
    return parts_->connection;
}
Screens& X11Platform::screens() {
    return parts_->screens;
}
WindowServer& X11Platform::windowServer() {
    return parts_->windowServer;
}
Workspace& X11Platform::workspace() {
    return parts_->workspace;
}
Accessibility& X11Platform::accessibility() {
    return parts_->accessibility;
}
KeyEventMonitors& X11Platform::keyEventMonitors() {
    return parts_->keyEventMonitors;
}
KeyPositions& X11Platform::keyPositions() {
    return parts_->keymap;
}
NotificationCenter& X11Platform::notificationCenter() {
    return parts_->notificationCenter;
}

} // namespace virelo
