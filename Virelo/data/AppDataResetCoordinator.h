#pragma once

#include "Virelo/platform/UserDefaults.h"
#include "Virelo/platform/xdg/AppSupportPaths.h"

#include <cstdint>
#include <string_view>

namespace virelo {

// Deletes the three data files once per reset version, at launch before any store reads them,
// and leaves a notice for the settings window to show once.
class AppDataResetCoordinator final {
public:
    enum class Outcome { didReset, alreadyApplied };

    // The highest reset version already applied (absent reads as 0).
    static constexpr std::string_view resetVersionKey = "virelo.beta.appDataResetVersion";
    // The data were reset and the notice has not been consumed (absent reads as false).
    static constexpr std::string_view resetNoticePendingKey = "virelo.beta.resetNoticePending";

    // `defaults` must outlive the coordinator.
    AppDataResetCoordinator(AppSupportPaths paths, UserDefaults& defaults, std::int64_t targetVersion);

    // When the recorded version is below the target: removes profiles.json, layouts.json and
    // settings.json (the folder and anything else in it stay), records the target version and
    // sets the notice. A file that cannot be removed stays and the reset still counts as applied,
    // so it is not retried on every launch. Never throws.
    Outcome applyIfNeeded();
    // True once after a reset: a pending notice is cleared as it is read.
    bool consumeResetNotice();
    bool resetNoticePending() const;

private:
    AppSupportPaths paths_;
    UserDefaults& defaults_;
    std::int64_t targetVersion_;
};

} // namespace virelo
