#include "Virelo/platform/x11/X11ClientWindows.h"

#include "Virelo/platform/x11/X11Text.h"

#include <algorithm>

namespace virelo {

namespace {

struct Requests {
    xcb_get_window_attributes_cookie_t attributes;
    PropertyRequest pid, wmClass, types, states, desktop, transient;
    PropertyRequest netName, wmName;
    PropertyRequest gtkId, kdeFile;
    PropertyRequest extents;
    xcb_get_geometry_cookie_t geometry{};
    xcb_translate_coordinates_cookie_t position{};
};

Requests send(const X11Connection& x, xcb_window_t w, ClientWindowFields fields) {
    Requests r{};
    r.attributes = xcb_get_window_attributes(x.get(), w);
    r.pid = PropertyRequest(x, w, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    r.wmClass = PropertyRequest(x, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 1024);
    r.types = PropertyRequest(x, w, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 64);
    r.states = PropertyRequest(x, w, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 64);
    r.desktop = PropertyRequest(x, w, x.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 1);
    r.transient = PropertyRequest(x, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
    if (fields.title) {
        r.netName = PropertyRequest(x, w, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
        r.wmName = PropertyRequest(x, w, XCB_ATOM_WM_NAME);
    }
    if (fields.applicationIds) {
        r.gtkId = PropertyRequest(x, w, x.atom("_GTK_APPLICATION_ID"), x.atom("UTF8_STRING"), 256);
        r.kdeFile = PropertyRequest(x, w, x.atom("_KDE_NET_WM_DESKTOP_FILE"), x.atom("UTF8_STRING"), 256);
    }
    if (fields.geometry) {
        r.extents = PropertyRequest(x, w, x.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
        r.geometry = xcb_get_geometry(x.get(), w);
        r.position = xcb_translate_coordinates(x.get(), w, x.root(), 0, 0);
    }
    return r;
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
    if (auto desktop = r.desktop.get().cardinals(); !desktop.empty())
        window.desktop = desktop[0];
    window.transient = !r.transient.get().cardinals().empty();
    if (fields.title) {
        auto netName = r.netName.get();
        auto wmName = r.wmName.get();
        if (!netName.empty())
            window.title = repairedUtf8(withoutTrailingNuls(netName.text()));
        else if (!wmName.empty() && wmName.format == 8)
            window.title = wmName.type == x.atom("UTF8_STRING")
                               ? repairedUtf8(withoutTrailingNuls(wmName.text()))
                               : latin1ToUtf8(withoutTrailingNuls(wmName.text()));
    }
    if (fields.applicationIds) {
        if (auto id = withoutTrailingNuls(r.gtkId.get().text()); !id.empty())
            window.gtkApplicationId = repairedUtf8(id);
        if (auto file = withoutTrailingNuls(r.kdeFile.get().text()); !file.empty())
            window.kdeDesktopFile = repairedUtf8(file);
    }
    if (fields.geometry) {
        if (auto e = r.extents.get().cardinals(); e.size() >= 4)
            window.extents = {double(e[0]), double(e[1]), double(e[2]), double(e[3])};
        auto geometry = awaitReply(x.get(), xcb_get_geometry_reply, r.geometry);
        auto position = awaitReply(x.get(), xcb_translate_coordinates_reply, r.position);
        if (geometry && position)
            window.client = {double(position->dst_x), double(position->dst_y), double(geometry->width),
                             double(geometry->height)};
        else
            window.exists = false;
    }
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
                   "_NET_WM_DESKTOP",
                   "_NET_FRAME_EXTENTS",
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

std::vector<xcb_window_t> clientWindowIds(const X11Connection& x) {
    if (!x.isAlive())
        return {};
    internWindowAtoms(x);
    PropertyRequest stacking(x, x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    PropertyRequest clients(x, x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    PropertyRequest manager(x, x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    auto ids = stacking.get().cardinals();
    auto unordered = clients.get().cardinals();
    bool hasManager = !manager.get().empty();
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
    return {ids.begin(), ids.end()};
}

std::vector<ClientWindow> readClientWindows(const X11Connection& x, ClientWindowFields fields) {
    auto ids = clientWindowIds(x);
    std::vector<Requests> requests;
    requests.reserve(ids.size());
    for (auto id : ids)
        requests.push_back(send(x, id, fields));
    std::vector<ClientWindow> windows;
    windows.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto window = receive(x, ids[i], requests[i], fields);
        if (window.exists)
            windows.push_back(std::move(window));
    }
    x.scheduleDispatch();
    return windows;
}

ClientWindow readClientWindow(const X11Connection& x, xcb_window_t id, ClientWindowFields fields) {
    if (!x.isAlive())
        return {};
    internWindowAtoms(x);
    auto requests = send(x, id, fields);
    auto window = receive(x, id, requests, fields);
    x.scheduleDispatch();
    return window;
}

} // namespace virelo
