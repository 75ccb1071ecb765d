#pragma once

#include "Virelo/platform/xdg/AppSupportPaths.h"

namespace virelo {
class Services;
}

namespace virelo::bench {

// The data folder of a heavy user, written through the program's own services: 10 display setups, the
// first the one a capture resolves for the connected displays, `layoutCount` layouts of 15 entries
// between them (written in one go: adding them one by one would take minutes at the larger sizes)
// and a shortcut for up to 8 of them.
void writeHeavyUserData(Services& services, const AppSupportPaths& paths, int layoutCount);

} // namespace virelo::bench
