#include "Virelo/platform/x11/X11NotificationCenter.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"

#include <xcb/randr.h>

namespace virelo {

X11NotificationCenter::X11NotificationCenter(X11Connection& connection) : connection_(connection) {}

void X11NotificationCenter::listen() {
    if (listening_ || !connection_.isAlive())
        return;
    listening_ = true;
    X11Connection& x = connection_;
    std::optional<std::uint8_t> randr = x.randrFirstEvent();
    if (!randr)
        return;
    x.selectRandrEvents();
    // Only the monitors count: a change of the work area (a panel, the number of workspaces, the
    // same value written again) is no change of the displays and must not restore a layout.
    events_ = x.subscribeEvents([this, first = *randr](const xcb_generic_event_t& event) {
        std::uint8_t type = event.response_type & 0x7F;
        if (type == first + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
            screenParametersChanged();
        } else if (type == first + XCB_RANDR_NOTIFY) {
            // An output's properties (its EDID, say) are no screen parameters.
            if (reinterpret_cast<const xcb_randr_notify_event_t&>(event).subCode !=
                XCB_RANDR_NOTIFY_OUTPUT_PROPERTY)
                screenParametersChanged();
        }
    });
    x.flush();
}

void X11NotificationCenter::screenParametersChanged() {
    observers_.announce(notifications::screenParametersChanged, true);
}

void X11NotificationCenter::watchWindowManager() {
    if (watchingWindowManager_ || !connection_.isAlive())
        return;
    watchingWindowManager_ = true;
    X11Connection& x = connection_;
    xcb_atom_t check = x.atom("_NET_SUPPORTING_WM_CHECK");
    xcb_atom_t supported = x.atom("_NET_SUPPORTED");
    x.selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE);
    followCheckWindow();
    windowManagerEvents_ = x.subscribeEvents([this, check, supported](const xcb_generic_event_t& event) {
        std::uint8_t type = event.response_type & 0x7F;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (property.window != connection_.root() ||
                (property.atom != check && property.atom != supported))
                return;
            if (property.atom == check)
                followCheckWindow();
            observers_.announce(notifications::accessibilityTrustChanged, true);
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            if (destroyed.window != checkWindow_ || checkWindow_ == 0)
                return;
            checkWindow_ = 0;
            observers_.announce(notifications::accessibilityTrustChanged, true);
        }
    });
    x.flush();
}

void X11NotificationCenter::followCheckWindow() {
    X11Connection& x = connection_;
    auto named = PropertyRequest(x, x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1)
                     .get()
                     .cardinals();
    x.scheduleDispatch();
    xcb_window_t window = named.empty() ? xcb_window_t{0} : named[0];
    if (window == checkWindow_)
        return;
    checkWindow_ = window;
    if (window == 0)
        return;
    // A window of another client: selecting on it adds this client's mask and leaves the owner's alone.
    // The client windows read it too, and keep what they read by its property events.
    std::uint32_t mask = clientWindowEvents;
    xcb_change_window_attributes(x.get(), window, XCB_CW_EVENT_MASK, &mask);
    // It may have gone before the selection arrived, and then no destruction is told.
    auto attributes =
        awaitReply(x.get(), xcb_get_window_attributes_reply, xcb_get_window_attributes(x.get(), window));
    x.scheduleDispatch();
    if (!attributes) {
        checkWindow_ = 0;
        observers_.announce(notifications::accessibilityTrustChanged, true);
    }
}

NotificationObserverToken X11NotificationCenter::addObserver(const NotificationName& notification,
                                                             EventLoop& loop,
                                                             std::function<void()> callback) {
    auto token = observers_.add(notification, loop, std::move(callback));
    if (notification == notifications::screenParametersChanged)
        listen();
    if (notification == notifications::accessibilityTrustChanged)
        watchWindowManager();
    return token;
}

void X11NotificationCenter::removeObserver(const NotificationObserverToken& token) {
    observers_.remove(token);
}

} // namespace virelo
