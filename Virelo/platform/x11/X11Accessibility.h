#pragma once

#include "Virelo/platform/Accessibility.h"

#include <memory>
#include <xcb/xcb.h>

namespace virelo {

class X11Connection;
struct ClientWindow;

// An element model of our own over EWMH. Applications are processes by _NET_WM_PID, else by the
// X client that made the window; their windows are their client windows front to back;
// AXPosition and AXSize are the outer frame with decorations; moves go through the window manager
// (_NET_MOVERESIZE_WINDOW, NorthWest gravity), or straight to the window without one. There is no
// access to grant: the process is trusted while its connection lives and a window manager
// announces EWMH.
//
// Result codes: a dead connection gives apiDisabled; a window that is gone (or no longer
// belongs to the element's process) and a process that is gone give invalidUIElement.
class X11Accessibility final : public Accessibility {
public:
    explicit X11Accessibility(const X11Connection& connection) : connection_(connection) {}
    ~X11Accessibility() override;

    bool isProcessTrusted() override;
    bool isProcessTrusted(const AXTrustOptions& options) override;
    AXElement systemWideElement() override;
    AXElement applicationElement(std::int32_t pid) override;
    AXCopyResult copyAttributeValue(const AXElement& element, std::string_view attribute) override;
    AXError setAttributeValue(const AXElement& element, std::string_view attribute,
                              const AXValue& value) override;

private:
    AXCopyResult readSystemWide(std::string_view attribute);
    AXCopyResult readApplication(std::int32_t pid, std::string_view attribute);
    AXCopyResult readWindow(const AXElement& element, std::string_view attribute);
    AXError setWindowFrame(const AXElement& element, std::string_view attribute, const AXValue& value);
    // mayDefer: a position alone waits for the size that usually follows (until the next call of
    // this object or the end of the loop's current task), so that both reach the window manager as
    // one request.
    AXError move(const ClientWindow& window, std::optional<AXPoint> origin, std::optional<AXSize> size,
                 bool mayDefer);
    void sendPendingPosition();
    // now: ask the server this instant (the trust check), else as known in this burst (moves).
    bool windowManagerSupports(std::string_view hint, bool now) const;
    std::optional<std::uint32_t> activeWindow() const;

    const X11Connection& connection_;
    struct PendingPosition {
        xcb_window_t window;
        AXPoint origin;
    };
    std::optional<PendingPosition> pending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The subrole of a window after its _NET_WM_WINDOW_TYPE names, the most specific first; a window
// without a type is a dialog when it is transient for another, else a standard window.
std::string subroleForWindowTypes(const std::vector<std::string>& typeNames, bool transient);

} // namespace virelo
