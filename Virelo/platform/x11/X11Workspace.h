#pragma once

#include "Virelo/platform/Workspace.h"
#include "Virelo/platform/x11/X11Applications.h"

namespace virelo {

class X11ClientWindows;
class X11Connection;

// The running applications of the X session: the processes that own client windows (by
// _NET_WM_PID, else the X client that made the window), and this process. A process whose windows
// name different applications (a browser's installed web applications, an office suite's parts) is
// listed once for each of them, so that each can be paired and excluded on its own; asked by
// process id, it answers as its frontmost window names it.
class X11Workspace final : public Workspace {
public:
    // self: how this process describes itself; its windows do not override it.
    X11Workspace(const X11Connection& connection, X11ClientWindows& clientWindows,
                 const X11Applications& applications, RunningApplication self)
        : connection_(connection), clientWindows_(clientWindows), applications_(applications),
          self_(std::move(self)) {}

    std::optional<RunningApplication> runningApplication(std::int32_t processIdentifier) const override;
    // This process first, then each application of the client windows once, by its frontmost window.
    std::vector<RunningApplication> runningApplications() const override;
    // As the window itself names its application.
    std::optional<RunningApplication> applicationShowing(std::int32_t processIdentifier,
                                                         std::int64_t windowNumber) const override;

private:
    const X11Connection& connection_;
    X11ClientWindows& clientWindows_;
    const X11Applications& applications_;
    RunningApplication self_;
};

} // namespace virelo
