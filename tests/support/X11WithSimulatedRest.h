#pragma once
// The program's interfaces on the real X11 platform, with what X11 does not provide (defaults, the
// login item, the program itself) from a simulated desktop: for tests and benches on a live desktop.
#include "Virelo/platform/PlatformInterfaces.h"

namespace virelo {

class SimulatedDesktop;
class X11Platform;

PlatformInterfaces x11WithSimulatedRest(EventLoop& loop, X11Platform& platform, SimulatedDesktop& rest,
                                        AppSupportPaths dataPaths);

} // namespace virelo
