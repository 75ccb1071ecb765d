#include "Virelo/platform/x11/X11Accessibility.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <map>
#include <set>

namespace virelo {

namespace {

bool processExists(std::int32_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// X coordinates travel as 16-bit values in configure requests; keep to what every path can carry.
bool carriable(double value) {
    return std::isfinite(value) && std::abs(value) <= 32767;
}

// Where a configure request puts the frame: ICCCM's win_gravity of WM_NORMAL_HINTS, NorthWest
// unless the window says otherwise.
bool hasNorthWestGravity(const ClientWindow& window) {
    constexpr std::uint32_t gravityGiven = 1u << 9;
    constexpr std::uint32_t northWest = 1;
    const auto& hints = window.normalHints;
    return hints.empty() || !(hints[0] & gravityGiven) || (hints.size() >= 18 && hints[17] == northWest);
}

// Window managers that apply plain configure requests sooner than the same moves sent as
// _NET_MOVERESIZE_WINDOW, as bench/x11_restore_bench measures them; the others get the message.
bool appliesConfigureRequestsFaster(std::string_view windowManager) {
    return windowManager == "Openbox" || windowManager == "Metacity";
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

X11Accessibility::Atoms X11Accessibility::atoms() const {
    if (atoms_)
        return *atoms_;
    const X11Connection& x = connection_;
    Atoms atoms{x.atom("_NET_WM_STATE_MAXIMIZED_VERT"), x.atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
                x.atom("_NET_WM_STATE_FULLSCREEN"), x.atom("_NET_WM_WINDOW_TYPE_DESKTOP"),
                x.atom("_NET_WM_WINDOW_TYPE_DOCK")};
    // None only while the server is gone: looked up again next time.
    if (atoms.maximizedVertically && atoms.maximizedHorizontally && atoms.fullScreen && atoms.desktop &&
        atoms.dock)
        atoms_ = atoms;
    return atoms;
}

bool X11Accessibility::windowManagerSupports(std::string_view hint, bool live) const {
    const X11Connection& x = connection_;
    if (!x.isAlive())
        return false;
    std::uint64_t changes = clientWindows_.keptPropertyChanges();
    if (changes != supportsAt_) {
        supports_.clear();
        supportsAt_ = changes;
    }
    for (const auto& known : supports_)
        if (known.hint == hint && known.live == live)
            return known.answer;
    // Kept as the window manager's events tell: no round trip of its own.
    auto answer = [&] {
        auto check = clientWindows_.rootProperty("_NET_SUPPORTING_WM_CHECK");
        auto supported = clientWindows_.rootProperty("_NET_SUPPORTED");
        auto manager = check.cardinals();
        if (manager.empty() || manager[0] == XCB_WINDOW_NONE || (live && check.type != XCB_ATOM_WINDOW))
            return false;
        auto hints = supported.cardinals();
        if (live && supported.type != XCB_ATOM_ATOM)
            return false;
        if (std::find(hints.begin(), hints.end(), x.atom(hint)) == hints.end())
            return false;
        return !live || isLiveCheckWindow(manager[0]);
    }();
    // The reads may have brought changes: kept only when they did not.
    if (clientWindows_.keptPropertyChanges() == supportsAt_)
        supports_.push_back({std::string(hint), live, answer});
    return answer;
}

bool X11Accessibility::windowManagerIsAlive() const {
    auto check = clientWindows_.rootProperty("_NET_SUPPORTING_WM_CHECK");
    auto manager = check.cardinals();
    return check.type == XCB_ATOM_WINDOW && !manager.empty() && manager[0] != XCB_WINDOW_NONE &&
           isLiveCheckWindow(manager[0]);
}

bool X11Accessibility::isLiveCheckWindow(xcb_window_t window) const {
    // A window manager that died leaves its root properties behind; its check window goes with it.
    auto self = clientWindows_.windowProperty(window, "_NET_SUPPORTING_WM_CHECK");
    auto named = self.cardinals();
    return self.type == XCB_ATOM_WINDOW && !named.empty() && named[0] == window;
}

bool X11Accessibility::prefersConfigureRequests() {
    std::uint64_t changes = clientWindows_.keptPropertyChanges();
    if (configureRequestsFor_ && configureRequestsAt_ == changes)
        return configureRequestsFor_->second;
    auto manager = clientWindows_.rootProperty("_NET_SUPPORTING_WM_CHECK").cardinals();
    if (manager.empty() || manager[0] == XCB_WINDOW_NONE)
        return false;
    // A window manager names its check window once: asked again only of another check window.
    if (!configureRequestsFor_ || configureRequestsFor_->first != manager[0]) {
        auto check = clientWindows_.one(manager[0], {.title = true});
        if (!check.exists)
            return false;
        configureRequestsFor_ = {manager[0], check.title && appliesConfigureRequestsFaster(*check.title)};
    }
    configureRequestsAt_ = changes;
    return configureRequestsFor_->second;
}

bool X11Accessibility::isProcessTrusted() {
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
    auto active = clientWindows_.rootProperty("_NET_ACTIVE_WINDOW").cardinals();
    if (active.empty() || active[0] == XCB_WINDOW_NONE)
        return std::nullopt;
    return active[0];
}

AXCopyResult X11Accessibility::copyAttributeValue(const AXElement& element, std::string_view attribute) {
    if (!connection_.isAlive())
        return {AXError::apiDisabled, std::nullopt};
    X11ClientWindows::Call call(clientWindows_);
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

std::vector<AXCopyResult>
X11Accessibility::copyAttributeValues(const AXElement& element,
                                      const std::vector<std::string_view>& attributes) {
    X11ClientWindows::Call call(clientWindows_);
    if (element.kind != AXElement::Kind::window || !connection_.isAlive())
        return Accessibility::copyAttributeValues(element, attributes);
    auto wants = [&](std::initializer_list<std::string_view> names) {
        return std::any_of(attributes.begin(), attributes.end(), [&](std::string_view attribute) {
            return std::find(names.begin(), names.end(), attribute) != names.end();
        });
    };
    const ClientWindow* window =
        windowFor(element, wants({axattr::title}), wants({axattr::position, axattr::size}));
    bool alive = connection_.isAlive();
    std::vector<AXCopyResult> results;
    results.reserve(attributes.size());
    for (std::string_view attribute : attributes) {
        if (!alive)
            results.push_back({AXError::apiDisabled, std::nullopt});
        else if (!window)
            results.push_back({AXError::invalidUIElement, std::nullopt});
        else
            results.push_back(attributeOf(*window, attribute));
    }
    return results;
}

AXCopyResult X11Accessibility::readSystemWide(std::string_view attribute) {
    if (attribute != axattr::focusedApplication)
        return {AXError::attributeUnsupported, std::nullopt};
    // Focus is the window manager's to give: what a dead one left on the root is no focus.
    if (!windowManagerIsAlive())
        return {AXError::noValue, std::nullopt};
    auto active = activeWindow();
    if (!active)
        return {AXError::noValue, std::nullopt};
    auto window = clientWindows_.one(*active, {});
    if (!window.exists || !window.pid)
        return {AXError::noValue, std::nullopt};
    return {AXError::success, AXValue(applicationElement(*window.pid))};
}

AXCopyResult X11Accessibility::readApplication(std::int32_t pid, std::string_view attribute) {
    if (attribute != axattr::windows && attribute != axattr::focusedWindow && attribute != axattr::role)
        return {AXError::attributeUnsupported, std::nullopt};
    // Whoever lists the windows reads their frames and titles next: one batch for all of them, kept
    // for the rest of the restore.
    bool listing = attribute == axattr::windows;
    if (listing)
        clientWindows_.holdBurst();
    Atoms atoms = this->atoms();
    AXValue::List list;
    for (const ClientWindow* window : clientWindows_.ofProcess(pid, {.title = listing, .geometry = listing}))
        if (window->pid == pid && !window->hasType(atoms.desktop) && !window->hasType(atoms.dock))
            list.emplace_back(AXElement{AXElement::Kind::window, pid, static_cast<std::int64_t>(window->id)});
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

const ClientWindow* X11Accessibility::windowFor(const AXElement& element, bool title, bool geometry) {
    if (element.windowId <= 0 || element.windowId > 0xFFFFFFFF)
        return nullptr;
    const ClientWindow& window = clientWindows_.viewOne(static_cast<xcb_window_t>(element.windowId),
                                                        {.title = title, .geometry = geometry});
    if (!window.exists || window.pid != element.pid)
        return nullptr;
    return &window;
}

AXCopyResult X11Accessibility::readWindow(const AXElement& element, std::string_view attribute) {
    const ClientWindow* window = windowFor(element, attribute == axattr::title,
                                           attribute == axattr::position || attribute == axattr::size);
    if (!window)
        return {AXError::invalidUIElement, std::nullopt};
    return attributeOf(*window, attribute);
}

AXCopyResult X11Accessibility::attributeOf(const ClientWindow& window, std::string_view attribute) const {
    const X11Connection& x = connection_;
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
    bool isPosition = attribute == axattr::position;
    bool isSize = attribute == axattr::size;
    AXError result = AXError::attributeUnsupported;
    if (!connection_.isAlive()) {
        result = AXError::apiDisabled;
    } else if (element.kind == AXElement::Kind::window && (isPosition || isSize)) {
        X11ClientWindows::Call call(clientWindows_);
        auto point = isPosition ? value.point() : std::nullopt;
        auto size = isSize ? value.size() : std::nullopt;
        if (isPosition && (!point || !carriable(point->x) || !carriable(point->y)))
            result = AXError::illegalArgument;
        else if (isSize && (!size || !carriable(size->width) || !carriable(size->height)))
            result = AXError::illegalArgument;
        else
            result = move(element, point, size);
    }
    // As for reads: a server found gone during the call is no vanished window.
    return connection_.isAlive() ? result : AXError::apiDisabled;
}

AXFrameResult X11Accessibility::setFrame(const AXElement& element, AXPoint position, AXSize size) {
    if (!connection_.isAlive())
        return {AXError::apiDisabled, AXError::apiDisabled};
    if (element.kind != AXElement::Kind::window)
        return {AXError::attributeUnsupported, AXError::attributeUnsupported};
    bool positionFits = carriable(position.x) && carriable(position.y);
    bool sizeFits = carriable(size.width) && carriable(size.height);
    AXFrameResult result{positionFits ? AXError::success : AXError::illegalArgument,
                         sizeFits ? AXError::success : AXError::illegalArgument};
    if (!positionFits && !sizeFits)
        return result;
    X11ClientWindows::Call call(clientWindows_);
    // What the restore read stays known until its moves are confirmed; the events keep it true.
    clientWindows_.holdBurst();
    AXError sent = move(element, positionFits ? std::optional(position) : std::nullopt,
                        sizeFits ? std::optional(size) : std::nullopt);
    if (!connection_.isAlive())
        sent = AXError::apiDisabled;
    if (positionFits)
        result.position = sent;
    if (sizeFits)
        result.size = sent;
    return result;
}

AXError X11Accessibility::move(const AXElement& element, std::optional<AXPoint> origin,
                               std::optional<AXSize> size) {
    const X11Connection& x = connection_;
    // Asked before the window is looked at, which stays valid only until the next read.
    bool managed = windowManagerSupports("_NET_MOVERESIZE_WINDOW", false);
    bool configureRequests = managed && prefersConfigureRequests();
    if (element.windowId <= 0 || element.windowId > 0xFFFFFFFF)
        return AXError::invalidUIElement;
    const ClientWindow& window = clientWindows_.viewOne(static_cast<xcb_window_t>(element.windowId), {});
    if (!window.exists || window.pid != element.pid)
        return AXError::invalidUIElement;
    const xcb_window_t id = window.id;
    xcb_connection_t* c = x.get();
    auto sendToRoot = [&](xcb_atom_t type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = type;
        for (std::size_t i = 0; i < data.size(); ++i)
            message.data.data32[i] = data[i];
        xcb_send_event(c, 0, x.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    };
    constexpr std::uint32_t sourcePager = 2; // a tool acting for the user, which the window manager obeys
    constexpr std::uint32_t stateRemove = 0;
    auto coordinate = [](double value) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value)));
    };
    auto side = [](double value) { return static_cast<std::uint32_t>(std::max(1L, std::lround(value))); };

    if (managed) {
        // Window managers ignore moves of maximized and full-screen windows.
        Atoms atoms = this->atoms();
        xcb_atom_t vertical = atoms.maximizedVertically, horizontal = atoms.maximizedHorizontally,
                   fullscreen = atoms.fullScreen;
        auto constrained = [&](const ClientWindow& w) {
            return w.hasState(fullscreen) || w.hasState(vertical) || w.hasState(horizontal);
        };
        // Held only where the window is read again.
        std::optional<ClientWindow> readAgain;
        if (constrained(window)) {
            // A copy: the reads below may drop what the view points at.
            const ClientWindow before = window;
            // A client-side-decorated window (GTK) drops its shadow margins while maximized and
            // announces them again only once it has redrawn itself restored, some 100 ms after the
            // state: a move sent before would place its shadow, not its visible frame, at the target.
            xcb_atom_t marginsAtom = x.atom("_GTK_FRAME_EXTENTS");
            bool clientDecorated =
                !PropertyRequest(x, before.id, marginsAtom, XCB_ATOM_CARDINAL, 4).get().empty();
            bool restored = false, marginsAnnounced = false;
            Subscription marginsWatch = x.observeEventsAtOnce([&](const xcb_generic_event_t& event) {
                const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                if ((event.response_type & 0x7F) == XCB_PROPERTY_NOTIFY && property.window == before.id &&
                    property.atom == marginsAtom && restored)
                    marginsAnnounced = true;
            });
            sendToRoot(x.atom("_NET_WM_STATE"), {stateRemove, fullscreen, 0, sourcePager, 0});
            sendToRoot(x.atom("_NET_WM_STATE"), {stateRemove, vertical, horizontal, sourcePager, 0});
            x.flush();
            // The decorations of a maximized window differ, and the client size we send depends on
            // them: wait (briefly) for the events that tell the window manager has restored the
            // window and, as far as it changes them, its decorations, which may come a moment after
            // the state. The window's property events keep what the cache knows of it true.
            auto start = std::chrono::steady_clock::now();
            auto stateDeadline = start + std::chrono::milliseconds(250);
            auto extentsDeadline = clientDecorated ? stateDeadline : start + std::chrono::milliseconds(50);
            auto sameExtents = [&](const ClientWindow& w) {
                return w.extents == before.extents && w.margins == before.margins &&
                       !(clientDecorated && marginsAnnounced);
            };
            clientWindows_.forget(before.id);
            std::uint64_t seen = x.eventCount();
            ClientWindow current = clientWindows_.one(before.id, {});
            while (current.exists && (constrained(current) || sameExtents(current))) {
                restored = !constrained(current);
                auto now = std::chrono::steady_clock::now();
                if (now >= stateDeadline || (restored && now >= extentsDeadline))
                    break;
                // Events that came in with the replies are news already: look again before waiting.
                if (x.eventCount() == seen)
                    x.awaitEvents(constrained(current) ? stateDeadline : extentsDeadline);
                seen = x.eventCount();
                current = clientWindows_.one(before.id, {});
            }
            // An announcement read after the margins were means they changed since: read them again.
            if (current.exists)
                current = clientWindows_.one(before.id, {});
            if (!current.exists)
                return AXError::invalidUIElement;
            readAgain = std::move(current);
        }
        const ClientWindow& current = readAgain ? *readAgain : window;

        // NorthWest gravity: x and y place the window manager's frame; width and height are the
        // client's. The invisible margins belong to the client, outside the visible frame.
        const FrameExtents& e = current.extents;
        const FrameExtents& m = current.margins;
        std::uint32_t values[4] = {0, 0, 0, 0};
        if (origin) {
            values[0] = coordinate(origin->x - m.left);
            values[1] = coordinate(origin->y - m.top);
        }
        if (size) {
            values[2] = side(size->width - e.left - e.right + m.left + m.right);
            values[3] = side(size->height - e.top - e.bottom + m.top + m.bottom);
        }
        if (configureRequests && hasNorthWestGravity(current)) {
            // A configure request places the frame by the window's own gravity, NorthWest here.
            std::uint16_t mask = 0;
            std::uint32_t sent[4];
            int count = 0;
            if (origin) {
                mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
                sent[count++] = values[0];
                sent[count++] = values[1];
            }
            if (size) {
                mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
                sent[count++] = values[2];
                sent[count++] = values[3];
            }
            xcb_configure_window(c, id, mask, sent);
        } else {
            constexpr std::uint32_t northWest = 1;
            std::uint32_t flags = northWest | (sourcePager << 12);
            if (origin)
                flags |= (1u << 8) | (1u << 9);
            if (size)
                flags |= (1u << 10) | (1u << 11);
            sendToRoot(x.atom("_NET_MOVERESIZE_WINDOW"), {flags, values[0], values[1], values[2], values[3]});
        }
        // The window manager's events tell what becomes of the window; until then it is where it was.
        // The first move of a restore goes out at once, the next ones in batches, one per 100 µs of
        // the work between them, the rest with the arrival check or when the loop next runs: the
        // window manager handles each batch while the next one is made, instead of all of them
        // after the last. Woken for each move, metacity takes twice as long.
        auto now = std::chrono::steady_clock::now();
        if (now - lastMovesSent_ >= std::chrono::microseconds(100)) {
            x.flush();
            lastMovesSent_ = now;
        } else {
            x.scheduleDispatch();
        }
        return x.isAlive() ? AXError::success : AXError::cannotComplete;
    }
    // Without a window manager the window is its own frame, apart from its invisible margins.
    const FrameExtents& m = window.margins;
    std::uint16_t mask = 0;
    std::uint32_t values[4];
    int count = 0;
    if (origin) {
        mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        values[count++] = coordinate(origin->x - m.left);
        values[count++] = coordinate(origin->y - m.top);
    }
    if (size) {
        mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        values[count++] = side(size->width + m.left + m.right);
        values[count++] = side(size->height + m.top + m.bottom);
    }
    xcb_configure_window(c, id, mask, values);
    clientWindows_.forgetGeometry(id);
    return x.flush() ? AXError::success : AXError::cannotComplete;
}

namespace {

// The size limits and resize steps of WM_NORMAL_HINTS, for the client area.
struct SizeHints {
    double minWidth = 1, minHeight = 1;
    double maxWidth = 1e9, maxHeight = 1e9;
    double widthStep = 1, heightStep = 1;

    static SizeHints from(const std::vector<std::uint32_t>& v) {
        SizeHints hints;
        if (v.size() < 11)
            return hints;
        constexpr std::uint32_t minSize = 16, maxSize = 32, resizeSteps = 64;
        auto positive = [](std::uint32_t value) {
            return double(std::max<std::int32_t>(1, std::int32_t(value)));
        };
        if (v[0] & minSize) {
            hints.minWidth = positive(v[5]);
            hints.minHeight = positive(v[6]);
        }
        if (v[0] & maxSize) {
            hints.maxWidth = positive(v[7]);
            hints.maxHeight = positive(v[8]);
        }
        if (v[0] & resizeSteps) {
            hints.widthStep = positive(v[9]);
            hints.heightStep = positive(v[10]);
        }
        return hints;
    }
};

// Whether a side of the client area is at its target, or as near it as the window's hints let it
// come (some window managers ignore the hints and give the window what was asked).
bool sideReached(double actual, double target, double minimum, double maximum, double step) {
    if (std::abs(actual - target) <= 2)
        return true;
    double expected = std::clamp(target, minimum, std::max(minimum, maximum));
    double off = std::abs(actual - expected);
    return off <= 2 || off < step;
}

} // namespace

std::vector<AXArrival> X11Accessibility::awaitFrames(const std::vector<AXFrameTarget>& targets,
                                                     double timeoutSeconds) {
    std::vector<AXArrival> arrivals(targets.size());
    if (!connection_.isAlive())
        return arrivals;
    const X11Connection& x = connection_;
    xcb_connection_t* c = x.get();
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::max(0.0, timeoutSeconds)));
    auto idOf = [&](std::size_t i) { return static_cast<xcb_window_t>(targets[i].window.windowId); };

    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        std::int64_t id = targets[i].window.windowId;
        if (targets[i].window.kind == AXElement::Kind::window && id > 0 && id <= 0xFFFFFFFF)
            open.push_back(i);
    }

