#include "Virelo/data/AppDataResetCoordinator.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

namespace virelo {

namespace fs = std::filesystem;

namespace {

// "reset-2026-12-19T10-00-00": the reset's time in UTC, with no character that some file systems
// or shells treat specially.
std::string folderName(Date now) {
    std::string stamp = formatIso8601(now);
    if (!stamp.empty() && stamp.back() == 'Z')
        stamp.pop_back();
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return "reset-" + stamp;
}

} // namespace

AppDataResetCoordinator::AppDataResetCoordinator(AppSupportPaths paths, UserDefaults& defaults,
                                                 std::int64_t targetVersion, Clock clock,
                                                 std::ostream* warnings)
    : paths_(std::move(paths)), defaults_(defaults), targetVersion_(targetVersion), clock_(std::move(clock)),
      warnings_(warnings) {}

AppDataResetCoordinator::Outcome AppDataResetCoordinator::applyIfNeeded() {
    if (defaults_.integerForKey(resetVersionKey) >= targetVersion_)
        return Outcome::alreadyApplied;
    try {
        defaults_.setIntegerForKey(resetVersionKey, targetVersion_);
    } catch (const UserDefaultsError& error) {
        warn(std::string(error.what()) + "; the data files stay as they are");
        return Outcome::notRecorded;
    }
    moveDataFilesAside();
    try {
        defaults_.setBoolForKey(resetNoticePendingKey, true);
    } catch (const UserDefaultsError& error) {
        warn(error.what());
    }
    return Outcome::didReset;
}

void AppDataResetCoordinator::moveDataFilesAside() {
    std::vector<fs::path> present;
    for (const fs::path& file :
         {paths_.profilesFileURL(), paths_.layoutsFileURL(), paths_.settingsFileURL()}) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(file, error)))
            present.push_back(file);
    }
    if (present.empty())
        return;

    // A new folder each time, so an earlier reset's files are never overwritten.
    const std::string name = folderName(clock_());
    fs::path folder;
    for (int attempt = 1;; ++attempt) {
        folder = paths_.rootURL() / (attempt == 1 ? name : name + "-" + std::to_string(attempt));
        std::error_code error;
        if (fs::create_directory(folder, error)) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
            break;
        }
        // Something of that name that is not a folder: the next name.
        if (error == std::errc::file_exists)
            error.clear();
        if (error || attempt == 100) {
            warn("cannot set the data files aside in " + folder.string() + ": " +
                 (error ? error.message() : std::string("the folder exists")) + "; they stay as they are");
            return;
        }
    }
    for (const fs::path& file : present) {
        std::error_code error;
        fs::rename(file, folder / file.filename(), error);
        if (error)
            warn("cannot set " + file.string() + " aside: " + error.message());
    }
}

void AppDataResetCoordinator::warn(std::string_view line) const {
    if (warnings_)
        *warnings_ << "virelo: " << line << '\n' << std::flush;
}

bool AppDataResetCoordinator::consumeResetNotice() {
    if (!defaults_.boolForKey(resetNoticePendingKey))
        return false;
    try {
        defaults_.setBoolForKey(resetNoticePendingKey, false);
    } catch (const UserDefaultsError&) {
        // Shown again at the next start; there is nothing better to do with it.
    }
    return true;
}

bool AppDataResetCoordinator::resetNoticePending() const {
    return defaults_.boolForKey(resetNoticePendingKey);
}

} // namespace virelo
