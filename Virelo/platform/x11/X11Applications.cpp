#include "Virelo/platform/x11/X11Applications.h"

#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Text.h"

#include <fstream>

namespace virelo {

namespace {
std::optional<std::string> commandName(std::int32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!std::getline(in, name) || name.empty())
        return std::nullopt;
    return repairedUtf8(name);
}
} // namespace

ApplicationIdentity X11Applications::identify(const ClientWindow& window) const {
    ApplicationIdentity identity;
    std::optional<std::string> className;
    if (!window.wmClass.empty())
        className = window.wmClass;

    std::optional<std::string> applicationId = window.gtkApplicationId;
    if (!applicationId && window.kdeDesktopFile) {
        std::string file = *window.kdeDesktopFile;
        if (file.ends_with(".desktop"))
            file.resize(file.size() - 8);
        if (!file.empty())
            applicationId = file;
    }
    std::optional<DesktopEntry> entry;
    if (applicationId) {
        identity.identifier = applicationId;
        entry = entries_.byId(*applicationId);
    } else if (className) {
        entry = entries_.byStartupWMClass(*className);
        identity.identifier = entry ? entry->id : *className;
    }

    if (entry)
        identity.name = entry->name;
    else if (className)
        identity.name = className;
    else if (window.pid)
        identity.name = commandName(*window.pid);
    return identity;
}

ApplicationIdentity X11Applications::identify(const ClientWindow& window, std::uint64_t burst) const {
    if (burst != burst_) {
        burst_ = burst;
        known_.clear();
    }
    // The process counts only for a window without a class.
    Key key{window.gtkApplicationId, window.kdeDesktopFile, window.wmClass,
            window.wmClass.empty() ? window.pid : std::nullopt};
    if (auto found = known_.find(key); found != known_.end())
        return found->second;
    return known_.emplace(std::move(key), identify(window)).first->second;
}

} // namespace virelo
