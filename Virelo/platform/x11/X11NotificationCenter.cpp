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
