#pragma once

#include "Virelo/foundation/EventLoop.h"
#include "Virelo/foundation/Published.h"
#include "Virelo/platform/x11/XcbReply.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <xcb/xcb.h>

namespace virelo {

// The one connection to the X server that all of the X11 platform layer shares. The event loop
// watches its socket; events are handed to the subscribed handlers in arrival order.
//
// A connection that could not be opened, or that broke later (the server went away), is dead:
// isAlive() is false, requests are not sent, and every reader answers its failure value.
class X11Connection {
public:
    using EventHandler = std::function<void(const xcb_generic_event_t&)>;

    // displayName: as in $DISPLAY; nullptr takes $DISPLAY.
    explicit X11Connection(EventLoop& loop, const char* displayName = nullptr);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Whether a connection to the display (as in $DISPLAY; nullptr takes $DISPLAY) opens and names a
    // screen; the connection is closed again.
    static bool canOpen(const char* displayName = nullptr);

    // Also notices a break that happened since the last call and tears down the watch.
    bool isAlive() const;
    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    EventLoop& loop() const { return loop_; }

    // Interned on first use and cached; XCB_ATOM_NONE on a dead connection.
    xcb_atom_t atom(std::string_view name) const;
    // Interns all names with one round trip.
    void internAtoms(const std::vector<std::string_view>& names) const;
    std::string atomName(xcb_atom_t atom) const;

    // The first event code of RandR, absent when the server lacks RandR 1.5.
    std::optional<std::uint8_t> randrFirstEvent() const { return randrFirstEvent_; }
    // Whether the server names the local process behind a client (X-Resource 1.2).
    bool knowsClientPids() const { return clientPids_; }

    // Handlers run from the event loop, never inside the call that subscribes.
    Subscription subscribeEvents(EventHandler handler);
    // Sees each event as soon as it is read, which may be in the middle of any call of the layer:
    // for bookkeeping that calls nothing back.
    Subscription observeEventsAtOnce(EventHandler observer) const;
    // Runs once, from the event loop, when a live connection breaks.
    Subscription subscribeConnectionLost(std::function<void()> handler);

    // Replies may have pulled events off the socket into libxcb's queue, where a readable watch
    // never sees them; readers call this after their round trips so the queue is drained soon.
    // Requests still in the buffer are sent then too.
    void scheduleDispatch() const;
    // Drains what libxcb has queued and what the socket holds, handing each event out.
    void dispatchEvents() const;
    // Reads what has arrived without waiting; the at-once observers see it now, the handlers at the
    // next dispatch.
    void pumpEvents() const;
    // The same for what the waits for replies have already read off the socket, without reading it.
    void pumpQueuedEvents() const;

    // Waits until the server has sent something or the deadline has passed, then reads it as
    // pumpEvents() does; true when an event arrived. For a caller that must see a reaction to its
    // own request before it goes on, without returning to the event loop.
    bool awaitEvents(std::chrono::steady_clock::time_point deadline) const;
    // How many events have been read so far: a reader that sees it grow during its round trips
    // knows that what it just read may already be out of date.
    std::uint64_t eventCount() const { return eventsRead_; }

    // Adds to the events this client hears on the root window; every part that listens there asks
    // through here, since a client has one event mask per window.
    void selectRootEvents(std::uint32_t eventMask);

    // Hears RandR's screen, CRTC, output and output-property changes on the root window; one
    // selection for every part that needs them.
    void selectRandrEvents() const;

    // Sends what is buffered; false when the connection is dead.
    bool flush() const;
    // A round trip: every request sent before it has been processed when it returns true.
    bool sync() const;

private:
    void noticeBreak() const;
    // Hands each event next gives to the observers and queues it for the handlers.
    void pump(xcb_generic_event_t* (*next)(xcb_connection_t*)) const;

    EventLoop& loop_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::optional<std::uint8_t> randrFirstEvent_;
    bool clientPids_ = false;

    std::uint32_t rootEventMask_ = 0;
    mutable bool broken_ = false;
    mutable bool dispatchPosted_ = false;
    mutable bool randrSelected_ = false;
    mutable ScheduledHandle watch_;
    // Looked up by name many times for every window a restore moves: hashed, and by string_view.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    mutable std::unordered_map<std::string, xcb_atom_t, NameHash, std::equal_to<>> atoms_;
    mutable std::map<xcb_atom_t, std::string> atomNames_;

    struct Handlers {
        std::uint64_t nextId = 0;
        std::map<std::uint64_t, EventHandler> events;
        std::map<std::uint64_t, EventHandler> atOnce;
        std::map<std::uint64_t, std::function<void()>> lost;
    };
    std::shared_ptr<Handlers> handlers_;
    mutable std::deque<XcbReply<xcb_generic_event_t>> pending_;
    mutable std::uint64_t eventsRead_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The value of a window property; empty when the window has none (or has vanished).
struct PropertyValue {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0;
    std::vector<std::uint8_t> bytes;

    std::vector<std::uint32_t> cardinals() const; // format 32 only
    std::string text() const;                     // format 8 only
    bool empty() const { return bytes.empty(); }
};

// What a property reply holds; empty when the window lacks the property.
PropertyValue propertyValueOf(const xcb_get_property_reply_t& reply);

// A pipelined property read: the request goes out at construction, the reply is read by get().
// A request dropped unread has its reply discarded.
class PropertyRequest {
public:
    PropertyRequest() = default;
    PropertyRequest(const X11Connection& connection, xcb_window_t window, xcb_atom_t property,
                    xcb_atom_t type = XCB_ATOM_ANY, std::uint32_t maxLongs = 1u << 16);
    PropertyRequest(PropertyRequest&& other) noexcept;
    PropertyRequest& operator=(PropertyRequest&& other) noexcept;
    ~PropertyRequest();
    PropertyValue get();

private:
    void discard();

    xcb_connection_t* connection_ = nullptr;
    xcb_get_property_cookie_t cookie_{};
    bool pending_ = false;
};

} // namespace virelo
