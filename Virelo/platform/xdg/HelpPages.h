#pragma once

#include "Virelo/platform/xdg/XdgBaseDirectories.h"

#include <filesystem>
#include <optional>
#include <string>

namespace virelo {

class ProcessInfo;

// The link every "Open Accessibility Settings" opens. X11 has no permission to grant, so it is a page
// of our own, installed with the program, that says where access comes from. The page is looked for
// beside the program (<prefix>/bin/../share/virelo/help), then in the XDG data folders; absent when it
// is nowhere, so callers show nothing to open.
std::optional<std::string> accessibilitySettingsLink(const std::filesystem::path& programPath,
                                                     const xdg::EnvironmentLookup& environment);
// For this program, in its environment, and in the build tree when it is not installed.
std::optional<std::string> accessibilitySettingsLink(const ProcessInfo& process);

} // namespace virelo
