#pragma once

#include "Virelo/foundation/Published.h"
#include "Virelo/platform/NotificationCenter.h"
#include "Virelo/platform/NotificationObservers.h"

#include <xcb/xcb.h>

namespace virelo {

class X11Connection;

// The notifications the X server can tell: screenParametersChanged, after RandR screen, CRTC and
// output changes (the monitors, their modes, positions and the primary one); accessibilityTrustChanged,
// when a window manager announces itself (_NET_SUPPORTING_WM_CHECK, _NET_SUPPORTED on the root) and
// when its check window is destroyed, as it is when the window manager dies. A burst of server
// events (one xrandr call makes several) reaches each observer as one delivery. Observers of other
// notifications are kept but never called: wake, unlock and activation come from elsewhere.
class X11NotificationCenter final : public NotificationCenter {
public:
    explicit X11NotificationCenter(X11Connection& connection);

    NotificationObserverToken addObserver(const NotificationName& notification, EventLoop& loop,
                                          std::function<void()> callback) override;
    void removeObserver(const NotificationObserverToken& token) override;

private:
    void listen();
    void screenParametersChanged();
    void watchWindowManager();
    // Hears the destruction of the check window the root names now.
    void followCheckWindow();

    X11Connection& connection_;
    bool listening_ = false;
    NotificationObservers observers_;
    Subscription events_;
    bool watchingWindowManager_ = false;
    xcb_window_t checkWindow_ = 0;
    Subscription windowManagerEvents_;
};

} // namespace virelo
