#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelo::xdg {

// Reads one environment variable; absent when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The environment of this process.
EnvironmentLookup processEnvironment();

// $HOME when it is an absolute path, else the home folder of the user's password entry; absent when
// neither is known.
std::optional<std::filesystem::path> homeDirectory(const EnvironmentLookup& environment);

// $XDG_DATA_HOME when it is an absolute path (relative values are ignored, as the XDG base directory
// rules ask), else the home directory's ".local/share"; absent without a home directory.
std::optional<std::filesystem::path> dataHome(const EnvironmentLookup& environment);

// $XDG_CONFIG_HOME when it is an absolute path, else the home directory's ".config"; absent without a
// home directory.
std::optional<std::filesystem::path> configHome(const EnvironmentLookup& environment);

// The data folders in precedence order: dataHome(), then the absolute entries of $XDG_DATA_DIRS
// (default /usr/local/share:/usr/share).
std::vector<std::filesystem::path> dataDirectories(const EnvironmentLookup& environment);

} // namespace virelo::xdg
