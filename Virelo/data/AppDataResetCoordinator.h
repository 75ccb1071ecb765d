#pragma once

#include "Virelo/foundation/Clock.h"
#include "Virelo/platform/UserDefaults.h"
#include "Virelo/platform/xdg/AppSupportPaths.h"

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace virelo {

// Sets the three data files aside once per reset version, at launch before any store reads them,
// and leaves a notice for the settings window to show once. Nothing is deleted: the files move
// into a dated folder beside them ("reset-2026-12-19T10-00-00", UTC).
class AppDataResetCoordinator final {
public:
    // didReset: the files were set aside on this run; alreadyApplied: the recorded version already
    // reached the target; notRecorded: the new version could not be stored, so nothing was moved
    // (moving at every launch would empty the folder each time the user saves anew).
    enum class Outcome { didReset, alreadyApplied, notRecorded };

    // The highest reset version already applied (absent reads as 0).
    static constexpr std::string_view resetVersionKey = "virelo.beta.appDataResetVersion";
    // The data were reset and the notice has not been consumed (absent reads as false).
    static constexpr std::string_view resetNoticePendingKey = "virelo.beta.resetNoticePending";

    // `defaults` and `warnings` must outlive the coordinator. `clock` names the dated folder;
    // `warnings` hears, one line each, what could not be recorded or moved.
    AppDataResetCoordinator(AppSupportPaths paths, UserDefaults& defaults, std::int64_t targetVersion,
                            Clock clock = systemClock(), std::ostream* warnings = nullptr);

    // When the recorded version is below the target: records the target version first, and only
    // once it is stored moves profiles.json, layouts.json and settings.json into a new dated folder
    // in the data folder (anything else there stays) and sets the notice. A file that cannot be
    // moved stays where it is and the reset still counts as applied, so it is not retried on every
    // launch. Never throws.
    Outcome applyIfNeeded();
    // True once after a reset: a pending notice is cleared as it is read.
    bool consumeResetNotice();
    bool resetNoticePending() const;

private:
    void moveDataFilesAside();
    void warn(std::string_view line) const;

    AppSupportPaths paths_;
    UserDefaults& defaults_;
    std::int64_t targetVersion_;
    Clock clock_;
    std::ostream* warnings_;
};

} // namespace virelo
