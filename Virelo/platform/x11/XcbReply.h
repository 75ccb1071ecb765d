#pragma once

#include <cstdlib>
#include <memory>
#include <type_traits>
#include <xcb/xcb.h>

namespace virelo {

// Every reply, error and event that libxcb hands out is malloc'ed and owned by the caller.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};

template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

template <typename T> XcbReply<T> adoptReply(T* reply) {
    return XcbReply<T>(reply);
}

using XcbError = XcbReply<xcb_generic_error_t>;

// Waits for the reply of cookie. An X error is handed to *error when given, else dropped, so that
// errors of awaited requests never reach the event queue.
template <typename ReplyFn, typename Cookie>
auto awaitReply(xcb_connection_t* connection, ReplyFn replyFn, Cookie cookie, XcbError* error = nullptr) {
    xcb_generic_error_t* raw = nullptr;
    auto reply = adoptReply(replyFn(connection, cookie, &raw));
    XcbError owned(raw);
    if (error)
        *error = std::move(owned);
    return reply;
}

} // namespace virelo
