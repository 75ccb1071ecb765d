#include "tests/support/X11WithSimulatedRest.h"

#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"

#include <utility>

namespace virelo {

PlatformInterfaces x11WithSimulatedRest(EventLoop& loop, X11Platform& platform, SimulatedDesktop& rest,
                                        AppSupportPaths dataPaths) {
    return {
        .loop = loop,
        .screens = platform.screens(),
        .windowServer = platform.windowServer(),
        .workspace = platform.workspace(),
        .accessibility = platform.accessibility(),
        .keyMonitors = platform.keyEventMonitors(),
        .notifications = platform.notificationCenter(),
        .userDefaults = rest,
        .loginItems = rest,
        .processInfo = rest,
        .dataPaths = std::move(dataPaths),
    };
}

} // namespace virelo
