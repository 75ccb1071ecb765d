#include "Virelo/platform/x11/X11Keymap.h"

#include "Virelo/platform/x11/X11Connection.h"

// xcb's XKB header names a member "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace virelo {

X11Keymap::X11Keymap(X11Connection& connection)
    : connection_(connection), context_(nullptr, &xkb_context_unref), keymap_(nullptr, &xkb_keymap_unref) {}

X11Keymap::~X11Keymap() = default;

bool X11Keymap::setUp() {
    if (setUp_)
        return deviceId_ >= 0;
    if (!connection_.isAlive())
        return false;
    setUp_ = true;
    xcb_connection_t* c = connection_.get();
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbFirstEvent_,
                                     nullptr))
        return false;
    context_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    std::int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    if (!context_ || device < 0)
        return false;
    deviceId_ = device;

    std::uint16_t kinds = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    xcb_xkb_select_events(c, static_cast<xcb_xkb_device_spec_t>(deviceId_), kinds, 0, kinds, 0xFF, 0xFF,
                          nullptr);
    connection_.flush();
    events_ = connection_.subscribeEvents([this](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != xkbFirstEvent_)
            return;
        // All XKB events share one code; the kind is in the second byte.
        std::uint8_t kind = reinterpret_cast<const std::uint8_t*>(&event)[1];
        if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY)
            reload();
    });
    reload();
    return true;
}

void X11Keymap::reload() {
    if (!connection_.isAlive())
        return;
    xkb_keymap* fresh = xkb_x11_keymap_new_from_device(context_.get(), connection_.get(), deviceId_,
                                                       XKB_KEYMAP_COMPILE_NO_FLAGS);
    // A keymap that does not compile leaves the last one in place.
    if (!fresh)
        return;
    keymap_.reset(fresh);
    ++generation_;
}

xkb_keymap* X11Keymap::keymap() {
    if (!setUp())
        return nullptr;
    return keymap_.get();
}

std::optional<std::string> X11Keymap::positionName(std::uint32_t keyCode) {
    xkb_keymap* map = keymap();
    if (!map || keyCode == 0)
        return std::nullopt;
    const char* name = xkb_keymap_key_get_name(map, keyCode);
    if (!name)
        return std::nullopt;
    return std::string(name);
}

} // namespace virelo
