#pragma once

#include "Virelo/foundation/Rect.h"
#include "Virelo/platform/x11/X11Connection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace virelo {

// Widths of the four edges of a frame: the decorations a window manager announces in
// _NET_FRAME_EXTENTS, or the invisible margins (shadows) a client-side-decorated window announces
// in _GTK_FRAME_EXTENTS.
struct FrameExtents {
    double left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

// One top-level client window as its properties and geometry describe it.
struct ClientWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    bool exists = false; // false when the window vanished before it could be read
    bool viewable = false;
    std::optional<std::int32_t> pid;      // _NET_WM_PID, else the process of the client that made it
    std::optional<std::string> title;     // _NET_WM_NAME, else WM_NAME; UTF-8, cut by text::cutTitle
    std::string wmClassInstance, wmClass; // the two halves of WM_CLASS
    std::optional<std::string> gtkApplicationId, kdeDesktopFile;
    std::vector<xcb_atom_t> types, states;
    bool transient = false;                 // WM_TRANSIENT_FOR is set
    Rect client;                            // the client area in root coordinates (geometry field)
    FrameExtents extents;                   // always read
    FrameExtents margins;                   // _GTK_FRAME_EXTENTS, always read
    std::vector<std::uint32_t> normalHints; // WM_NORMAL_HINTS as it stands, always read

    // The frame as the user sees the window: with the decorations, without the invisible margins.
    Rect outerFrame() const {
        double left = extents.left - margins.left, right = extents.right - margins.right;
        double top = extents.top - margins.top, bottom = extents.bottom - margins.bottom;
        return {client.x - left, client.y - top, client.width + left + right, client.height + top + bottom};
    }
    bool hasType(xcb_atom_t type) const;
    bool hasState(xcb_atom_t state) const;
};

// What to read of each window; identity is always read (pid, WM_CLASS, types, states).
struct ClientWindowFields {
    bool title = false;
    bool geometry = false;
    bool applicationIds = false;

    bool covers(const ClientWindowFields& wanted) const {
        return (title || !wanted.title) && (geometry || !wanted.geometry) &&
               (applicationIds || !wanted.applicationIds);
    }
};

// What the layer knows of the client windows, read in pipelined batches. A window's properties and
// process are kept for as long as it lives: its own events keep them true, a destroyed window is
// gone at once and a changed property is read again; so is its size, which only its own configure
// events change. Whether it is viewable and where it stands depend on its frame as well, which tells
// the window nothing when it is moved or unmapped: they are kept for one burst of calls (until the
// event loop next runs, and at most 100 ms unless a caller holds the burst). The next burst takes
// them from the chain of windows from the window up to the root, whose own structure events keep it
// true, once a round trip of that burst has brought the events made before it; a window whose chain
// is not known is read again. Within a burst a window manager's configure event (ICCCM's synthetic
// one, in root coordinates) is the window's new geometry; a real one has its size read again. A
// caller that needs what the server has this instant forgets the window first.
//
// One for each connection, owned beside it by whoever owns the connection and handed to every
// reader; connection must outlive it. Every window read, and every window above one, has
// clientWindowEvents selected on it: who selects events on one of them on the same connection
// selects these as well.
class X11ClientWindows {
    struct State;

public:
    explicit X11ClientWindows(X11Connection& connection);
    ~X11ClientWindows();
    X11ClientWindows(const X11ClientWindows&) = delete;
    X11ClientWindows& operator=(const X11ClientWindows&) = delete;

    // The top-level client windows front to back: _NET_CLIENT_LIST_STACKING of the window manager,
    // or without one the mapped children of the root.
    std::vector<xcb_window_t> ids();
    // Every client window that still exists, front to back.
    std::vector<ClientWindow> all(ClientWindowFields fields);
    // One window, whether or not it is a client window; exists is false when it is gone.
    ClientWindow one(xcb_window_t window, ClientWindowFields fields);
    // These windows in this order, what is not known of them read in one batch; gone ones have
    // exists false.
    std::vector<ClientWindow> these(const std::vector<xcb_window_t>& windows, ClientWindowFields fields);

