#include "Virelo/platform/xdg/XdgBaseDirectories.h"

#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace virelo::xdg {

namespace {

std::optional<std::filesystem::path> absolute(const std::optional<std::string>& value) {
    if (!value || value->empty() || value->front() != '/')
        return std::nullopt;
    return std::filesystem::path(*value);
}

std::optional<std::filesystem::path> passwordEntryHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return std::nullopt;
    return absolute(std::string(found->pw_dir));
}

} // namespace

EnvironmentLookup processEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (!value)
            return std::nullopt;
        return std::string(value);
    };
}

std::optional<std::filesystem::path> homeDirectory(const EnvironmentLookup& environment) {
    if (auto home = absolute(environment("HOME")))
        return home;
    return passwordEntryHome();
}

std::optional<std::filesystem::path> dataHome(const EnvironmentLookup& environment) {
    if (auto dataHome = absolute(environment("XDG_DATA_HOME")))
        return dataHome;
    if (auto home = homeDirectory(environment))
        return *home / ".local" / "share";
    return std::nullopt;
}

std::optional<std::filesystem::path> configHome(const EnvironmentLookup& environment) {
    if (auto configHome = absolute(environment("XDG_CONFIG_HOME")))
        return configHome;
    if (auto home = homeDirectory(environment))
        return *home / ".config";
    return std::nullopt;
}

std::vector<std::filesystem::path> dataDirectories(const EnvironmentLookup& environment) {
    std::vector<std::filesystem::path> folders;
    if (auto home = dataHome(environment))
        folders.push_back(*home);
    std::string dirs = environment("XDG_DATA_DIRS").value_or("");
    if (dirs.empty())
        dirs = "/usr/local/share:/usr/share";
    std::stringstream list(dirs);
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty() && folder.front() == '/')
            folders.emplace_back(folder);
    return folders;
}

} // namespace virelo::xdg
