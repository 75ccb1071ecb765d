#pragma once

#include "Virelo/engine/WindowListProviding.h"
#include "Virelo/foundation/DebugInstrumentation.h"
#include "Virelo/platform/WindowServer.h"
#include "Virelo/platform/Workspace.h"

#include <optional>

namespace virelo {

// The application windows on screen now, read from the window server: the system's own chrome and
// anything smaller than 50 by 50 points left out, ordered by application name. The window server
// and the workspace must outlive the provider and its copies.
class WindowListProvider final : public WindowListProviding {
public:
    WindowListProvider(const WindowServer& windowServer, const Workspace& workspace,
                       std::optional<DebugInstrumentation> debugInstrumentation = std::nullopt)
        : windowServer_(&windowServer), workspace_(&workspace), debugInstrumentation_(debugInstrumentation) {}

    std::vector<WindowInfo> currentWindows() const override;

private:
    const WindowServer* windowServer_;
    const Workspace* workspace_;
    std::optional<DebugInstrumentation> debugInstrumentation_; // never read
};

} // namespace virelo
