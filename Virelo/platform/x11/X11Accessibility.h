#pragma once

#include "Virelo/platform/Accessibility.h"
#include "Virelo/platform/x11/X11ClientWindows.h"

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <xcb/xcb.h>

namespace virelo {

class X11Connection;

// An element model of our own over EWMH. Applications are processes by _NET_WM_PID, else by the
// X client that made the window; their windows are their client windows front to back;
// AXPosition and AXSize are the visible frame: decorations included, the invisible margins of a
// client-side-decorated window (_GTK_FRAME_EXTENTS) left out. Moves go through the window manager,
// position and size in one request: _NET_MOVERESIZE_WINDOW with NorthWest gravity, or a configure
// request where the window manager applies those sooner and the window's gravity is NorthWest; or
// straight to the window without a window manager. There is no access to grant: the process is trusted while
// its connection lives and a window manager announces EWMH.
//
// Result codes: a dead connection gives apiDisabled; a window that is gone (or no longer
// belongs to the element's process) and a process that is gone give invalidUIElement.
class X11Accessibility final : public Accessibility {
public:
    // Both must outlive the element model. interrupted, when given, tells that the program is asked
    // to end: the arrival check then stops waiting.
    X11Accessibility(const X11Connection& connection, X11ClientWindows& clientWindows,
                     std::function<bool()> interrupted = {})
        : connection_(connection), clientWindows_(clientWindows), interrupted_(std::move(interrupted)) {}

    bool isProcessTrusted() override;
    bool isProcessTrusted(const AXTrustOptions& options) override;
    AXElement systemWideElement() override;
    AXElement applicationElement(std::int32_t pid) override;
    AXCopyResult copyAttributeValue(const AXElement& element, std::string_view attribute) override;
    // One look at what has arrived for all of them; a window is read once for all of them.
    std::vector<AXCopyResult> copyAttributeValues(const AXElement& element,
                                                  const std::vector<std::string_view>& attributes) override;
    AXError setAttributeValue(const AXElement& element, std::string_view attribute,
                              const AXValue& value) override;
    AXFrameResult setFrame(const AXElement& window, AXPoint position, AXSize size) override;
    // Watches the windows' events, those that came since the moves too, and reads only a window
    // whose events do not tell where it is. Ends once the window manager has handled every move
    // sent before. A size counts as reached when it is the target, or as near it as the window's
    // WM_NORMAL_HINTS (limits and resize steps) let it come.
    std::vector<AXArrival> awaitFrames(const std::vector<AXFrameTarget>& targets,
                                       double timeoutSeconds) override;

private:
    AXCopyResult readSystemWide(std::string_view attribute);
    AXCopyResult readApplication(std::int32_t pid, std::string_view attribute);
    AXCopyResult readWindow(const AXElement& element, std::string_view attribute);
    // The client window behind a window element read for these attributes; null when there is
    // none, which every attribute answers with invalidUIElement. Valid as X11ClientWindows::view's.
    const ClientWindow* windowFor(const AXElement& element, bool title, bool geometry);
    AXCopyResult attributeOf(const ClientWindow& window, std::string_view attribute) const;
    // Moves the client window behind a window element; parts left absent are not changed.
    AXError move(const AXElement& element, std::optional<AXPoint> origin, std::optional<AXSize> size);
    // live: and the window manager still runs (the trust check), else as its root properties say
    // (moves).
    bool windowManagerSupports(std::string_view hint, bool live) const;
    // A window manager runs now: the root names a check window that names itself.
    bool windowManagerIsAlive() const;
    bool isLiveCheckWindow(xcb_window_t window) const;
    std::optional<std::uint32_t> activeWindow() const;
    // Whether the window manager applies a plain configure request sooner than the same move as
    // _NET_MOVERESIZE_WINDOW.
    bool prefersConfigureRequests();

    // The atoms asked for at every move, looked up once.
    struct Atoms {
        xcb_atom_t maximizedVertically = XCB_ATOM_NONE, maximizedHorizontally = XCB_ATOM_NONE,
                   fullScreen = XCB_ATOM_NONE, desktop = XCB_ATOM_NONE, dock = XCB_ATOM_NONE;
    };
    Atoms atoms() const;

    const X11Connection& connection_;
    X11ClientWindows& clientWindows_;
    mutable std::optional<Atoms> atoms_;
    std::chrono::steady_clock::time_point lastMovesSent_; // when move() last flushed
    std::function<bool()> interrupted_;
    // The check window last asked about, and whether its window manager prefers configure requests.
    std::optional<std::pair<xcb_window_t, bool>> configureRequestsFor_;
    // What the window manager was found to support, asked once per move, while the properties it
    // follows from stand (X11ClientWindows::keptPropertyChanges).
    struct Support {
        std::string hint;
        bool live = false;
        bool answer = false;
    };
    mutable std::vector<Support> supports_;
    mutable std::uint64_t supportsAt_ = 0;
    std::optional<std::uint64_t> configureRequestsAt_;
};

// The subrole of a window after its _NET_WM_WINDOW_TYPE names, the most specific first; a window
// without a type is a dialog when it is transient for another, else a standard window.
std::string subroleForWindowTypes(const std::vector<std::string>& typeNames, bool transient);

} // namespace virelo
