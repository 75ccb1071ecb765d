#include "Virelo/platform/x11/X11Connection.h"

#include <cmath>
#include <cstring>
#include <poll.h>
#include <utility>
#include <xcb/randr.h>
#include <xcb/res.h>

namespace virelo {

bool X11Connection::canOpen(const char* displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName, &screenNumber);
    bool usable = !xcb_connection_has_error(connection) &&
                  screenNumber < xcb_setup_roots_iterator(xcb_get_setup(connection)).rem;
    xcb_disconnect(connection);
    return usable;
}

X11Connection::X11Connection(EventLoop& loop, const char* displayName)
    : loop_(loop), handlers_(std::make_shared<Handlers>()) {
    int screenNumber = 0;
    connection_ = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        broken_ = true;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        broken_ = true;
        return;
    }
    root_ = screens.data->root;

    // Monitors need RandR 1.5 and client process ids X-Resource 1.2; asking for a version also
    // tells the server which one we speak. A request of an extension the server lacks would close
    // the connection, so presence comes first.
    xcb_prefetch_extension_data(connection_, &xcb_randr_id);
    xcb_prefetch_extension_data(connection_, &xcb_res_id);
    const auto* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
    const auto* res = xcb_get_extension_data(connection_, &xcb_res_id);
    xcb_randr_query_version_cookie_t randrVersion{};
    xcb_res_query_version_cookie_t resVersion{};
    if (randr && randr->present)
        randrVersion = xcb_randr_query_version(connection_, 1, 5);
    if (res && res->present)
        resVersion = xcb_res_query_version(connection_, 1, 2);
    if (randr && randr->present) {
        auto version = awaitReply(connection_, xcb_randr_query_version_reply, randrVersion);
        if (version && (version->major_version > 1 || version->minor_version >= 5))
            randrFirstEvent_ = randr->first_event;
    }
    if (res && res->present) {
        auto version = awaitReply(connection_, xcb_res_query_version_reply, resVersion);
        clientPids_ = version && (version->server_major > 1 || version->server_minor >= 2);
    }

    watch_ = loop_.watchReadable(xcb_get_file_descriptor(connection_), [this] { dispatchEvents(); });
}

X11Connection::~X11Connection() {
    *alive_ = false;
    watch_.cancel();
    pending_.clear();
    if (connection_)
        xcb_disconnect(connection_);
}

bool X11Connection::isAlive() const {
    if (!broken_ && xcb_connection_has_error(connection_))
        noticeBreak();
    return !broken_;
}

void X11Connection::noticeBreak() const {
    if (broken_)
        return;
    broken_ = true;
    // The socket stays readable (end of file) once the server is gone; leave the loop's watch
    // from a task of its own, not from inside the watch's callback.
    loop_.post([alive = alive_, this] {
        if (!*alive)
            return;
        watch_.cancel();
        auto handlers = handlers_->lost;
        for (auto& [id, handler] : handlers)
            if (handlers_->lost.count(id))
                handler();
    });
}

xcb_atom_t X11Connection::atom(std::string_view name) const {
    if (auto found = atoms_.find(name); found != atoms_.end())
        return found->second;
    internAtoms({name});
    auto found = atoms_.find(name);
    return found != atoms_.end() ? found->second : xcb_atom_t{XCB_ATOM_NONE};
}

