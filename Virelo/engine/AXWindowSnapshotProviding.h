#pragma once

#include "Virelo/foundation/Rect.h"

#include <optional>
#include <string>
#include <vector>

namespace virelo {

// One window as read through Accessibility during a capture.
struct AXWindowSnapshot {
    std::optional<std::string> bundleIdentifier{}; // of the owning running application
    std::string appName{};                         // its localized name
    std::string title{};                           // empty when it cannot be read as text
    std::optional<std::string> role{};
    std::optional<std::string> subrole{};
    Rect frame; // global points, origin at the top left of the main screen

    bool operator==(const AXWindowSnapshot&) const = default;
};

// The Accessibility windows of every running application, so capture can run without the
// Accessibility layer.
class AXWindowSnapshotProviding {
public:
    virtual ~AXWindowSnapshotProviding() = default;
    // Never fails: a failed read only leaves a window or an application out.
    virtual std::vector<AXWindowSnapshot> snapshots() const = 0;
};

} // namespace virelo
