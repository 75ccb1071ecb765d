#pragma once

#include "Virelo/foundation/Published.h"
#include "Virelo/platform/NotificationCenter.h"
#include "Virelo/platform/NotificationObservers.h"

namespace virelo {

class X11Connection;

// The notifications the X server can tell: screenParametersChanged, after RandR screen, CRTC and
// output changes (the monitors, their modes, positions and the primary one). A burst of server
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

    X11Connection& connection_;
    bool listening_ = false;
    NotificationObservers observers_;
    Subscription events_;
};

} // namespace virelo
