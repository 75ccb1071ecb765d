#include "Virelo/platform/x11/X11Accessibility.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

namespace virelo {

namespace {

bool processExists(std::int32_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// X coordinates travel as 16-bit values in configure requests; keep to what every path can carry.
bool carriable(double value) {
    return std::isfinite(value) && std::abs(value) <= 32767;
}

} // namespace

std::string subroleForWindowTypes(const std::vector<std::string>& typeNames, bool transient) {
    for (const auto& name : typeNames) {
        if (name == "_NET_WM_WINDOW_TYPE_NORMAL")
            return "AXStandardWindow";
        if (name == "_NET_WM_WINDOW_TYPE_DIALOG")
            return "AXDialog";
        if (name == "_NET_WM_WINDOW_TYPE_UTILITY" || name == "_NET_WM_WINDOW_TYPE_TOOLBAR" ||
            name == "_NET_WM_WINDOW_TYPE_MENU")
            return "AXFloatingWindow";
        if (name.starts_with("_NET_WM_WINDOW_TYPE_"))
            return "AXUnknown"; // splash, notification, desktop, dock, popups
    }
    return transient ? "AXDialog" : "AXStandardWindow";
}

bool X11Accessibility::windowManagerSupports(std::string_view hint, bool now) const {
    const X11Connection& x = connection_;
    std::vector<std::uint32_t> manager, hints;
    if (now) {
        PropertyRequest check(x, x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
        PropertyRequest supported(x, x.root(), x.atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
        manager = check.get().cardinals();
        hints = supported.get().cardinals();
    } else {
        manager = x.clientWindows().rootProperty("_NET_SUPPORTING_WM_CHECK").cardinals();
        hints = x.clientWindows().rootProperty("_NET_SUPPORTED").cardinals();
    }
    x.scheduleDispatch();
    if (manager.empty() || manager[0] == XCB_WINDOW_NONE)
        return false;
    xcb_atom_t wanted = x.atom(hint);
    if (std::find(hints.begin(), hints.end(), wanted) == hints.end())
        return false;
    if (!now)
        return true;
    // A window manager that died leaves its root properties behind; its check window goes with it.
    auto self = PropertyRequest(x, manager[0], x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1)
                    .get()
                    .cardinals();
    return !self.empty() && self[0] == manager[0];
}

X11Accessibility::~X11Accessibility() {
    *alive_ = false;
    sendPendingPosition();
}

bool X11Accessibility::isProcessTrusted() {
    sendPendingPosition();
    return connection_.isAlive() && windowManagerSupports("_NET_CLIENT_LIST", true);
}

bool X11Accessibility::isProcessTrusted(const AXTrustOptions&) {
    // There is nothing to prompt for on X11.
    return isProcessTrusted();
}

AXElement X11Accessibility::systemWideElement() {
    return {AXElement::Kind::systemWide, 0, 0};
}

AXElement X11Accessibility::applicationElement(std::int32_t pid) {
    return {AXElement::Kind::application, pid, 0};
}

std::optional<std::uint32_t> X11Accessibility::activeWindow() const {
    auto active = connection_.clientWindows().rootProperty("_NET_ACTIVE_WINDOW").cardinals();
    if (active.empty() || active[0] == XCB_WINDOW_NONE)
        return std::nullopt;
    return active[0];
}

AXCopyResult X11Accessibility::copyAttributeValue(const AXElement& element, std::string_view attribute) {
    sendPendingPosition();
    if (!connection_.isAlive())
        return {AXError::apiDisabled, std::nullopt};
    AXCopyResult result{AXError::illegalArgument, std::nullopt};
    switch (element.kind) {
    case AXElement::Kind::systemWide:
        result = readSystemWide(attribute);
        break;
    case AXElement::Kind::application:
        result = readApplication(element.pid, attribute);
        break;
    case AXElement::Kind::window:
        result = readWindow(element, attribute);
        break;
    }
    // A server found gone during the call answered nothing: no window vanished, no list is empty.
    if (!connection_.isAlive())
        return {AXError::apiDisabled, std::nullopt};
    return result;
}

AXCopyResult X11Accessibility::readSystemWide(std::string_view attribute) {
    if (attribute != axattr::focusedApplication)
        return {AXError::attributeUnsupported, std::nullopt};
    auto active = activeWindow();
    if (!active)
        return {AXError::noValue, std::nullopt};
    auto window = connection_.clientWindows().one(*active, {});
    if (!window.exists || !window.pid)
        return {AXError::noValue, std::nullopt};
    return {AXError::success, AXValue(applicationElement(*window.pid))};
}

AXCopyResult X11Accessibility::readApplication(std::int32_t pid, std::string_view attribute) {
    const X11Connection& x = connection_;
    if (attribute != axattr::windows && attribute != axattr::focusedWindow && attribute != axattr::role)
        return {AXError::attributeUnsupported, std::nullopt};
    auto windows = x.clientWindows().all({});
    AXValue::List list;
    for (const auto& window : windows)
        if (window.pid == pid && !window.hasType(x.atom("_NET_WM_WINDOW_TYPE_DESKTOP")) &&
            !window.hasType(x.atom("_NET_WM_WINDOW_TYPE_DOCK")))
            list.emplace_back(AXElement{AXElement::Kind::window, pid, static_cast<std::int64_t>(window.id)});
    if (list.empty() && !processExists(pid))
        return {AXError::invalidUIElement, std::nullopt};

    if (attribute == axattr::role)
        return {AXError::success, AXValue("AXApplication")};
    if (attribute == axattr::windows)
        return {AXError::success, AXValue(std::move(list))};
    auto active = activeWindow();
    for (const auto& value : list)
        if (active && value.element()->windowId == *active)
            return {AXError::success, value};
    return {AXError::noValue, std::nullopt};
}

AXCopyResult X11Accessibility::readWindow(const AXElement& element, std::string_view attribute) {
    const X11Connection& x = connection_;
    if (element.windowId <= 0 || element.windowId > 0xFFFFFFFF)
        return {AXError::invalidUIElement, std::nullopt};
    bool wantsTitle = attribute == axattr::title;
    bool wantsGeometry = attribute == axattr::position || attribute == axattr::size;
    auto window = x.clientWindows().one(static_cast<xcb_window_t>(element.windowId),
                                        {.title = wantsTitle, .geometry = wantsGeometry});
    if (!window.exists || window.pid != element.pid)
        return {AXError::invalidUIElement, std::nullopt};
    Rect frame = window.outerFrame();
    if (attribute == axattr::position)
        return {AXError::success, AXValue(AXPoint{frame.x, frame.y})};
    if (attribute == axattr::size)
        return {AXError::success, AXValue(AXSize{frame.width, frame.height})};
    if (attribute == axattr::title) {
        if (!window.title || window.title->empty())
            return {AXError::noValue, std::nullopt};
        return {AXError::success, AXValue(*window.title)};
    }
    if (attribute == axattr::role)
        return {AXError::success, AXValue("AXWindow")};
    if (attribute == axattr::subrole) {
        std::vector<std::string> names;
        for (auto type : window.types)
            names.push_back(x.atomName(type));
        return {AXError::success, AXValue(subroleForWindowTypes(names, window.transient))};
    }
    return {AXError::attributeUnsupported, std::nullopt};
}

AXError X11Accessibility::setAttributeValue(const AXElement& element, std::string_view attribute,
                                            const AXValue& value) {
    AXError result = setWindowFrame(element, attribute, value);
    // As for reads: a server found gone during the call is no vanished window.
    return connection_.isAlive() ? result : AXError::apiDisabled;
}

AXError X11Accessibility::setWindowFrame(const AXElement& element, std::string_view attribute,
                                         const AXValue& value) {
    const X11Connection& x = connection_;
    if (!x.isAlive())
        return AXError::apiDisabled;
    bool isPosition = attribute == axattr::position;
    bool isSize = attribute == axattr::size;
    if (element.kind != AXElement::Kind::window || (!isPosition && !isSize))
        return AXError::attributeUnsupported;
    auto point = isPosition ? value.point() : std::nullopt;
    auto size = isSize ? value.size() : std::nullopt;
    if (isPosition && (!point || !carriable(point->x) || !carriable(point->y)))
        return AXError::illegalArgument;
    if (isSize && (!size || !carriable(size->width) || !carriable(size->height)))
        return AXError::illegalArgument;
    if (element.windowId <= 0 || element.windowId > 0xFFFFFFFF)
        return AXError::invalidUIElement;
    if (pending_ && (!isSize || pending_->window != element.windowId))
        sendPendingPosition();
    auto window = x.clientWindows().one(static_cast<xcb_window_t>(element.windowId), {});
    if (!window.exists || window.pid != element.pid)
        return AXError::invalidUIElement;
    return move(window, point, size, true);
}

void X11Accessibility::sendPendingPosition() {
    if (!pending_)
        return;
    PendingPosition position = *pending_;
    pending_.reset();
    auto window = connection_.clientWindows().one(position.window, {});
    if (window.exists)
        move(window, position.origin, std::nullopt, false);
}

AXError X11Accessibility::move(const ClientWindow& window, std::optional<AXPoint> origin,
                               std::optional<AXSize> size, bool mayDefer) {
    const X11Connection& x = connection_;
    xcb_connection_t* c = x.get();
    auto sendToRoot = [&](xcb_atom_t type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window.id;
        message.type = type;
        for (std::size_t i = 0; i < data.size(); ++i)
            message.data.data32[i] = data[i];
        xcb_send_event(c, 0, x.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    };
    constexpr std::uint32_t sourcePager = 2; // a tool acting for the user, which the window manager obeys
    constexpr std::uint32_t stateRemove = 0;

    if (windowManagerSupports("_NET_MOVERESIZE_WINDOW", false)) {
        // Window managers ignore moves of maximized and full-screen windows.
        xcb_atom_t vertical = x.atom("_NET_WM_STATE_MAXIMIZED_VERT");
        xcb_atom_t horizontal = x.atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        xcb_atom_t fullscreen = x.atom("_NET_WM_STATE_FULLSCREEN");
        auto constrained = [&](const ClientWindow& w) {
            return w.hasState(fullscreen) || w.hasState(vertical) || w.hasState(horizontal);
        };
        ClientWindow current = window;
        if (constrained(current)) {
            sendToRoot(x.atom("_NET_WM_STATE"), {stateRemove, fullscreen, 0, sourcePager, 0});
            sendToRoot(x.atom("_NET_WM_STATE"), {stateRemove, vertical, horizontal, sourcePager, 0});
            x.flush();
            // The decorations of a maximized window differ, and the client size we send depends on
            // them: wait (briefly) until the window manager has restored the window and, as far as
            // it changes them, its decorations, which may come a moment after the state.
            auto start = std::chrono::steady_clock::now();
            auto waited = [&] { return std::chrono::steady_clock::now() - start; };
            auto sameExtents = [&](const ClientWindow& w) {
                return w.extents.left == window.extents.left && w.extents.right == window.extents.right &&
                       w.extents.top == window.extents.top && w.extents.bottom == window.extents.bottom;
            };
            do {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                x.clientWindows().forget(window.id);
                current = x.clientWindows().one(window.id, {});
            } while (
                current.exists && waited() < std::chrono::milliseconds(250) &&
                (constrained(current) || (sameExtents(current) && waited() < std::chrono::milliseconds(50))));
            if (!current.exists)
                return AXError::invalidUIElement;
        }

        if (origin && !size && mayDefer) {
            // The size usually follows at once: both then go to the window manager as one request.
            pending_ = PendingPosition{current.id, *origin};
            x.loop().post([alive = alive_, this] {
                if (*alive)
                    sendPendingPosition();
            });
            return AXError::success;
        }
        if (size && pending_ && pending_->window == current.id) {
            origin = pending_->origin;
            pending_.reset();
        }

        // NorthWest gravity: x and y place the outer frame; width and height are the client's.
        constexpr std::uint32_t northWest = 1;
        std::uint32_t flags = northWest | (sourcePager << 12);
        std::uint32_t values[4] = {0, 0, 0, 0};
        if (origin) {
            flags |= (1u << 8) | (1u << 9);
            values[0] = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(origin->x)));
            values[1] = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(origin->y)));
        }
        if (size) {
            flags |= (1u << 10) | (1u << 11);
            values[2] = static_cast<std::uint32_t>(
                std::max(1L, std::lround(size->width - current.extents.left - current.extents.right)));
            values[3] = static_cast<std::uint32_t>(
                std::max(1L, std::lround(size->height - current.extents.top - current.extents.bottom)));
        }
        sendToRoot(x.atom("_NET_MOVERESIZE_WINDOW"), {flags, values[0], values[1], values[2], values[3]});
    } else {
        // Without a window manager the window is its own outer frame.
        std::uint16_t mask = 0;
        std::uint32_t values[4];
        int count = 0;
        if (origin) {
            mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
            values[count++] = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(origin->x)));
            values[count++] = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(origin->y)));
        }
        if (size) {
            mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
            values[count++] = static_cast<std::uint32_t>(std::max(1L, std::lround(size->width)));
            values[count++] = static_cast<std::uint32_t>(std::max(1L, std::lround(size->height)));
        }
        xcb_configure_window(c, window.id, mask, values);
    }
    x.clientWindows().forgetGeometry(window.id);
    return x.flush() ? AXError::success : AXError::cannotComplete;
}

} // namespace virelo
