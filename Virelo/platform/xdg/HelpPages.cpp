#include "Virelo/platform/xdg/HelpPages.h"

#include "Virelo/platform/ProcessInfo.h"

#include <system_error>
#include <vector>

namespace virelo {

namespace {
const std::filesystem::path pageInDataFolder =
    std::filesystem::path("virelo") / "help" / "accessibility.html";

// A file URL, with every byte outside the unreserved set and "/" percent-encoded.
std::string fileUrl(const std::filesystem::path& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path.string()) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}
} // namespace

std::optional<std::string> accessibilitySettingsLink(const std::filesystem::path& programPath,
                                                     const xdg::EnvironmentLookup& environment) {
    std::vector<std::filesystem::path> candidates;
    if (programPath.is_absolute())
        candidates.push_back(
            (programPath.parent_path() / ".." / "share" / pageInDataFolder).lexically_normal());
    for (const auto& folder : xdg::dataDirectories(environment))
        candidates.push_back(folder / pageInDataFolder);
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return fileUrl(candidate);
    }
    return std::nullopt;
}

std::optional<std::string> accessibilitySettingsLink(const ProcessInfo& process) {
    if (auto link = accessibilitySettingsLink(process.bundlePath(), xdg::processEnvironment()))
        return link;
    // A program run from its build folder, before it is installed.
    std::error_code error;
    auto built = std::filesystem::path(VIRELO_BUILD_SHARE_DIR) / pageInDataFolder;
    if (std::filesystem::is_regular_file(built, error))
        return fileUrl(built);
    return std::nullopt;
}

} // namespace virelo
