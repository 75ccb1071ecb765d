#pragma once

#include "Virelo/foundation/Rect.h"
#include "Virelo/platform/x11/X11Connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// Decoration sizes the window manager announces in _NET_FRAME_EXTENTS.
struct FrameExtents {
    double left = 0, right = 0, top = 0, bottom = 0;
};

// One top-level client window as its properties and geometry describe it.
struct ClientWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    bool exists = false; // false when the window vanished before it could be read
    bool viewable = false;
    std::optional<std::int32_t> pid;      // _NET_WM_PID
    std::optional<std::string> title;     // _NET_WM_NAME, else WM_NAME; UTF-8
    std::string wmClassInstance, wmClass; // the two halves of WM_CLASS
    std::optional<std::string> gtkApplicationId, kdeDesktopFile;
    std::vector<xcb_atom_t> types, states;
    std::optional<std::uint32_t> desktop; // _NET_WM_DESKTOP; 0xFFFFFFFF on all desktops
    bool transient = false;               // WM_TRANSIENT_FOR is set
    Rect client;                          // the client area in root coordinates
    FrameExtents extents;

    // The frame with decorations, as the user sees the window.
    Rect outerFrame() const {
        return {client.x - extents.left, client.y - extents.top, client.width + extents.left + extents.right,
                client.height + extents.top + extents.bottom};
    }
    bool hasType(xcb_atom_t type) const;
    bool hasState(xcb_atom_t state) const;
};

// What to read of each window; identity is always read (pid, WM_CLASS, types).
struct ClientWindowFields {
    bool title = false;
    bool geometry = false;
    bool applicationIds = false;
};

// Reads the top-level client windows front to back: _NET_CLIENT_LIST_STACKING of the window
// manager, or without one the mapped children of the root. All requests of a call are pipelined.
std::vector<ClientWindow> readClientWindows(const X11Connection& connection, ClientWindowFields fields);
// One window, whether or not it is a client window.
ClientWindow readClientWindow(const X11Connection& connection, xcb_window_t window,
                              ClientWindowFields fields);

// The client windows in front to back order, without reading them.
std::vector<xcb_window_t> clientWindowIds(const X11Connection& connection);

// The atoms all readers use, interned in one round trip.
void internWindowAtoms(const X11Connection& connection);

} // namespace virelo
