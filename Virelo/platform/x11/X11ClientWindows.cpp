#include "Virelo/platform/x11/X11ClientWindows.h"

#include "Virelo/foundation/Text.h"
#include "Virelo/platform/x11/X11Text.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <xcb/res.h>

namespace virelo {

namespace {

struct Requests {
    xcb_get_window_attributes_cookie_t attributes;
    std::optional<xcb_list_properties_cookie_t> names;
    PropertyRequest pid, wmClass, types, states, transient;
    PropertyRequest netName, wmName;
    PropertyRequest gtkId, kdeFile;
    PropertyRequest extents, margins, normalHints;
    xcb_get_geometry_cookie_t geometry{};
    xcb_translate_coordinates_cookie_t position{};
};

// What the window is, and with listNames which properties it has.
Requests send(const X11Connection& x, xcb_window_t w, ClientWindowFields fields, bool listNames) {
    Requests r{};
    r.attributes = xcb_get_window_attributes(x.get(), w);
    if (listNames)
        r.names = xcb_list_properties(x.get(), w);
    if (fields.geometry) {
        r.geometry = xcb_get_geometry(x.get(), w);
        r.position = xcb_translate_coordinates(x.get(), w, x.root(), 0, 0);
    }
    return r;
}

// The properties wanted; when their names were listed, only those the window has: each read costs a
// reply, and most windows lack most of them. One set after the list was read sends its event, which
// has the window read again.
void sendProperties(const X11Connection& x, xcb_window_t w, Requests& r, ClientWindowFields fields) {
    XcbReply<xcb_list_properties_reply_t> names;
    if (r.names && !(names = awaitReply(x.get(), xcb_list_properties_reply, *r.names)))
        return; // gone
    const xcb_atom_t* atoms = names ? xcb_list_properties_atoms(names.get()) : nullptr;
    const xcb_atom_t* end = names ? atoms + xcb_list_properties_atoms_length(names.get()) : nullptr;
    auto read = [&](PropertyRequest& request, xcb_atom_t property, xcb_atom_t type, std::uint32_t longs) {
        if (!names || std::find(atoms, end, property) != end)
            request = PropertyRequest(x, w, property, type, longs);
    };
    read(r.pid, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    read(r.wmClass, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 1024);
    read(r.types, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 64);
    read(r.states, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 64);
    read(r.transient, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
    if (fields.title) {
        // No more than the title keeps, and a character's worth beyond, so that a sequence cut by the
        // read falls past the cut.
        constexpr std::uint32_t titleLongs = text::titleByteLimit / 4 + 1;
        read(r.netName, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"), titleLongs);
        read(r.wmName, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, titleLongs);
    }
    if (fields.applicationIds) {
        read(r.gtkId, x.atom("_GTK_APPLICATION_ID"), x.atom("UTF8_STRING"), 256);
        read(r.kdeFile, x.atom("_KDE_NET_WM_DESKTOP_FILE"), x.atom("UTF8_STRING"), 256);
    }
    read(r.extents, x.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    read(r.margins, x.atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    read(r.normalHints, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18);
}

// The process of the local client that created the window; absent for a remote client.
std::optional<std::int32_t> clientPid(const X11Connection& x, xcb_res_query_client_ids_cookie_t cookie) {
    auto reply = awaitReply(x.get(), xcb_res_query_client_ids_reply, cookie);
    if (!reply)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
            xcb_res_client_id_value_value_length(it.data) < 1)
            continue;
        std::uint32_t pid = *xcb_res_client_id_value_value(it.data);
        if (pid > 0 && pid <= 0x7FFFFFFF)
            return static_cast<std::int32_t>(pid);
    }
    return std::nullopt;
}

ClientWindowFields united(ClientWindowFields a, ClientWindowFields b) {
    return {a.title || b.title, a.geometry || b.geometry, a.applicationIds || b.applicationIds};
}

std::string withoutTrailingNuls(std::string text) {
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

std::vector<xcb_atom_t> atomsOf(const PropertyValue& value) {
    auto values = value.cardinals();
    return {values.begin(), values.end()};
}

// The client area in root coordinates, from its size and where its corner lies on the root.
Rect clientArea(const xcb_get_geometry_reply_t& size, const xcb_translate_coordinates_reply_t& position) {
    return {double(position.dst_x), double(position.dst_y), double(size.width), double(size.height)};
}

ClientWindow receive(const X11Connection& x, xcb_window_t w, Requests& r, ClientWindowFields fields) {
    ClientWindow window;
    window.id = w;
    auto attributes = awaitReply(x.get(), xcb_get_window_attributes_reply, r.attributes);
    window.exists = attributes != nullptr;
    window.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    if (auto pid = r.pid.get().cardinals(); !pid.empty() && pid[0] > 0 && pid[0] <= 0x7FFFFFFF)
        window.pid = static_cast<std::int32_t>(pid[0]);
    std::string wmClass = r.wmClass.get().text();
    auto nul = wmClass.find('\0');
    window.wmClassInstance = latin1ToUtf8(wmClass.substr(0, nul));
    if (nul != std::string::npos)
        window.wmClass = latin1ToUtf8(withoutTrailingNuls(wmClass.substr(nul + 1)));
    window.types = atomsOf(r.types.get());
    window.states = atomsOf(r.states.get());
    window.transient = !r.transient.get().cardinals().empty();
    if (fields.title) {
        auto netName = r.netName.get();
        auto wmName = r.wmName.get();
        std::optional<std::string> title;
        if (!netName.empty())
            title = repairedUtf8(withoutTrailingNuls(netName.text()));
        else if (!wmName.empty() && wmName.format == 8)
            title = wmName.type == x.atom("UTF8_STRING") ? repairedUtf8(withoutTrailingNuls(wmName.text()))
                                                         : latin1ToUtf8(withoutTrailingNuls(wmName.text()));
        if (title)
            window.title = std::string(text::cutTitle(*title));
    }
    if (fields.applicationIds) {
        if (auto id = withoutTrailingNuls(r.gtkId.get().text()); !id.empty())
            window.gtkApplicationId = repairedUtf8(id);
        if (auto file = withoutTrailingNuls(r.kdeFile.get().text()); !file.empty())
            window.kdeDesktopFile = repairedUtf8(file);
    }
    if (auto e = r.extents.get().cardinals(); e.size() >= 4)
        window.extents = {double(e[0]), double(e[1]), double(e[2]), double(e[3])};
    if (auto e = r.margins.get().cardinals(); e.size() >= 4)
        window.margins = {double(e[0]), double(e[1]), double(e[2]), double(e[3])};
    window.normalHints = r.normalHints.get().cardinals();
    if (fields.geometry) {
        auto geometry = awaitReply(x.get(), xcb_get_geometry_reply, r.geometry);
        auto position = awaitReply(x.get(), xcb_translate_coordinates_reply, r.position);
        if (geometry && position)
            window.client = clientArea(*geometry, *position);
        else
            window.exists = false;
    }
    return window;
}

ClientWindow goneWindow(xcb_window_t id) {
    ClientWindow window;
    window.id = id;
    return window;
}

} // namespace

bool ClientWindow::hasType(xcb_atom_t type) const {
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool ClientWindow::hasState(xcb_atom_t state) const {
    return std::find(states.begin(), states.end(), state) != states.end();
}

void internWindowAtoms(const X11Connection& x) {
    x.internAtoms({"_NET_CLIENT_LIST",
                   "_NET_CLIENT_LIST_STACKING",
                   "_NET_WM_PID",
                   "_NET_WM_NAME",
                   "UTF8_STRING",
                   "_NET_WM_WINDOW_TYPE",
                   "_NET_WM_STATE",
                   "_NET_FRAME_EXTENTS",
                   "_GTK_FRAME_EXTENTS",
                   "WM_NORMAL_HINTS",
                   "_GTK_APPLICATION_ID",
                   "_KDE_NET_WM_DESKTOP_FILE",
                   "_NET_CURRENT_DESKTOP",
                   "_NET_ACTIVE_WINDOW",
                   "_NET_WM_WINDOW_TYPE_DESKTOP",
                   "_NET_WM_WINDOW_TYPE_DOCK",
                   "_NET_WM_WINDOW_TYPE_NORMAL",
                   "_NET_WM_WINDOW_TYPE_DIALOG",
                   "_NET_WM_WINDOW_TYPE_UTILITY",
                   "_NET_WM_WINDOW_TYPE_TOOLBAR",
                   "_NET_WM_WINDOW_TYPE_MENU",
                   "_NET_WM_WINDOW_TYPE_SPLASH",
                   "_NET_WM_STATE_HIDDEN",
                   "_NET_WM_STATE_MAXIMIZED_VERT",
                   "_NET_WM_STATE_MAXIMIZED_HORZ",
                   "_NET_WM_STATE_FULLSCREEN",
                   "_NET_SUPPORTING_WM_CHECK",
                   "_NET_SUPPORTED",
                   "_NET_MOVERESIZE_WINDOW"});
}

struct X11ClientWindows::State {
    struct Entry {
        ClientWindow window;
        ClientWindowFields fields;
        std::uint32_t since; // sequence number of the request that last read it
        // Every event that comes from now on is news: the read it came with is over.
        bool propertiesSettled = false;
        bool placeSettled = false;
        // Whether it is viewable and where it stands were read in this burst. Nothing of the window's
        // own tells of them (its frame moved or unmapped), so another burst reads them again.
        bool current = true;
        // Its size, as last read. Only the window's own configure events tell of a change, so it
        // holds across bursts until one comes; sizeSince and sizeSettled are since and the settled
        // flags for the read of the size, which the place reads of later bursts leave out.
        bool sizeKept = false;
        double width = 0, height = 0;
        std::uint32_t sizeSince = 0;
        bool sizeSettled = false;
    };
    bool burst = false;
    bool held = false; // the burst lasts until the event loop runs, however long that takes
    std::chrono::steady_clock::time_point burstStart;
    std::chrono::steady_clock::time_point lastPump; // by begin()
    std::uint64_t generation = 0;
    std::map<xcb_window_t, Entry> windows;
    std::optional<std::vector<xcb_window_t>> ids;
    std::map<xcb_atom_t, PropertyValue> root;
    std::map<std::pair<xcb_window_t, xcb_atom_t>, PropertyValue> properties; // by windowProperty
    // A client window and the windows above it up to the root's child (its frame and what holds
    // that), as their own structure events keep them. Where a client window stands on the root and
    // whether it is shown follow from its chain, which a frame moved or unmapped keeps true as well:
    // a window whose whole chain is known is not read again for its place.
    struct Node {
        xcb_window_t parent = XCB_WINDOW_NONE;
        double x = 0, y = 0, border = 0; // the outer corner in the parent, and the border's width
        bool mapped = false;
        std::uint32_t since = 0; // as for an entry
        bool settled = false;
    };
    std::map<xcb_window_t, Node> nodes;
    bool synced = false; // a round trip of this burst has brought the events made before it
    std::function<void(std::uint64_t)> alongsideList;
    std::set<xcb_window_t> destroyed;
    std::set<xcb_window_t> selected; // windows whose events we hear; kept across bursts
    // The known windows of each process front to back, while no window or the order changes.
    std::map<std::int32_t, std::vector<xcb_window_t>> owners;
    std::uint64_t windowChanges = 0;
    std::uint64_t propertyChanges = 0;     // of root and properties
    std::optional<std::uint64_t> ownersAt; // windowChanges when owners was made
    std::vector<xcb_window_t> unkept;      // the order last read where none is kept
    // What view() last answered, and the windows it read or found gone that are kept nowhere else.
    std::vector<const ClientWindow*> viewed;
    std::map<xcb_window_t, ClientWindow> viewedFresh;
    std::deque<ClientWindow> viewedGone;
    int calls = 0; // Call scopes open
    bool pumpedInCall = false;
    bool rootSelected = false;
    std::set<xcb_atom_t> lastingRoot; // root properties kept across bursts
    // The atoms the events are told apart by, set with rootSelected.
    struct Atoms {
        xcb_atom_t name, gtkApplicationId, kdeDesktopFile, pid, type, state, frameExtents, gtkFrameExtents,
            clientListStacking, clientList, supportingWmCheck;
    } atoms{};
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    Subscription events;

    enum class Part { everything, title, applicationIds, place };

    // Events the server made before it read a window are in what it answered; later ones are news.
    static bool news(const Entry& entry, const xcb_generic_event_t& event, bool ofPlace) {
        return (ofPlace ? entry.placeSettled : entry.propertiesSettled) ||
               static_cast<std::int32_t>(event.full_sequence - entry.since) >= 0;
    }

    void changed(xcb_window_t window, const xcb_generic_event_t& event, Part part) {
        auto found = windows.find(window);
        if (found == windows.end() || !news(found->second, event, part == Part::place))
            return;
        switch (part) {
        case Part::everything:
        case Part::place:
            windows.erase(found);
            ++windowChanges;
            break;
        case Part::title:
            found->second.fields.title = false;
            break;
        case Part::applicationIds:
            found->second.fields.applicationIds = false;
            break;
        }
    }

    // Only the server's own events tell what became of a window: one sent by a client may say anything.
    Node* newsOf(xcb_window_t window, const xcb_generic_event_t& event) {
        if (event.response_type & 0x80)
            return nullptr;
        auto found = nodes.find(window);
        if (found == nodes.end() ||
            !(found->second.settled ||
              static_cast<std::int32_t>(event.full_sequence - found->second.since) >= 0))
            return nullptr;
        return &found->second;
    }

    // The inside corner of the window on the root and whether it is viewable, from its chain; absent
    // while a window of the chain is not known or its read is not over.
    struct ChainPlace {
        double x = 0, y = 0;
        bool viewable = true;
    };
    std::optional<ChainPlace> chainPlace(xcb_window_t window, xcb_window_t rootWindow) const {
        ChainPlace place;
        for (int depth = 0; depth < maxChain; ++depth) {
            auto found = nodes.find(window);
            if (found == nodes.end() || !found->second.settled)
                return std::nullopt;
            const Node& node = found->second;
            place.x += node.x + node.border;
            place.y += node.y + node.border;
            place.viewable = place.viewable && node.mapped;
            if (node.parent == rootWindow)
                return place;
            window = node.parent;
        }
        return std::nullopt;
    }
    static constexpr int maxChain = 8;

    // A window of a chain as read; the first window above it not known goes to unknownAbove.
    void chainRead(xcb_window_t window, const xcb_get_window_attributes_reply_t& attributes,
                   const xcb_get_geometry_reply_t& size, const xcb_query_tree_reply_t& tree,
                   std::uint32_t since, xcb_window_t rootWindow, std::vector<xcb_window_t>& chained,
                   std::vector<xcb_window_t>& unknownAbove) {
        nodes[window] = {tree.parent,
                         double(size.x),
                         double(size.y),
                         double(size.border_width),
                         attributes.map_state != XCB_MAP_STATE_UNMAPPED,
                         since};
        chained.push_back(window);
        if (auto unknown = firstUnknown(tree.parent, rootWindow))
            unknownAbove.push_back(*unknown);
    }

    // The first window from this one up that is not known, absent when all up to the root are.
    std::optional<xcb_window_t> firstUnknown(xcb_window_t window, xcb_window_t rootWindow) const {
        for (int depth = 0; depth < maxChain && window != rootWindow; ++depth) {
            auto found = nodes.find(window);
            if (found == nodes.end())
                return window;
            window = found->second.parent;
        }
        return std::nullopt;
    }

    // A real configure event: the size, and with it the place, must be read again, unless the read of
    // the size came after it.
    void resized(xcb_window_t window, const xcb_generic_event_t& event) {
        auto found = windows.find(window);
        if (found == windows.end())
            return;
        Entry& entry = found->second;
        if (!entry.sizeSettled && static_cast<std::int32_t>(event.full_sequence - entry.sizeSince) < 0)
            return;
        entry.sizeKept = false;
        entry.fields.geometry = false;
    }

    // A window manager's configure event, in root coordinates, is the geometry the window now has.
    void configured(const xcb_configure_notify_event_t& event, const xcb_generic_event_t& generic) {
        auto found = windows.find(event.window);
        // Between bursts the place is read again anyway.
        if (found == windows.end() || !found->second.current || !news(found->second, generic, true))
            return;
        double border = event.border_width;
        found->second.window.client = {event.x + border, event.y + border, double(event.width),
                                       double(event.height)};
        found->second.fields.geometry = true;
    }

    // What the windows' own events keep true is kept: their properties and process.
    void endBurst() {
        burst = false;
        held = false;
        ++generation;
        for (auto& [id, entry] : windows) {
            entry.current = false;
            entry.fields.geometry = false;
        }
        ids.reset();
        synced = false;
        ++windowChanges;
        // The window manager's names change when another one starts, which its events tell.
        std::erase_if(root, [this](const auto& property) { return !lastingRoot.count(property.first); });
        ++propertyChanges;
        destroyed.clear();
    }
};

X11ClientWindows::X11ClientWindows(X11Connection& connection)
    : connection_(connection), state_(std::make_unique<State>()) {
    State* state = state_.get();
    state->events = connection.observeEventsAtOnce([state, &connection](const xcb_generic_event_t& event) {
        // Before the first read nothing is kept, and the atoms compared below are not interned.
        if (!state->rootSelected)
            return;
        xcb_window_t rootWindow = connection.root();
        switch (event.response_type & 0x7F) {
        case XCB_DESTROY_NOTIFY: {
            xcb_window_t w = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
            state->windows.erase(w);
            state->selected.erase(w);
            state->destroyed.insert(w);
            std::erase_if(state->properties, [w](const auto& property) { return property.first.first == w; });
            ++state->propertyChanges;
            state->nodes.erase(w);
            ++state->windowChanges;
            if (state->ids)
                std::erase(*state->ids, w);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (property.window != rootWindow) {
                xcb_atom_t atom = property.atom;
                if (state->properties.erase({property.window, atom}))
                    ++state->propertyChanges;
                State::Part part = State::Part::everything;
                const State::Atoms& a = state->atoms;
                if (atom == XCB_ATOM_WM_NAME || atom == a.name)
                    part = State::Part::title;
                else if (atom == a.gtkApplicationId || atom == a.kdeDesktopFile)
                    part = State::Part::applicationIds;
                else if (atom != XCB_ATOM_WM_CLASS && atom != XCB_ATOM_WM_TRANSIENT_FOR &&
                         atom != XCB_ATOM_WM_NORMAL_HINTS && atom != a.pid && atom != a.type &&
                         atom != a.state && atom != a.frameExtents && atom != a.gtkFrameExtents)
                    break; // nothing we keep
                state->changed(property.window, event, part);
                break;
            }
            state->root.erase(property.atom);
            ++state->propertyChanges;
            if (property.atom == state->atoms.clientListStacking ||
                property.atom == state->atoms.clientList || property.atom == state->atoms.supportingWmCheck) {
                state->ids.reset();
                ++state->windowChanges;
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            // The real event of a reparented window is relative to its frame: read it again.
            if (event.response_type & 0x80) {
                state->configured(configure, event);
            } else {
                state->resized(configure.window, event);
                if (auto* node = state->newsOf(configure.window, event)) {
                    node->x = configure.x;
                    node->y = configure.y;
                    node->border = configure.border_width;
                }
            }
            break;
        }
        case XCB_GRAVITY_NOTIFY: {
            const auto& gravity = reinterpret_cast<const xcb_gravity_notify_event_t&>(event);
            if (auto* node = state->newsOf(gravity.window, event)) {
                node->x = gravity.x;
                node->y = gravity.y;
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            xcb_window_t w = reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
            if (auto* node = state->newsOf(w, event))
                node->mapped = true;
            state->changed(w, event, State::Part::place);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            xcb_window_t w = reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
            if (auto* node = state->newsOf(w, event))
                node->mapped = false;
            state->changed(w, event, State::Part::place);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            xcb_window_t w = reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window;
            // In another parent the chain is another: read it anew.
            state->nodes.erase(w);
            state->changed(w, event, State::Part::place);
            break;
        }
        default:
            break;
        }
    });
}

X11ClientWindows::~X11ClientWindows() {
    *state_->alive = false;
}

void X11ClientWindows::begin() {
    const X11Connection& x = connection_;
    if (!state_->rootSelected) {
        internWindowAtoms(x);
        state_->atoms = {x.atom("_NET_WM_NAME"),
                         x.atom("_GTK_APPLICATION_ID"),
                         x.atom("_KDE_NET_WM_DESKTOP_FILE"),
                         x.atom("_NET_WM_PID"),
                         x.atom("_NET_WM_WINDOW_TYPE"),
                         x.atom("_NET_WM_STATE"),
                         x.atom("_NET_FRAME_EXTENTS"),
                         x.atom("_GTK_FRAME_EXTENTS"),
                         x.atom("_NET_CLIENT_LIST_STACKING"),
                         x.atom("_NET_CLIENT_LIST"),
                         x.atom("_NET_SUPPORTING_WM_CHECK")};
        state_->rootSelected = true;
        state_->lastingRoot = {state_->atoms.supportingWmCheck, x.atom("_NET_SUPPORTED")};
        connection_.selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
    // What has arrived so far keeps the burst true; a call of several reads asks once. The calls of
    // a held burst follow each other within microseconds, each asking the socket once: they ask
    // again only once a little time has passed, in which something may have come.
    // What other round trips have already read off the socket costs no system call: always heard.
    auto now = std::chrono::steady_clock::now();
    if (!state_->calls || !state_->pumpedInCall) {
        if (!state_->held || now - state_->lastPump >= std::chrono::microseconds(200)) {
            x.pumpEvents();
            state_->lastPump = now;
            state_->pumpedInCall = state_->calls > 0;
        } else {
            x.pumpQueuedEvents();
        }
    }
    if (state_->burst && !state_->held && now - state_->burstStart > std::chrono::milliseconds(100))
        state_->endBurst();
    if (state_->burst)
        return;
    state_->burst = true;
    state_->burstStart = now;
    x.loop().post([alive = state_->alive, state = state_.get(), generation = state_->generation] {
        if (*alive && state->generation == generation)
            state->endBurst();
    });
}

X11ClientWindows::Call::Call(X11ClientWindows& windows) : state_(windows.state_.get()) {
    ++state_->calls;
}

X11ClientWindows::Call::~Call() {
    if (--state_->calls == 0)
        state_->pumpedInCall = false;
}

void X11ClientWindows::holdBurst() {
    if (!connection_.isAlive())
        return;
    begin();
    state_->held = true;
}

std::uint64_t X11ClientWindows::keptPropertyChanges() {
    begin();
    return state_->propertyChanges;
}

std::uint64_t X11ClientWindows::currentBurst() {
    begin();
    return state_->generation;
}

void X11ClientWindows::forget(xcb_window_t window) {
    state_->windows.erase(window);
    ++state_->windowChanges;
}

void X11ClientWindows::forgetGeometry(xcb_window_t window) {
    if (auto found = state_->windows.find(window); found != state_->windows.end()) {
        found->second.fields.geometry = false;
        found->second.sizeKept = false;
    }
}

PropertyValue X11ClientWindows::rootProperty(std::string_view name) {
    if (!connection_.isAlive())
        return {};
    begin();
    xcb_atom_t atom = connection_.atom(name);
    if (auto found = state_->root.find(atom); found != state_->root.end())
        return found->second;
    auto value = PropertyRequest(connection_, connection_.root(), atom).get();
    connection_.scheduleDispatch();
    state_->root[atom] = value;
    return value;
}

void X11ClientWindows::alongsideList(std::function<void(std::uint64_t)> send) {
    state_->alongsideList = std::move(send);
}

PropertyValue X11ClientWindows::windowProperty(xcb_window_t window, std::string_view name) {
    return windowProperties({{window, name}}).at(0);
}

std::vector<PropertyValue>
X11ClientWindows::windowProperties(const std::vector<std::pair<xcb_window_t, std::string_view>>& wanted) {
    std::vector<PropertyValue> values(wanted.size());
    if (!connection_.isAlive())
        return values;
    begin();
    const X11Connection& x = connection_;
    std::vector<std::pair<std::size_t, xcb_get_property_cookie_t>> requests;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        auto [window, name] = wanted[i];
        xcb_atom_t atom = x.atom(name);
        if (auto found = state_->properties.find({window, atom}); found != state_->properties.end()) {
            values[i] = found->second;
            continue;
        }
        // Heard before it is read, so that no change falls between the two.
        if (state_->selected.insert(window).second)
            xcb_change_window_attributes(x.get(), window, XCB_CW_EVENT_MASK, &clientWindowEvents);
        requests.emplace_back(i, xcb_get_property(x.get(), 0, window, atom, XCB_ATOM_ANY, 0, 1u << 16));
    }
    for (auto [i, cookie] : requests) {
        auto reply = awaitReply(x.get(), xcb_get_property_reply, cookie);
        xcb_window_t window = wanted[i].first;
        // A gone window answers with an error, and sends no event that would drop what is kept.
        if (!reply) {
            state_->selected.erase(window);
            continue;
        }
        values[i] = propertyValueOf(*reply);
        state_->properties[{window, x.atom(wanted[i].second)}] = values[i];
    }
    if (!requests.empty())
        x.scheduleDispatch();
    return values;
}

std::vector<xcb_window_t> X11ClientWindows::ids() {
    return order();
}

const std::vector<xcb_window_t>& X11ClientWindows::order() {
    const X11Connection& x = connection_;
    if (!x.isAlive()) {
        state_->unkept.clear();
        return state_->unkept;
    }
    begin();
    if (state_->ids)
        return *state_->ids;
    PropertyRequest stacking(x, x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    PropertyRequest clients(x, x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    PropertyRequest manager(x, x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    // Whoever lists the windows goes on to move them, which asks what the window manager supports:
    // read in the same round trip.
    std::vector<std::pair<xcb_atom_t, PropertyRequest>> rootAlongside;
    for (xcb_atom_t atom : {x.atom("_NET_SUPPORTING_WM_CHECK"), x.atom("_NET_SUPPORTED")})
        if (!state_->root.count(atom))
            rootAlongside.emplace_back(atom, PropertyRequest(x, x.root(), atom));
    if (state_->alongsideList)
        state_->alongsideList(state_->generation);
    auto ids = stacking.get().cardinals();
    auto unordered = clients.get().cardinals();
    bool hasManager = !manager.get().empty();
    state_->synced = true;
    for (auto& [atom, request] : rootAlongside)
        state_->root[atom] = request.get();
    if (ids.empty())
        ids = unordered;
    if (!hasManager) {
        // No window manager: the mapped top-level windows, except menus and tooltips.
        auto tree = awaitReply(x.get(), xcb_query_tree_reply, xcb_query_tree(x.get(), x.root()));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            int count = xcb_query_tree_children_length(tree.get());
            std::vector<xcb_get_window_attributes_cookie_t> cookies;
            for (int i = 0; i < count; ++i)
                cookies.push_back(xcb_get_window_attributes(x.get(), children[i]));
            for (int i = 0; i < count; ++i) {
                auto attributes = awaitReply(x.get(), xcb_get_window_attributes_reply,
                                             cookies[static_cast<std::size_t>(i)]);
                if (attributes && !attributes->override_redirect &&
                    attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                    attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
                    ids.push_back(children[i]);
            }
        }
    }
    x.scheduleDispatch();
    // Stacking orders run bottom to top.
    std::reverse(ids.begin(), ids.end());
    std::vector<xcb_window_t> result(ids.begin(), ids.end());
    ++state_->windowChanges;
    // Without a window manager no root property tells of new windows, so nothing is kept.
    if (!hasManager) {
        state_->unkept = std::move(result);
        return state_->unkept;
    }
    state_->ids = std::move(result);
    return *state_->ids;
}

std::vector<ClientWindow> X11ClientWindows::read(const std::vector<xcb_window_t>& windows,
                                                 ClientWindowFields fields) {
    const X11Connection& x = connection_;
    // Hear a window's changes before reading it, so that no change falls between the two.
    for (auto w : windows)
        if (state_->selected.insert(w).second)
            xcb_change_window_attributes(x.get(), w, XCB_CW_EVENT_MASK, &clientWindowEvents);
    std::vector<Requests> requests;
    requests.reserve(windows.size());
    // Listing a window's properties first costs a round trip, which pays once a batch holds a few
    // windows.
    bool listNames = windows.size() >= 8;
    for (auto w : windows)
        requests.push_back(send(x, w, fields, listNames));
    for (std::size_t i = 0; i < windows.size(); ++i)
        sendProperties(x, windows[i], requests[i], fields);
    std::vector<ClientWindow> result;
    result.reserve(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i)
        result.push_back(receive(x, windows[i], requests[i], fields));
    // Most windows name their process; only the others ask the server whose client made them, all
    // in one more batch.
    if (x.knowsClientPids()) {
        std::vector<std::pair<std::size_t, xcb_res_query_client_ids_cookie_t>> clients;
        for (std::size_t i = 0; i < result.size(); ++i)
            if (result[i].exists && !result[i].pid) {
                xcb_res_client_id_spec_t spec{result[i].id, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
                clients.emplace_back(i, xcb_res_query_client_ids(x.get(), 1, &spec));
            }
        for (auto& [i, cookie] : clients)
            result[i].pid = clientPid(x, cookie);
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const ClientWindow& window = result[i];
        if (!window.exists) {
            state_->selected.erase(window.id);
            state_->destroyed.insert(window.id);
        } else if (!state_->destroyed.count(window.id)) {
            State::Entry& entry =
                state_->windows[window.id] = {window, fields, requests[i].attributes.sequence};
            if (fields.geometry) {
                entry.sizeKept = true;
                entry.width = window.client.width;
                entry.height = window.client.height;
                entry.sizeSince = entry.since;
            }
            ++state_->windowChanges;
        }
    }
    x.scheduleDispatch();
    // Events that came with the replies tell which of these have changed since.
    x.pumpEvents();
    settle(windows);
    return result;
}

void X11ClientWindows::settle(const std::vector<xcb_window_t>& windows) {
    for (auto w : windows)
        if (auto found = state_->windows.find(w); found != state_->windows.end()) {
            found->second.propertiesSettled = true;
            found->second.placeSettled = true;
            found->second.sizeSettled = true;
        }
}

void X11ClientWindows::refresh(const std::vector<xcb_window_t>& windows, bool geometry) {
    const X11Connection& x = connection_;
    auto fromChain = [&](xcb_window_t w) -> std::optional<State::ChainPlace> {
        auto found = state_->windows.find(w);
        if (found == state_->windows.end() || (geometry && !found->second.sizeKept))
            return std::nullopt;
        return state_->chainPlace(w, x.root());
    };
    // A known chain is as true as the events heard: first hear those the server made before now.
    if (std::any_of(windows.begin(), windows.end(),
                    [&](xcb_window_t w) { return fromChain(w).has_value(); })) {
        if (!state_->synced)
            awaitReply(x.get(), xcb_get_input_focus_reply, xcb_get_input_focus(x.get()));
        state_->synced = true;
        x.pumpEvents();
    }
    std::vector<xcb_window_t> reads;
    for (auto w : windows) {
        auto found = state_->windows.find(w);
        if (found == state_->windows.end())
            continue; // dropped by an event: read in full
        auto place = fromChain(w);
        if (!place) {
            reads.push_back(w);
            continue;
        }
        State::Entry& entry = found->second;
        entry.window.viewable = place->viewable;
        if (geometry) {
            entry.window.client = {place->x, place->y, entry.width, entry.height};
            entry.fields.geometry = true;
        }
        entry.current = true;
    }
    if (reads.empty())
        return;

    // Where it stands on the root, and its size only where it may have changed; where its chain is
    // not known, the windows of the chain as well, for the next time.
    struct Place {
        xcb_get_window_attributes_cookie_t attributes;
        std::optional<xcb_get_geometry_cookie_t> size;
        xcb_translate_coordinates_cookie_t position{};
        std::optional<xcb_query_tree_cookie_t> tree;
    };
    std::vector<Place> requests;
    requests.reserve(reads.size());
    for (auto w : reads) {
        Place r{xcb_get_window_attributes(x.get(), w), std::nullopt, {}, std::nullopt};
        bool chainKnown = state_->chainPlace(w, x.root()).has_value();
        auto found = state_->windows.find(w);
        if ((geometry && (found == state_->windows.end() || !found->second.sizeKept)) || !chainKnown)
            r.size = xcb_get_geometry(x.get(), w);
        if (geometry)
            r.position = xcb_translate_coordinates(x.get(), w, x.root(), 0, 0);
        if (!chainKnown)
            r.tree = xcb_query_tree(x.get(), w);
        requests.push_back(r);
    }
    std::vector<xcb_window_t> parents; // of the windows whose chain is read, not yet known
    std::vector<xcb_window_t> chained;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        Place& r = requests[i];
        auto attributes = awaitReply(x.get(), xcb_get_window_attributes_reply, r.attributes);
        XcbReply<xcb_get_geometry_reply_t> size;
        XcbReply<xcb_translate_coordinates_reply_t> position;
        XcbReply<xcb_query_tree_reply_t> tree;
        if (r.size)
            size = awaitReply(x.get(), xcb_get_geometry_reply, *r.size);
        if (geometry)
            position = awaitReply(x.get(), xcb_translate_coordinates_reply, r.position);
        if (r.tree)
            tree = awaitReply(x.get(), xcb_query_tree_reply, *r.tree);
        if (attributes && size && tree) {
            state_->chainRead(reads[i], *attributes, *size, *tree, r.attributes.sequence, x.root(), chained,
                              parents);
        }
        auto found = state_->windows.find(reads[i]);
        if (found == state_->windows.end())
            continue;
        if (!attributes || (r.size && !size) || (geometry && !position)) {
            state_->windows.erase(found);
            state_->selected.erase(reads[i]);
            state_->destroyed.insert(reads[i]);
            ++state_->windowChanges;
            continue;
        }
        State::Entry& entry = found->second;
        entry.window.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if (geometry) {
            if (size) {
                entry.width = size->width;
                entry.height = size->height;
                entry.sizeKept = true;
                entry.sizeSince = r.attributes.sequence;
                entry.sizeSettled = false;
            }
            entry.window.client = {double(position->dst_x), double(position->dst_y), entry.width,
                                   entry.height};
            entry.fields.geometry = true;
        }
        entry.since = r.attributes.sequence;
        entry.placeSettled = false;
        entry.current = true;
    }
    readChains(std::move(parents), chained);
    state_->synced = true;
    x.scheduleDispatch();
    x.pumpEvents();
    settle(reads);
    for (auto w : chained)
        if (auto found = state_->nodes.find(w); found != state_->nodes.end())
            found->second.settled = true;
}

void X11ClientWindows::readChains(std::vector<xcb_window_t> windows, std::vector<xcb_window_t>& chained) {
    const X11Connection& x = connection_;
    // One level a round trip, each window heard before it is read.
    for (int depth = 1; depth < State::maxChain && !windows.empty(); ++depth) {
        std::sort(windows.begin(), windows.end());
        windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
        struct Requests {
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_geometry_cookie_t geometry;
            xcb_query_tree_cookie_t tree;
        };
        std::vector<Requests> requests;
        requests.reserve(windows.size());
        for (auto w : windows) {
            if (state_->selected.insert(w).second)
                xcb_change_window_attributes(x.get(), w, XCB_CW_EVENT_MASK, &clientWindowEvents);
            requests.push_back({xcb_get_window_attributes(x.get(), w), xcb_get_geometry(x.get(), w),
                                xcb_query_tree(x.get(), w)});
        }
        std::vector<xcb_window_t> above;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            auto attributes = awaitReply(x.get(), xcb_get_window_attributes_reply, requests[i].attributes);
            auto size = awaitReply(x.get(), xcb_get_geometry_reply, requests[i].geometry);
            auto tree = awaitReply(x.get(), xcb_query_tree_reply, requests[i].tree);
            if (!attributes || !size || !tree) {
                state_->selected.erase(windows[i]);
                continue;
            }
            state_->chainRead(windows[i], *attributes, *size, *tree, requests[i].attributes.sequence,
                              x.root(), chained, above);
        }
        windows = std::move(above);
    }
}

std::optional<ClientWindowFields> X11ClientWindows::lacking(xcb_window_t window, ClientWindowFields fields,
                                                            bool& stale) const {
    stale = false;
    auto found = state_->windows.find(window);
    if (found == state_->windows.end())
        return fields;
    const State::Entry& entry = found->second;
    // Properties lacking are read with the rest of the window anew, whatever else was known of it.
    if (!entry.fields.covers({.title = fields.title, .applicationIds = fields.applicationIds}))
        return united(fields, entry.fields);
    stale = !entry.current || !entry.fields.covers(fields);
    return std::nullopt;
}

const std::vector<const ClientWindow*>& X11ClientWindows::view(const std::vector<xcb_window_t>& order,
                                                               ClientWindowFields fields) {
    auto& viewed = state_->viewed;
    viewed.clear();
    state_->viewedFresh.clear();
    state_->viewedGone.clear();
    viewed.reserve(order.size());
    auto gone = [&](xcb_window_t w) { return &state_->viewedGone.emplace_back(goneWindow(w)); };
    if (!connection_.isAlive()) {
        for (auto w : order)
            viewed.push_back(gone(w));
        return viewed;
    }
    begin();
    // Windows known from before only have their place read again. The events that come with those
    // replies may tell of a property changed before: such a window is then read in full as well.
    ClientWindowFields wanted = fields;
    std::vector<xcb_window_t> missing, stale;
    auto sort = [&](xcb_window_t w, bool afterPlaceRead) {
        bool old = false;
        if (auto lacks = lacking(w, fields, old)) {
            missing.push_back(w);
            wanted = united(wanted, *lacks);
        } else if (old) {
            (afterPlaceRead ? missing : stale).push_back(w); // moved or changed as it was read again
        }
    };
    for (auto w : order)
        if (!state_->destroyed.count(w))
            sort(w, false);
    if (!stale.empty()) {
        refresh(stale, fields.geometry);
        for (auto w : stale)
            if (!state_->destroyed.count(w))
                sort(w, true);
    }
    auto& fresh = state_->viewedFresh;
    if (!missing.empty())
        for (auto& window : read(missing, wanted))
            fresh.emplace(window.id, std::move(window));
    // Taken in one pass, so that no event read after can take a window away. A window known at first
    // may have changed, and been dropped, as the others were read: it is read again.
    std::vector<std::size_t> dropped;
    for (std::size_t i = 0; i < order.size(); ++i) {
        xcb_window_t w = order[i];
        if (auto found = fresh.find(w); found != fresh.end())
            viewed.push_back(&found->second);
        else if (auto cached = state_->windows.find(w); cached != state_->windows.end())
            viewed.push_back(&cached->second.window);
        else {
            if (!state_->destroyed.count(w))
                dropped.push_back(i);
            viewed.push_back(gone(w));
        }
    }
    if (!dropped.empty()) {
        // The read hears events, which may drop what the others point at: they point at copies.
        for (auto& window : viewed)
            window = &state_->viewedGone.emplace_back(*window);
        std::vector<xcb_window_t> again;
        for (std::size_t i : dropped)
            again.push_back(order[i]);
        auto read = this->read(again, wanted);
        for (std::size_t k = 0; k < dropped.size(); ++k)
            viewed[dropped[k]] = &state_->viewedGone.emplace_back(std::move(read[k]));
    }
    return viewed;
}

std::vector<ClientWindow> X11ClientWindows::these(const std::vector<xcb_window_t>& order,
                                                  ClientWindowFields fields) {
    std::vector<ClientWindow> windows;
    windows.reserve(order.size());
    for (const ClientWindow* window : view(order, fields))
        windows.push_back(*window);
    return windows;
}

std::vector<ClientWindow> X11ClientWindows::all(ClientWindowFields fields) {
    std::vector<ClientWindow> windows;
    for (const ClientWindow* window : viewAll(fields))
        windows.push_back(*window);
    return windows;
}

const std::vector<const ClientWindow*>& X11ClientWindows::viewAll(ClientWindowFields fields) {
    Call call(*this);
    // A copy: the events read with the replies may change the order.
    std::vector<xcb_window_t> ids = order();
    view(ids, fields);
    std::erase_if(state_->viewed, [](const ClientWindow* window) { return !window->exists; });
    return state_->viewed;
}

std::vector<xcb_window_t> X11ClientWindows::ownedBy(std::int32_t pid, bool frontmostOnly,
                                                    ClientWindowFields fields) {
    // Read anew when it changed, which also drops the owners.
    order();
    if (state_->ownersAt != state_->windowChanges) {
        // A copy: the reads may change it.
        std::vector<xcb_window_t> ids = order();
        // Who owns a window is known of every window read at all; the others are read for it first,
        // and every window for what the caller wants, which the next caller most likely wants too:
        // one batch for all of them instead of one for each process.
        view(ids, fields);
        // The events read with the replies may have changed the order.
        const auto& order = this->order();
        // Sorted by owner once, for every process asked about until a window or the order changes.
        std::map<std::int32_t, std::vector<xcb_window_t>> owners;
        bool complete = true;
        for (auto w : order) {
            if (auto found = state_->windows.find(w); found != state_->windows.end()) {
                if (found->second.window.pid)
                    owners[*found->second.window.pid].push_back(w);
            } else if (!state_->destroyed.count(w)) {
                complete = false; // changed as it was read: read again next time
            }
        }
        state_->owners = std::move(owners);
        state_->ownersAt = complete ? std::optional(state_->windowChanges) : std::nullopt;
    }
    auto found = state_->owners.find(pid);
    if (found == state_->owners.end())
        return {};
    if (frontmostOnly)
        return {found->second.front()};
    return found->second;
}

const ClientWindow* X11ClientWindows::frontmostOfProcess(std::int32_t pid, ClientWindowFields fields) {
    auto owned = ownedBy(pid, true, fields);
    if (owned.empty())
        return nullptr;
    const ClientWindow* window = view(owned, fields).at(0);
    return window->exists ? window : nullptr;
}

const std::vector<const ClientWindow*>& X11ClientWindows::ofProcess(std::int32_t pid,
                                                                    ClientWindowFields fields) {
    view(ownedBy(pid, false, fields), fields);
    std::erase_if(state_->viewed, [](const ClientWindow* window) { return !window->exists; });
    return state_->viewed;
}

const ClientWindow& X11ClientWindows::viewOne(xcb_window_t window, ClientWindowFields fields) {
    return *view({window}, fields).at(0);
}

ClientWindow X11ClientWindows::one(xcb_window_t window, ClientWindowFields fields) {
    return viewOne(window, fields);
}

} // namespace virelo
