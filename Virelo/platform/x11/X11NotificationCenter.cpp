#include "Virelo/platform/x11/X11NotificationCenter.h"

#include "Virelo/platform/x11/X11Connection.h"

#include <xcb/randr.h>

namespace virelo {

X11NotificationCenter::X11NotificationCenter(X11Connection& connection) : connection_(connection) {}

void X11NotificationCenter::listen() {
    if (listening_ || !connection_.isAlive())
        return;
    listening_ = true;
    X11Connection& x = connection_;
    xcb_atom_t workArea = x.atom("_NET_WORKAREA");
    std::optional<std::uint8_t> randr = x.randrFirstEvent();
    x.selectRandrEvents();
    x.selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE);
    events_ = x.subscribeEvents([this, randr, workArea](const xcb_generic_event_t& event) {
        std::uint8_t type = event.response_type & 0x7F;
        if (randr && type == *randr + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
            screenParametersChanged();
        } else if (randr && type == *randr + XCB_RANDR_NOTIFY) {
            // An output's properties (its EDID, say) are no screen parameters.
            if (reinterpret_cast<const xcb_randr_notify_event_t&>(event).subCode !=
                XCB_RANDR_NOTIFY_OUTPUT_PROPERTY)
                screenParametersChanged();
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (property.window == connection_.root() && property.atom == workArea)
                screenParametersChanged();
        }
    });
    x.flush();
}

void X11NotificationCenter::screenParametersChanged() {
    observers_.announce(notifications::screenParametersChanged, true);
}

NotificationObserverToken X11NotificationCenter::addObserver(const NotificationName& notification,
                                                             EventLoop& loop,
                                                             std::function<void()> callback) {
    auto token = observers_.add(notification, loop, std::move(callback));
    if (notification == notifications::screenParametersChanged)
        listen();
    return token;
}

void X11NotificationCenter::removeObserver(const NotificationObserverToken& token) {
    observers_.remove(token);
}

} // namespace virelo
