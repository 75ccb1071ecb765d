#pragma once

#include "Virelo/engine/RunningApplicationResolving.h"
#include "Virelo/platform/Workspace.h"

namespace virelo {

// Ties a window to a running application: its own process when the window list gave one, else
// the first application with its bundle identifier, else the first whose name is the window's
// application name. Ended applications are passed over. The workspace must outlive the resolver
// and its copies.
class RunningApplicationResolver final : public RunningApplicationResolving {
public:
    explicit RunningApplicationResolver(const Workspace& workspace) : workspace_(&workspace) {}

    std::optional<std::int32_t> resolvePID(const WindowInfo& window) const override;

private:
    const Workspace* workspace_;
};

} // namespace virelo
