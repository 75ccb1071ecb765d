#include "Virelo/platform/SingleInstanceGuard.h"

#include "Virelo/platform/ProcessInfo.h"

namespace virelo {

std::optional<InstanceProbe> SingleInstanceGuard::existingInstance() const {
    for (const auto& probe : runningInstances())
        if (probe.pid != currentPID && probe.bundleIdentifier && *probe.bundleIdentifier == bundleIdentifier)
            return probe;
    return std::nullopt;
}

void SingleInstanceGuard::activateExistingInstance() const {
    if (auto probe = existingInstance())
        activate(probe->pid);
}

std::string singleInstanceBundleIdentifier(const ProcessInfo& process) {
    return process.bundleIdentifier().value_or("com.zarnel.virelo");
}

} // namespace virelo