    // The same without copies, for the many reads of a restore. What they answer is valid until the
    // next call of this class, or of any that reads events off the connection.
    const std::vector<const ClientWindow*>& view(const std::vector<xcb_window_t>& windows,
                                                 ClientWindowFields fields);
    const std::vector<const ClientWindow*>& viewAll(ClientWindowFields fields);
    const ClientWindow& viewOne(xcb_window_t window, ClientWindowFields fields);
    // The client windows of one process front to back; only they are read for the extra fields.
    const std::vector<const ClientWindow*>& ofProcess(std::int32_t pid, ClientWindowFields fields);
    // The frontmost client window of one process, without reading the others for the fields; null
    // when it has none.
    const ClientWindow* frontmostOfProcess(std::int32_t pid, ClientWindowFields fields);
    // One call of the layer that reads several times: what has arrived on the socket is read at its
    // first read only, where a read each would cost more than the reads themselves. Calls nest.
    class Call {
    public:
        explicit Call(X11ClientWindows& windows);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        State* state_;
    };

    // Keeps the current burst past its 100 ms, until the event loop next runs: for a run of calls
    // that belong together (a restore) and must not pay a round trip per window once it is long.
    void holdBurst();
    // Requests sent in the same round trip as every read of the list of windows, by whoever reads
    // next what they answer, with the burst they are sent in; an empty function sends none.
    void alongsideList(std::function<void(std::uint64_t burst)> send);
    // A property of the root window. Those that name the window manager are kept until it changes
    // them; the others for the burst.
    PropertyValue rootProperty(std::string_view name);
    // A property of a window that no read of a client window covers (the window manager's check
    // window, a dock's struts), kept until the window's own events tell of a change; empty where
    // the window lacks it, and once the window is gone.
    PropertyValue windowProperty(xcb_window_t window, std::string_view name);
    // The same for several, those not known read in one batch; in the order asked.
    std::vector<PropertyValue>
    windowProperties(const std::vector<std::pair<xcb_window_t, std::string_view>>& wanted);
    // Counts the changes to what rootProperty and windowProperty keep: while it stands still, they
    // answer as they did.
    std::uint64_t keptPropertyChanges();
    // Identifies the current burst; other parts keep what they read for as long as it lasts.
    std::uint64_t currentBurst();
    // Drops what is known of the window, after a request of ours that changes it.
    void forget(xcb_window_t window);
    // Drops only its geometry, after a move of ours.
    void forgetGeometry(xcb_window_t window);

private:
    void begin();
    std::vector<ClientWindow> read(const std::vector<xcb_window_t>& windows, ClientWindowFields fields);
    // Reads again whether known windows are viewable and, with geometry, where they stand.
    void refresh(const std::vector<xcb_window_t>& windows, bool geometry);
    // Reads the windows above those whose chain is read, level by level up to the root; adds those
    // read to chained.
    void readChains(std::vector<xcb_window_t> windows, std::vector<xcb_window_t>& chained);
    // From here on every event of these windows is news.
    void settle(const std::vector<xcb_window_t>& windows);
    // The fields to read the window for in full, absent when what is kept covers them; stale tells
    // that its place must be read again.
    std::optional<ClientWindowFields> lacking(xcb_window_t window, ClientWindowFields fields,
                                              bool& stale) const;
    // What ids() answers, without a copy; valid until an event changes the order, which the reads
    // of a batch may bring.
    const std::vector<xcb_window_t>& order();
    // The known client windows of the process, front to back.
    std::vector<xcb_window_t> ownedBy(std::int32_t pid, bool frontmostOnly, ClientWindowFields fields);

    X11Connection& connection_;
    std::unique_ptr<State> state_;
};

// The events the client windows keep their knowledge true by.
constexpr std::uint32_t clientWindowEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;

// The atoms all readers use, interned in one round trip.
void internWindowAtoms(const X11Connection& connection);

} // namespace virelo
