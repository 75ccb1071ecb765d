#include "Virelo/data/AppDataResetCoordinator.h"

#include <filesystem>
#include <system_error>

namespace virelo {

AppDataResetCoordinator::AppDataResetCoordinator(AppSupportPaths paths, UserDefaults& defaults,
                                                 std::int64_t targetVersion)
    : paths_(std::move(paths)), defaults_(defaults), targetVersion_(targetVersion) {}

AppDataResetCoordinator::Outcome AppDataResetCoordinator::applyIfNeeded() {
    if (defaults_.integerForKey(resetVersionKey) >= targetVersion_)
        return Outcome::alreadyApplied;
    for (const auto& file : {paths_.profilesFileURL(), paths_.layoutsFileURL(), paths_.settingsFileURL()}) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    defaults_.setIntegerForKey(resetVersionKey, targetVersion_);
    defaults_.setBoolForKey(resetNoticePendingKey, true);
    return Outcome::didReset;
}

bool AppDataResetCoordinator::consumeResetNotice() {
    if (!defaults_.boolForKey(resetNoticePendingKey))
        return false;
    defaults_.setBoolForKey(resetNoticePendingKey, false);
    return true;
}

bool AppDataResetCoordinator::resetNoticePending() const {
    return defaults_.boolForKey(resetNoticePendingKey);
}

} // namespace virelo
