#pragma once

#include "Virelo/platform/xdg/XdgBaseDirectories.h"

#include <filesystem>

namespace virelo {

// Where the data files live: one folder holding profiles.json, layouts.json and settings.json.
class AppSupportPaths {
public:
    // A given root is used unchanged.
    explicit AppSupportPaths(std::filesystem::path rootURL) : rootURL_(std::move(rootURL)) {}
    // "Virelo" in the XDG data folder ($XDG_DATA_HOME, default ~/.local/share). Without any home
    // directory it is "/Virelo", where an ordinary user's writes fail instead of landing in
    // whatever the working directory is.
    static AppSupportPaths standard(const xdg::EnvironmentLookup& environment = xdg::processEnvironment());

    const std::filesystem::path& rootURL() const { return rootURL_; }
    std::filesystem::path profilesFileURL() const { return rootURL_ / "profiles.json"; }
    std::filesystem::path layoutsFileURL() const { return rootURL_ / "layouts.json"; }
    std::filesystem::path settingsFileURL() const { return rootURL_ / "settings.json"; }

    // Creates the folder and its missing parents (0700) when nothing exists at the root's path; throws
    // std::filesystem::filesystem_error when that fails. An existing item is left as it is, even
    // when it is not a folder (the following write then fails). Returns the root.
    const std::filesystem::path& ensureRootDirectory() const;

    bool operator==(const AppSupportPaths&) const = default;

private:
    std::filesystem::path rootURL_;
};

} // namespace virelo
