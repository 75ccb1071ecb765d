#pragma once

#include "Virelo/foundation/Published.h"
#include "Virelo/platform/KeyPositions.h"

#include <cstdint>
#include <memory>

struct xkb_context;
struct xkb_keymap;

namespace virelo {

class X11Connection;

// The X server's keymap of its core keyboard, compiled with xkbcommon-x11 on first use and compiled
// again when the server announces a new one (setxkbmap, another keyboard). It names key positions for
// the key events of the whole program: the system-wide monitor and the toolkit's key presses alike.
class X11Keymap final : public KeyPositions {
public:
    // connection must outlive the keymap.
    explicit X11Keymap(X11Connection& connection);
    ~X11Keymap() override;
    X11Keymap(const X11Keymap&) = delete;
    X11Keymap& operator=(const X11Keymap&) = delete;

    std::optional<std::string> positionName(std::uint32_t keyCode) override;

    // Null when the server lacks XKB or the connection is dead. It may be replaced by any event
    // dispatch; generation() tells its holders when it was.
    xkb_keymap* keymap();
    std::uint64_t generation() const { return generation_; }
    // The core keyboard, -1 without one.
    std::int32_t deviceId() const { return deviceId_; }

private:
    bool setUp();
    void reload();

    X11Connection& connection_;
    bool setUp_ = false;
    std::uint8_t xkbFirstEvent_ = 0;
    std::int32_t deviceId_ = -1;
    std::unique_ptr<xkb_context, void (*)(xkb_context*)> context_;
    std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> keymap_;
    std::uint64_t generation_ = 0;
    Subscription events_;
};

} // namespace virelo
