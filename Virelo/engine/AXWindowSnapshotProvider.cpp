#include "Virelo/engine/AXWindowSnapshotProvider.h"

#include "Virelo/engine/AXWindowReader.h"

#include <cmath>

namespace virelo {

namespace {

constexpr double minimumSide = 50;

} // namespace

std::vector<AXWindowSnapshot> AXWindowSnapshotProvider::snapshots() const {
    AXWindowReader reader(*accessibility_);
    std::vector<AXWindowSnapshot> out;
    for (const RunningApplication& application : workspace_->runningApplications()) {
        if (application.isTerminated || !application.localizedName)
            continue;
        AXCopyResult list = accessibility_->copyAttributeValue(
            accessibility_->applicationElement(application.processIdentifier), axattr::windows);
        if (list.result != AXError::success || !list.value || !list.value->list())
            continue;
        for (const AXValue& item : *list.value->list()) {
            const AXElement* window = item.element();
            if (!window)
                continue;
            auto position = reader.position(*window);
            if (!position)
                continue;
            auto size = reader.size(*window);
            if (!size)
                continue;
            // Written so that a size that is not a number fails too.
            if (!(std::abs(size->width) >= minimumSide && std::abs(size->height) >= minimumSide))
                continue;
            out.push_back({
                .bundleIdentifier = application.bundleIdentifier,
                .appName = *application.localizedName,
                .title = reader.text(*window, axattr::title).value_or(std::string()),
                .role = reader.text(*window, axattr::role),
                .subrole = reader.text(*window, axattr::subrole),
                .frame = {position->x, position->y, size->width, size->height},
            });
        }
    }
    return out;
}

} // namespace virelo
