#pragma once

#include "Virelo/platform/x11/DesktopEntries.h"

#include <optional>
#include <string>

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

private:
    DesktopEntries entries_;
};

} // namespace virelo
