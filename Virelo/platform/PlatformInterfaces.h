#pragma once

#include "Virelo/foundation/EventLoop.h"
#include "Virelo/platform/Accessibility.h"
#include "Virelo/platform/KeyEventMonitors.h"
#include "Virelo/platform/LoginItems.h"
#include "Virelo/platform/NotificationCenter.h"
#include "Virelo/platform/ProcessInfo.h"
#include "Virelo/platform/Screens.h"
#include "Virelo/platform/UserDefaults.h"
#include "Virelo/platform/WindowServer.h"
#include "Virelo/platform/Workspace.h"
#include "Virelo/platform/xdg/AppSupportPaths.h"

#include <functional>

namespace virelo {

// Everything the program reaches the system through. The composition root picks the
// implementations; each one must outlive what is built over it.
struct PlatformInterfaces {
    EventLoop& loop;
    Screens& screens;
    WindowServer& windowServer;
    Workspace& workspace;
    Accessibility& accessibility;
    // Both halves: system-wide and in the application.
    KeyEventMonitors& keyMonitors;
    // Every notification the services observe.
    NotificationCenter& notifications;
    UserDefaults& userDefaults;
    LoginItems& loginItems;
    ProcessInfo& processInfo;
    AppSupportPaths dataPaths;
    // Whether the program has been asked to end (a termination signal); long work stops early.
    // Empty: never.
    std::function<bool()> interrupted{};
};

} // namespace virelo
