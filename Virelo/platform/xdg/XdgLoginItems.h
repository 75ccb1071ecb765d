#pragma once

#include "Virelo/platform/LoginItems.h"
#include "Virelo/platform/xdg/XdgBaseDirectories.h"

#include <filesystem>
#include <string>

namespace virelo {

class ProcessInfo;

// The login item as an XDG autostart entry. It is enabled exactly when the entry exists, is not
// Hidden=true and is not switched off with X-GNOME-Autostart-enabled=false; an entry that is hidden,
// switched off or unreadable is notFound; no entry is notRegistered. Linux never asks for approval.
class XdgLoginItems final : public LoginItems {
public:
    // entryFile: the desktop entry to keep; programPath: the absolute path the entry starts.
    XdgLoginItems(std::filesystem::path entryFile, std::string programPath);

    // $XDG_CONFIG_HOME/autostart/com.zarnel.virelo.desktop (default ~/.config), starting this program.
    static XdgLoginItems standard(const ProcessInfo& process,
                                  const xdg::EnvironmentLookup& environment = xdg::processEnvironment());

    LoginItemStatus mainApplicationStatus() const override;
    // Writes the entry whole, atomically; the folder is created when missing. A refusal throws
    // LoginItemError with the system's reason and leaves any old entry as it was.
    void registerMainApplication() override;
    // Removes the entry; nothing to remove is no failure.
    void unregisterMainApplication() override;

    const std::filesystem::path& entryFile() const { return entryFile_; }
    // The entry's text.
    std::string desktopEntry() const;

private:
    std::filesystem::path entryFile_;
    std::string programPath_;
};

// One argument of an Exec key, quoted as the Desktop Entry rules require and escaped as a string
// value, so a path with spaces, quotes, backslashes, "%" or line breaks starts exactly that file.
std::string desktopEntryExecArgument(const std::string& argument);

} // namespace virelo
