#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelo {

// One application entry of the XDG desktop entries (applications/*.desktop).
struct DesktopEntry {
    std::string id;   // the desktop file id without ".desktop" (sub-folders joined with "-")
    std::string name; // Name, localised for the locale when the entry has that translation
    std::optional<std::string> startupWMClass;

    bool operator==(const DesktopEntry&) const = default;
};

// The desktop entries of the data folders, read once and reread when a folder changes (looked at
// at most once a second). An entry of
// an earlier folder hides one with the same id in a later folder, as XDG prescribes.
class DesktopEntries {
public:
    // folders: the applications folders in precedence order; empty takes $XDG_DATA_HOME and
    // $XDG_DATA_DIRS (with their defaults). locale: as in $LC_MESSAGES (ll_CC.encoding@modifier).
    explicit DesktopEntries(std::vector<std::filesystem::path> folders = {}, std::string locale = {});

    std::optional<DesktopEntry> byId(std::string_view id) const;
    // The first entry whose StartupWMClass equals wmClass exactly.
    std::optional<DesktopEntry> byStartupWMClass(std::string_view wmClass) const;

    // Reads one desktop file; absent when it is no application entry, is hidden, or has no name.
    static std::optional<DesktopEntry> parse(std::string_view text, std::string id, std::string_view locale);

private:
    void refreshIfChanged() const;

    std::vector<std::filesystem::path> folders_;
    std::string locale_;
    mutable std::vector<std::filesystem::file_time_type> stamps_;
    mutable std::chrono::steady_clock::time_point lookedAt_; // when the stamps were last looked at
    mutable bool loaded_ = false;
    mutable std::vector<DesktopEntry> entries_; // in precedence order, ids unique
};

} // namespace virelo
