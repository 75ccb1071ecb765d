#include "Virelo/engine/AXWindowSnapshotProvider.h"

#include "Virelo/engine/AXWindowReader.h"

#include <cmath>
#include <map>
#include <set>

namespace virelo {

namespace {

constexpr double minimumSide = 50;

} // namespace

std::vector<AXWindowSnapshot> AXWindowSnapshotProvider::snapshots() const {
    AXWindowReader reader(*accessibility_);
    std::vector<AXWindowSnapshot> out;
    const std::vector<RunningApplication> applications = workspace_->runningApplications();
    auto listed = [](const RunningApplication& application) {
        return !application.isTerminated && application.localizedName;
    };
    // A process that shows several applications is listed once for each, but its windows are
    // read once, each under the application it shows.
    std::map<std::int32_t, int> identities;
    for (const RunningApplication& application : applications)
        if (listed(application))
            ++identities[application.processIdentifier];
    std::set<std::int32_t> visited;
    for (const RunningApplication& application : applications) {
        if (!listed(application) || !visited.insert(application.processIdentifier).second)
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
            const RunningApplication* owner = &application;
            std::optional<RunningApplication> shown;
            if (identities[application.processIdentifier] > 1) {
                shown = workspace_->applicationShowing(application.processIdentifier, window->windowId);
                if (shown && shown->localizedName)
                    owner = &*shown;
            }
            out.push_back({
                .bundleIdentifier = owner->bundleIdentifier,
                .appName = *owner->localizedName,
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