    // The window manager handles requests in the order they come, and a configure request for an
    // unmapped window of ours reaches it like the moves did. Once it comes back as a configure
    // event, every move sent before has been handled; a second one, sent after the first is back,
    // also waits out what the window manager put off until it was idle. A window not at its target
    // by then stays where it is, so there is no need to wait for the deadline.
    xcb_window_t fence = xcb_generate_id(c);
    {
        std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, fence, x.root(), -100, -100, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    int fencesSent = 0, fencesBack = 0;
    auto sendFence = [&] {
        std::uint32_t width = fencesSent % 2 ? 1 : 2;
        xcb_configure_window(c, fence, XCB_CONFIG_WINDOW_WIDTH, &width);
        x.flush();
        ++fencesSent;
    };

    // The windows the server has told about since they were last looked at. Where they stand is
    // what the client windows know: their events, those that came before this call too, keep it
    // true, and only a window whose event did not tell its place is read again.
    std::set<xcb_window_t> touched;
    Subscription watch = x.observeEventsAtOnce([&](const xcb_generic_event_t& event) {
        switch (event.response_type & 0x7F) {
        case XCB_CONFIGURE_NOTIFY:
            if (xcb_window_t w = reinterpret_cast<const xcb_configure_notify_event_t&>(event).window;
                w == fence)
                fencesBack = fencesSent;
            else
                touched.insert(w);
            break;
        case XCB_DESTROY_NOTIFY:
            touched.insert(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
            break;
        case XCB_PROPERTY_NOTIFY:
            touched.insert(reinterpret_cast<const xcb_property_notify_event_t&>(event).window);
            break;
        default:
            break;
        }
    });

    auto look = [&](std::vector<std::size_t> which) {
        std::vector<xcb_window_t> ids;
        ids.reserve(which.size());
        for (std::size_t i : which)
            ids.push_back(idOf(i));
        const auto& windows = clientWindows_.view(ids, {.geometry = true});
        for (std::size_t k = 0; k < which.size(); ++k) {
            std::size_t i = which[k];
            const ClientWindow& window = *windows[k];
            AXArrival& arrival = arrivals[i];
            if (!window.exists) {
                arrival.state = AXArrival::State::gone;
                continue;
            }
            Rect frame = window.outerFrame();
            arrival.position = {frame.x, frame.y};
            arrival.size = {frame.width, frame.height};
            const AXFrameTarget& target = targets[i];
            SizeHints h = SizeHints::from(window.normalHints);
            bool there =
                std::abs(frame.x - target.position.x) <= 2 && std::abs(frame.y - target.position.y) <= 2 &&
                sideReached(window.client.width, target.size.width - (frame.width - window.client.width),
                            h.minWidth, h.maxWidth, h.widthStep) &&
                sideReached(window.client.height, target.size.height - (frame.height - window.client.height),
                            h.minHeight, h.maxHeight, h.heightStep);
            arrival.state = there ? AXArrival::State::arrived : AXArrival::State::stopped;
        }
        std::erase_if(open, [&](std::size_t i) { return arrivals[i].state != AXArrival::State::stopped; });
    };

    sendFence();
    look(open);
    while (!open.empty() && x.isAlive()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline || fencesBack == 2 || (interrupted_ && interrupted_())) {
            // The last look reads the windows still short of their targets from the server, in case
            // the window manager moved a frame without telling the client.
            for (std::size_t i : open)
                clientWindows_.forgetGeometry(idOf(i));
            look(open);
            break;
        }
        if (fencesSent == 1 && fencesBack == 1)
            sendFence();
        // Events read with the replies count as well as those still to come.
        if (touched.empty())
            x.awaitEvents(std::min(deadline, now + std::chrono::milliseconds(50)));
        std::vector<std::size_t> news;
        for (std::size_t i : open)
            if (touched.count(idOf(i)))
                news.push_back(i);
        touched.clear();
        if (!news.empty())
            look(news);
    }
    xcb_destroy_window(c, fence);
    x.flush();
    x.scheduleDispatch();
    if (!x.isAlive())
        return std::vector<AXArrival>(targets.size());
    return arrivals;
}

} // namespace virelo
