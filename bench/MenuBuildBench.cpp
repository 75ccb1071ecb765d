// Opening the tray menu over a large data set: 10 display setups holding `menu_build_bench
// [LAYOUTS]` layouts (200 unless given) of 15 entries in all, one setup matching the connected
// displays. One iteration is what happens between the
// menu's aboutToShow and its last item: the access recheck, the setup refresh and the rebuild, with
// every store read from disk, as the program does it. BM_OpenMenu opens it over files written just
// before, as right after a save; BM_OpenMenuFilesAtRest over files saved earlier, which the stores
// trust by their stamps. BM_OpenMenuThenOtherSetupsFilesAtRest opens the submenu of the other
// setups' layouts after the menu.
#include "Virelo/data/StoreMigration.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/shell/AppDelegate.h"
#include "Virelo/shell/StatusItemController.h"
#include "bench/BenchmarkSize.h"
#include "bench/HeavyUserData.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QMenu>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using namespace virelo;

namespace {

struct MenuFixture {
    explicit MenuFixture(int layoutCount) {
        desktop.setScreens(
            {{{.frame = {0, 0, 1920, 1080}, .visibleFrame = {0, 30, 1920, 1050}, .displayNumber = 1},
              {.vendorNumber = 4268, .modelNumber = 16642, .serialNumber = 42}}});
        desktop.setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
        const AppSupportPaths paths(root / "Virelo");
        delegate = std::make_unique<AppDelegate>(desktop.interfaces(loop, paths),
                                                 AppDelegate::Shell{.activation = &desktop});
        bench::writeHeavyUserData(delegate->services(), paths, layoutCount);
        delegate->applicationDidFinishLaunching();
        loop.runPending();
    }
    ~MenuFixture() { delegate.reset(); }

    testing::TemporaryFolder root;
    ManualEventLoop loop;
    SimulatedDesktop desktop;
    std::unique_ptr<AppDelegate> delegate;
};

void openMenuLoop(benchmark::State& state, bool atRest) {
    MenuFixture fixture(static_cast<int>(state.range(0)));
    if (atRest)
        std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    StatusItemController& tray = *fixture.delegate->statusItemController();
    for (auto _ : state) {
        emit tray.menu()->aboutToShow();
        benchmark::DoNotOptimize(tray.menu()->actions().size());
    }
    state.counters["items"] = static_cast<double>(tray.menu()->actions().size());
}

void BM_OpenMenu(benchmark::State& state) {
    openMenuLoop(state, false);
}

void BM_OpenMenuFilesAtRest(benchmark::State& state) {
    openMenuLoop(state, true);
}

// The menu opens, then the pointer rests on "Other Display Setups" and the submenu that lists the
// other setups' layouts opens too.
void BM_OpenMenuThenOtherSetupsFilesAtRest(benchmark::State& state) {
    MenuFixture fixture(static_cast<int>(state.range(0)));
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    StatusItemController& tray = *fixture.delegate->statusItemController();
    int items = 0;
    for (auto _ : state) {
        emit tray.menu()->aboutToShow();
        QMenu* otherSetups = nullptr;
        for (QAction* item : tray.menu()->actions())
            if (item->text() == "Other Display Setups")
                otherSetups = item->menu();
        if (!otherSetups) {
            state.SkipWithError("no other setups in the menu");
            break;
        }
        emit otherSetups->aboutToShow();
        items = 0;
        for (QAction* setup : otherSetups->actions())
            items += static_cast<int>(setup->menu()->actions().size());
    }
    state.counters["items"] = items;
}

} // namespace

void virelo::bench::registerBenchmarks(int layoutCount) {
    benchmark::RegisterBenchmark("BM_OpenMenu", BM_OpenMenu)->Arg(layoutCount)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenMenuFilesAtRest", BM_OpenMenuFilesAtRest)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenMenuThenOtherSetupsFilesAtRest",
                                 BM_OpenMenuThenOtherSetupsFilesAtRest)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
}