void X11Connection::internAtoms(const std::vector<std::string_view>& names) const {
    if (!isAlive())
        return;
    std::vector<std::pair<std::string_view, xcb_intern_atom_cookie_t>> cookies;
    for (auto name : names)
        if (!atoms_.count(name))
            cookies.emplace_back(
                name, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    for (auto& [name, cookie] : cookies) {
        auto reply = awaitReply(connection_, xcb_intern_atom_reply, cookie);
        if (reply) {
            atoms_.emplace(std::string(name), reply->atom);
            atomNames_.emplace(reply->atom, std::string(name));
        }
    }
    scheduleDispatch();
}

std::string X11Connection::atomName(xcb_atom_t atom) const {
    if (auto found = atomNames_.find(atom); found != atomNames_.end())
        return found->second;
    if (!isAlive() || atom == XCB_ATOM_NONE)
        return {};
    auto reply = awaitReply(connection_, xcb_get_atom_name_reply, xcb_get_atom_name(connection_, atom));
    if (!reply)
        return {};
    std::string name(xcb_get_atom_name_name(reply.get()),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
    atomNames_.emplace(atom, name);
    atoms_.emplace(name, atom);
    return name;
}

Subscription X11Connection::subscribeEvents(EventHandler handler) {
    std::uint64_t id = handlers_->nextId++;
    handlers_->events.emplace(id, std::move(handler));
    std::weak_ptr<Handlers> weak = handlers_;
    return Subscription([weak, id] {
        if (auto handlers = weak.lock())
            handlers->events.erase(id);
    });
}

Subscription X11Connection::observeEventsAtOnce(EventHandler observer) const {
    std::uint64_t id = handlers_->nextId++;
    handlers_->atOnce.emplace(id, std::move(observer));
    std::weak_ptr<Handlers> weak = handlers_;
    return Subscription([weak, id] {
        if (auto handlers = weak.lock())
            handlers->atOnce.erase(id);
    });
}

Subscription X11Connection::subscribeConnectionLost(std::function<void()> handler) {
    std::uint64_t id = handlers_->nextId++;
    handlers_->lost.emplace(id, std::move(handler));
    std::weak_ptr<Handlers> weak = handlers_;
    return Subscription([weak, id] {
        if (auto handlers = weak.lock())
            handlers->lost.erase(id);
    });
}

void X11Connection::scheduleDispatch() const {
    if (dispatchPosted_ || broken_)
        return;
    dispatchPosted_ = true;
    loop_.post([alive = alive_, this] {
        if (!*alive)
            return;
        dispatchPosted_ = false;
        // Requests left in the buffer (moves, which a window manager takes best together) go now.
        xcb_flush(connection_);
        dispatchEvents();
    });
}

void X11Connection::pumpEvents() const {
    pump(xcb_poll_for_event);
}

void X11Connection::pumpQueuedEvents() const {
    pump(xcb_poll_for_queued_event);
}

void X11Connection::pump(xcb_generic_event_t* (*next)(xcb_connection_t*)) const {
    if (!isAlive())
        return;
    bool any = false;
    while (auto event = adoptReply(next(connection_))) {
        for (auto& [id, observer] : handlers_->atOnce)
            observer(*event);
        pending_.push_back(std::move(event));
        ++eventsRead_;
        any = true;
    }
    if (any)
        scheduleDispatch();
    isAlive();
}

bool X11Connection::awaitEvents(std::chrono::steady_clock::time_point deadline) const {
    if (!isAlive())
        return false;
    std::uint64_t before = eventsRead_;
    pumpEvents();
    if (eventsRead_ != before)
        return true;
    auto remaining = std::chrono::duration<double, std::milli>(deadline - std::chrono::steady_clock::now());
    if (remaining.count() <= 0)
        return false;
    pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&socket, 1, static_cast<int>(std::ceil(remaining.count())));
    pumpEvents();
    return eventsRead_ != before;
}

void X11Connection::dispatchEvents() const {
    pumpEvents();
    while (!pending_.empty()) {
        auto event = std::move(pending_.front());
        pending_.pop_front();
        // A handler may subscribe or unsubscribe others while we deliver.
        auto handlers = handlers_->events;
        for (auto& [id, handler] : handlers)
            if (handlers_->events.count(id))
                handler(*event);
    }
}

void X11Connection::selectRootEvents(std::uint32_t eventMask) {
    if ((rootEventMask_ | eventMask) == rootEventMask_ || !isAlive())
        return;
    rootEventMask_ |= eventMask;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEventMask_);
    xcb_flush(connection_);
}

void X11Connection::selectRandrEvents() const {
    if (randrSelected_ || !randrFirstEvent_ || !isAlive())
        return;
    randrSelected_ = true;
    xcb_randr_select_input(connection_, root_,
                           XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
    xcb_flush(connection_);
}

bool X11Connection::flush() const {
    return isAlive() && xcb_flush(connection_) > 0;
}

bool X11Connection::sync() const {
    if (!isAlive())
        return false;
    auto reply = awaitReply(connection_, xcb_get_input_focus_reply, xcb_get_input_focus(connection_));
    scheduleDispatch();
    return reply != nullptr;
}

std::vector<std::uint32_t> PropertyValue::cardinals() const {
    std::vector<std::uint32_t> values;
    if (format != 32)
        return values;
    values.resize(bytes.size() / 4);
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

std::string PropertyValue::text() const {
    if (format != 8)
        return {};
    return std::string(bytes.begin(), bytes.end());
}

PropertyRequest::PropertyRequest(const X11Connection& connection, xcb_window_t window, xcb_atom_t property,
                                 xcb_atom_t type, std::uint32_t maxLongs) {
    if (!connection.isAlive() || property == XCB_ATOM_NONE)
        return;
    connection_ = connection.get();
    cookie_ = xcb_get_property(connection_, 0, window, property, type, 0, maxLongs);
    pending_ = true;
}

PropertyRequest::PropertyRequest(PropertyRequest&& other) noexcept
    : connection_(other.connection_), cookie_(other.cookie_), pending_(std::exchange(other.pending_, false)) {
}

PropertyRequest& PropertyRequest::operator=(PropertyRequest&& other) noexcept {
    if (this != &other) {
        discard();
        connection_ = other.connection_;
        cookie_ = other.cookie_;
        pending_ = std::exchange(other.pending_, false);
    }
    return *this;
}

PropertyRequest::~PropertyRequest() {
    discard();
}

void PropertyRequest::discard() {
    if (pending_)
        xcb_discard_reply(connection_, cookie_.sequence);
    pending_ = false;
}

PropertyValue PropertyRequest::get() {
    PropertyValue value;
    if (!pending_)
        return value;
    pending_ = false;
    auto reply = awaitReply(connection_, xcb_get_property_reply, cookie_);
    return reply ? propertyValueOf(*reply) : value;
}

PropertyValue propertyValueOf(const xcb_get_property_reply_t& reply) {
    PropertyValue value;
    if (reply.type == XCB_ATOM_NONE)
        return value;
    value.type = reply.type;
    value.format = reply.format;
    const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(&reply));
    int length = xcb_get_property_value_length(&reply);
    if (length > 0)
        value.bytes.assign(data, data + length);
    return value;
}

} // namespace virelo
