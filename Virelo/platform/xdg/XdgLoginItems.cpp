#include "Virelo/platform/xdg/XdgLoginItems.h"

#include "Virelo/platform/ProcessInfo.h"
#include "Virelo/platform/posix/Files.h"

#include <system_error>

namespace virelo {

namespace {

LoginItemError systemError(const std::error_code& code) {
    return LoginItemError(code.message());
}

} // namespace

XdgLoginItems::XdgLoginItems(std::filesystem::path entryFile, std::string programPath)
    : entryFile_(std::move(entryFile)), programPath_(std::move(programPath)) {}

XdgLoginItems XdgLoginItems::standard(const ProcessInfo& process, const xdg::EnvironmentLookup& environment) {
    // Without any home the entry is under "/", where writing fails instead of landing in the
    // working folder.
    auto folder = xdg::configHome(environment).value_or("/") / "autostart";
    return XdgLoginItems(folder / "com.zarnel.virelo.desktop", process.bundlePath());
}

std::string desktopEntryExecArgument(const std::string& argument) {
    static const std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted;
    if (argument.empty() || argument.find_first_of(reserved) != std::string::npos) {
        quoted += '"';
        for (char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    } else {
        quoted = argument;
    }
    // Then the rules of every string value: "%" starts a field code, a backslash escapes.
    std::string value;
    for (char c : quoted) {
        switch (c) {
        case '%':
            value += "%%";
            break;
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

std::string XdgLoginItems::desktopEntry() const {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Virelo\n"
           "Comment=Puts windows back where they belong on each display setup\n"
           "Exec=" +
           desktopEntryExecArgument(programPath_) +
           "\n"
           "Icon=com.zarnel.virelo\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

LoginItemStatus XdgLoginItems::mainApplicationStatus() const {
    std::string content;
    try {
        content = files::readWhole(entryFile_, maxEntryBytes);
    } catch (const std::filesystem::filesystem_error& error) {
        auto code = error.code();
        if (code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory)
            return LoginItemStatus::notRegistered;
        return LoginItemStatus::notFound;
    }
    const std::optional<DesktopEntryFile> entry = DesktopEntryFile::parse(content);
    if (!entry || entry->value("Type") != "Application" || entry->value("Hidden") == "true" ||
        entry->value("X-GNOME-Autostart-enabled") == "false" || !startsThisProgram(*entry))
        return LoginItemStatus::notFound;
    return LoginItemStatus::enabled;
}

bool XdgLoginItems::startsThisProgram(const DesktopEntryFile& entry) const {
    const std::optional<std::string> exec = entry.value("Exec");
    const auto arguments = exec ? desktopEntryExecArguments(*exec) : std::nullopt;
    if (!arguments || arguments->empty())
        return false;
    const std::string& program = arguments->front();
    if (program == programPath_)
        return true;
    // Another name of the same file (a link in a bin folder) starts it too.
    std::error_code error;
    return program.starts_with('/') && std::filesystem::equivalent(program, programPath_, error);
}

void XdgLoginItems::registerMainApplication() {
    try {
        files::createPrivateDirectories(entryFile_.parent_path());
        files::replaceAtomically(entryFile_, desktopEntry());
    } catch (const std::filesystem::filesystem_error& error) {
        throw systemError(error.code());
    }
}

void XdgLoginItems::unregisterMainApplication() {
    std::error_code error;
    std::filesystem::remove(entryFile_, error);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw systemError(error);
}

} // namespace virelo
