#pragma once

#include "Virelo/platform/LoginItems.h"
#include "Virelo/platform/xdg/DesktopEntryFile.h"
#include "Virelo/platform/xdg/XdgBaseDirectories.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace virelo {

class ProcessInfo;

// The login item as an XDG autostart entry. It is enabled exactly when the entry is a valid desktop
// entry of Type=Application whose Exec starts this program (the path, or another name of the same
// file), and is neither Hidden=true nor switched off with X-GNOME-Autostart-enabled=false. Any other
// entry (hidden, switched off, unreadable, not a desktop entry, not a regular file, or one left
// behind by a copy of the program that has moved since) is notFound, so a wish to launch at login
// writes it anew; no entry is notRegistered. Linux never asks for approval.
class XdgLoginItems final : public LoginItems {
public:
    // entryFile: the desktop entry to keep; programPath: the absolute path the entry starts.
    XdgLoginItems(std::filesystem::path entryFile, std::string programPath);

    // $XDG_CONFIG_HOME/autostart/com.zarnel.virelo.desktop (default ~/.config), starting this program.
    static XdgLoginItems standard(const ProcessInfo& process,
                                  const xdg::EnvironmentLookup& environment = xdg::processEnvironment());

    LoginItemStatus mainApplicationStatus() const override;
    // An entry is a few hundred bytes; a longer file is not read.
    static constexpr std::size_t maxEntryBytes = 64 * 1024;

    // Writes the entry whole, atomically; the folder is created (0700) when missing. A refusal throws
    // LoginItemError with the system's reason and leaves any old entry as it was.
    void registerMainApplication() override;
    // Removes the entry; nothing to remove is no failure.
    void unregisterMainApplication() override;

    const std::filesystem::path& entryFile() const { return entryFile_; }
    // The entry's text.
    std::string desktopEntry() const;

private:
    bool startsThisProgram(const DesktopEntryFile& entry) const;

    std::filesystem::path entryFile_;
    std::string programPath_;
};

// One argument of an Exec key, quoted as the Desktop Entry rules require and escaped as a string
// value, so a path with spaces, quotes, backslashes, "%" or line breaks starts exactly that file.
std::string desktopEntryExecArgument(const std::string& argument);

} // namespace virelo
