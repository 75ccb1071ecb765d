#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

class ProcessInfo;

// One running application as the single-instance guard sees it.
struct InstanceProbe {
    std::int32_t pid = 0;
    std::optional<std::string> bundleIdentifier; // absent for processes without one

    bool operator==(const InstanceProbe&) const = default;
};

// Finds another running copy of this program and brings it to the front. The providers are injected;
// the session bus's are in platform/qt (SessionBusInstances.h).
struct SingleInstanceGuard {
    std::int32_t currentPID = 0;
    std::string bundleIdentifier;
    // The running applications, in the order the platform lists them.
    std::function<std::vector<InstanceProbe>()> runningInstances;
    // Brings the application with that process id to the front; main thread only.
    std::function<void(std::int32_t pid)> activate;

    // The first probe, in list order, of another process whose identifier equals ours exactly (letter
    // case included); probes without an identifier are skipped. Asks runningInstances once.
    std::optional<InstanceProbe> existingInstance() const;
    // Searches again and activates what it finds; nothing when the other copy ended meanwhile.
    void activateExistingInstance() const;
};

// The identifier that marks copies of this program: the process's own, else "com.zarnel.virelo".
std::string singleInstanceBundleIdentifier(const ProcessInfo& process);

} // namespace virelo
