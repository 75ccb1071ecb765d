#pragma once

#include "Virelo/platform/Workspace.h"
#include "Virelo/platform/x11/X11Applications.h"

namespace virelo {

class X11Connection;

// The running applications of the X session: the processes that own client windows (by
// _NET_WM_PID, else the X client that made the window), and this process.
class X11Workspace final : public Workspace {
public:
    // self: how this process describes itself; its windows do not override it.
    X11Workspace(const X11Connection& connection, const X11Applications& applications,
                 RunningApplication self)
        : connection_(connection), applications_(applications), self_(std::move(self)) {}

    std::optional<RunningApplication> runningApplication(std::int32_t processIdentifier) const override;
    // This process first, then each owner of client windows once, by its frontmost window.
    std::vector<RunningApplication> runningApplications() const override;
    // The executable of this process; empty when it cannot be read.
    std::string bundlePath() const override;

private:
    const X11Connection& connection_;
    const X11Applications& applications_;
    RunningApplication self_;
};

} // namespace virelo
