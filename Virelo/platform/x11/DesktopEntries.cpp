#include "Virelo/platform/x11/DesktopEntries.h"

#include "Virelo/platform/x11/X11Text.h"
#include "Virelo/platform/xdg/XdgBaseDirectories.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <system_error>

namespace virelo {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> defaultFolders() {
    std::vector<fs::path> folders;
    for (const auto& folder : xdg::dataDirectories(xdg::processEnvironment()))
        folders.push_back(folder / "applications");
    return folders;
}

// The locale keys to try, best first: ll_CC@MOD, ll_CC, ll@MOD, ll.
std::vector<std::string> localeKeys(std::string_view locale) {
    std::vector<std::string> keys;
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return keys;
    std::string_view modifier;
    if (auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at);
        locale = locale.substr(0, at);
    }
    if (auto dot = locale.find('.'); dot != std::string_view::npos)
        locale = locale.substr(0, dot);
    std::string_view language = locale.substr(0, locale.find('_'));
    if (!modifier.empty())
        keys.push_back(std::string(locale) + std::string(modifier));
    keys.emplace_back(locale);
    if (language != locale) {
        if (!modifier.empty())
            keys.push_back(std::string(language) + std::string(modifier));
        keys.emplace_back(language);
    }
    return keys;
}

std::string unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        char next = value[++i];
        switch (next) {
        case 's':
            out.push_back(' ');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'r':
            out.push_back('\r');
            break;
        default:
            out.push_back(next);
            break;
        }
    }
    return out;
}

} // namespace

DesktopEntries::DesktopEntries(std::vector<fs::path> folders, std::string locale)
    : folders_(folders.empty() ? defaultFolders() : std::move(folders)), locale_(std::move(locale)) {
    if (locale_.empty()) {
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* value = std::getenv(variable); value && *value) {
                locale_ = value;
                break;
            }
    }
}

std::optional<DesktopEntry> DesktopEntries::parse(std::string_view text, std::string id,
                                                  std::string_view locale) {
    bool inMainGroup = false;
    bool sawMainGroup = false;
    std::optional<std::string> name, type, wmClass;
    bool hidden = false;
    std::map<std::string, std::string, std::less<>> localizedNames;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = trimmedBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (inMainGroup)
                break; // only the first group counts
            inMainGroup = line == "[Desktop Entry]";
            sawMainGroup = sawMainGroup || inMainGroup;
            if (!inMainGroup)
                return std::nullopt; // the main group must come first
            continue;
        }
        if (!inMainGroup)
            continue;
        auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view key = trimmedBlanks(line.substr(0, equals));
        std::string value = unescaped(trimmedBlanks(line.substr(equals + 1)));
        if (key == "Name")
            name = value;
        else if (key.starts_with("Name[") && key.ends_with("]"))
            localizedNames[std::string(key.substr(5, key.size() - 6))] = value;
        else if (key == "Type")
            type = value;
        else if (key == "StartupWMClass")
            wmClass = value;
        else if (key == "Hidden")
            hidden = value == "true";
    }
    if (!sawMainGroup || type != "Application" || hidden || !name || name->empty())
        return std::nullopt;
    DesktopEntry entry{std::move(id), *name, wmClass};
    for (const auto& key : localeKeys(locale))
        if (auto found = localizedNames.find(key); found != localizedNames.end() && !found->second.empty()) {
            entry.name = found->second;
            break;
        }
    return entry;
}

void DesktopEntries::refreshIfChanged() const {
    // An application installed shows in its folder's time stamp; a look at most once a second costs
    // the many names asked for in a restore nothing.
    auto now = std::chrono::steady_clock::now();
    if (loaded_ && now - lookedAt_ < std::chrono::seconds(1))
        return;
    lookedAt_ = now;
    std::vector<fs::file_time_type> stamps;
    for (const auto& folder : folders_) {
        std::error_code error;
        stamps.push_back(fs::last_write_time(folder, error));
    }
    if (loaded_ && stamps == stamps_)
        return;
    stamps_ = std::move(stamps);
    loaded_ = true;
    entries_.clear();
    std::set<std::string, std::less<>> seen;
    for (const auto& folder : folders_) {
        std::error_code error;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
            end;
        std::vector<std::pair<std::string, fs::path>> files;
        for (; !error && it != end; it.increment(error)) {
            const fs::path& path = it->path();
            if (path.extension() != ".desktop" || !it->is_regular_file(error))
                continue;
            std::string id = path.lexically_relative(folder).replace_extension().generic_string();
            std::replace(id.begin(), id.end(), '/', '-');
            files.emplace_back(std::move(id), path);
        }
        std::sort(files.begin(), files.end());
        for (auto& [id, path] : files) {
            // Also a hidden or broken entry hides the same id in later folders.
            if (!seen.insert(id).second)
                continue;
            std::ifstream in(path, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (auto entry = parse(text, id, locale_))
                entries_.push_back(std::move(*entry));
        }
    }
}

std::optional<DesktopEntry> DesktopEntries::byId(std::string_view id) const {
    refreshIfChanged();
    for (const auto& entry : entries_)
        if (entry.id == id)
            return entry;
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::byStartupWMClass(std::string_view wmClass) const {
    refreshIfChanged();
    for (const auto& entry : entries_)
        if (entry.startupWMClass && *entry.startupWMClass == wmClass)
            return entry;
    return std::nullopt;
}

} // namespace virelo
