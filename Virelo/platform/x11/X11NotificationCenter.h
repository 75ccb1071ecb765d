#pragma once

#include "Virelo/foundation/Published.h"
#include "Virelo/platform/NotificationCenter.h"

#include <map>
#include <memory>

namespace virelo {

class X11Connection;

// The notifications the X server can tell: screenParametersChanged, after RandR screen, CRTC and
// output changes and after the window manager's work area changes. A burst of server events (one
// xrandr call makes several) reaches each observer as one delivery. Observers of other
// notifications are kept but never called: wake, unlock and activation come from elsewhere.
class X11NotificationCenter final : public NotificationCenter {
public:
    explicit X11NotificationCenter(X11Connection& connection);

    NotificationObserverToken addObserver(const NotificationName& notification, EventLoop& loop,
                                          std::function<void()> callback) override;
    void removeObserver(const NotificationObserverToken& token) override;

private:
    struct Observer {
        NotificationName notification;
        EventLoop* loop;
        std::shared_ptr<bool> alive;
        std::shared_ptr<bool> deliveryPosted;
        std::shared_ptr<std::function<void()>> callback;
    };

    void listen();
    void screenParametersChanged();

    X11Connection& connection_;
    bool listening_ = false;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Observer> observers_;
    Subscription events_;
};

} // namespace virelo
