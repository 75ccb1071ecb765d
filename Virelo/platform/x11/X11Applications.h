#pragma once

#include "Virelo/platform/x11/DesktopEntries.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace virelo {

struct ClientWindow;

// Who an application is, as its windows tell.
struct ApplicationIdentity {
    std::optional<std::string> identifier;
    std::optional<std::string> name;
};

// Names applications after their windows: the identifier is the application id the window carries
// (_GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE, or the desktop entry whose StartupWMClass is the
// window's WM_CLASS class), else that class; the name is the desktop entry's Name, else the class,
// else the process's command name.
class X11Applications {
public:
    explicit X11Applications(DesktopEntries entries = DesktopEntries()) : entries_(std::move(entries)) {}

    // window needs its application ids read (ClientWindowFields::applicationIds).
    ApplicationIdentity identify(const ClientWindow& window) const;
    // The same, kept for the burst of calls it is asked in (X11ClientWindows::currentBurst): the
    // windows of one application are named once, not each with a look at the desktop entries.
    ApplicationIdentity identify(const ClientWindow& window, std::uint64_t burst) const;

private:
    // What identify() reads of a window.
    using Key = std::tuple<std::optional<std::string>, std::optional<std::string>, std::string,
                           std::optional<std::int32_t>>;

    DesktopEntries entries_;
    mutable std::uint64_t burst_ = 0;
    mutable std::map<Key, ApplicationIdentity> known_;
};

} // namespace virelo
