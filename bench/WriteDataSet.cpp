// Writes the data folder of a heavy user for the displays of the X server on $DISPLAY, to measure
// the program itself with it (bench/idle-memory): `write_data_set LAYOUTS FOLDER` fills FOLDER
// (the program's data folder, XDG_DATA_HOME/Virelo) with 10 display setups, the first matching the
// connected displays, LAYOUTS layouts of 15 entries between them and a shortcut for 8 of them.
#include "Virelo/foundation/PollEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/platform/x11/X11Platform.h"
#include "Virelo/services/Services.h"
#include "bench/HeavyUserData.h"
#include "tests/support/X11WithSimulatedRest.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace virelo;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_data_set LAYOUTS FOLDER\n");
        return 2;
    }
    const int layoutCount = std::atoi(argv[1]);
    const AppSupportPaths paths{std::filesystem::path(argv[2])};
    PollEventLoop loop;
    X11Platform platform(loop, {::getpid(), "com.zarnel.virelo", "Virelo"});
    if (!platform.isConnected()) {
        std::fprintf(stderr, "write_data_set: cannot open the X display\n");
        return 1;
    }
    SimulatedDesktop rest;
    Services services(x11WithSimulatedRest(loop, platform, rest, paths));
    bench::writeHeavyUserData(services, paths, layoutCount);
    return 0;
}
