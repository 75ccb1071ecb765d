#pragma once

#include "Virelo/engine/AXWindowSnapshotProviding.h"
#include "Virelo/platform/Accessibility.h"
#include "Virelo/platform/Workspace.h"

namespace virelo {

// Reads the windows of every running application that is not terminated and has a name, in the
// workspace's order and each application's window order. A process listed for several applications
// is read once, where it is first listed, each window under the application it shows. One full pass per call:
// an application that is slow to answer delays the whole list, so callers take it once per capture.
class AXWindowSnapshotProvider final : public AXWindowSnapshotProviding {
public:
    // Both must outlive the provider and its copies.
    AXWindowSnapshotProvider(const Workspace& workspace, Accessibility& accessibility)
        : workspace_(&workspace), accessibility_(&accessibility) {}

    // Windows smaller than 50 by 50 and windows without a readable position and size are left out.
    std::vector<AXWindowSnapshot> snapshots() const override;

private:
    const Workspace* workspace_;
    Accessibility* accessibility_;
};

} // namespace virelo
