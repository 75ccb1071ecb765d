#include "Virelo/engine/RunningApplicationResolver.h"

#include <algorithm>

namespace virelo {

std::optional<std::int32_t> RunningApplicationResolver::resolvePID(const WindowInfo& window) const {
    if (window.ownerPID)
        return window.ownerPID;

    const std::vector<RunningApplication> applications = workspace_->runningApplications();
    const auto firstWhere = [&](auto&& predicate) -> std::optional<std::int32_t> {
        const auto found =
            std::find_if(applications.begin(), applications.end(),
                         [&](const RunningApplication& app) { return !app.isTerminated && predicate(app); });
        if (found == applications.end())
            return std::nullopt;
        return found->processIdentifier;
    };

    if (window.bundleIdentifier) {
        if (auto pid = firstWhere([&](const RunningApplication& app) {
                return app.bundleIdentifier == window.bundleIdentifier;
            }))
            return pid;
    }
    return firstWhere([&](const RunningApplication& app) { return app.localizedName == window.appName; });
}

} // namespace virelo
