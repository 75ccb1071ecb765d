// Opening the tray menu over a large data set: 10 display setups holding `menu_build_bench
// [LAYOUTS]` layouts (200 unless given) of 15 entries in all, one setup matching the connected
// displays. One iteration is what happens between the
// menu's aboutToShow and its last item: the access recheck, the setup refresh and the rebuild, with
// every store read from disk, as the program does it.
#include "Virelo/data/StoreMigration.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/shell/AppDelegate.h"
#include "Virelo/shell/StatusItemController.h"
#include "bench/BenchmarkSize.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QMenu>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace virelo;

namespace {

constexpr int kSetups = 10;
constexpr int kEntriesPerLayout = 15;

SavedLayout makeLayout(const Uuid& profileID, int index) {
    SavedLayout layout{
        .id = Uuid::random(),
        .profileID = profileID,
        .name = "Layout " + std::to_string(index),
        .kind = index % 2 ? SavedLayoutKind::appSpecific : SavedLayoutKind::generic,
        .entries = {},
        .savedDisplays = std::vector<SavedDisplay>{{"10AC-4142-0000002A", {0, 0, 1920, 1050}, false}},
        .createdAt = dateFromUnixSeconds(1740816900 + index),
        .updatedAt = dateFromUnixSeconds(1740816900 + index),
    };
    for (int e = 0; e < kEntriesPerLayout; ++e)
        layout.entries.push_back(SavedLayoutEntry{
            .id = Uuid::random(),
            .bundleIdentifier = "org.example.application" + std::to_string(e % 6),
            .appName = "Application " + std::to_string(e % 6),
            .windowTitle = "Document " + std::to_string(e) + " \u2014 Project " + std::to_string(index),
            .windowRole = "AXWindow",
            .windowSubrole = "AXStandardWindow",
            .displayIdentifier = "10AC-4142-0000002A",
            .frame = {37.5 * e, 25 + 11.25 * e, 1280.5, 900.25},
            .normalizedFrame = SavedLayoutFrame{0.1, 0.1, 0.5, 0.5},
            .slotIndex = e / 6,
        });
    return layout;
}

struct MenuFixture {
    explicit MenuFixture(int layoutCount) {
        desktop.setScreens(
            {{{.frame = {0, 0, 1920, 1080}, .visibleFrame = {0, 30, 1920, 1050}, .displayNumber = 1},
              {.vendorNumber = 4268, .modelNumber = 16642, .serialNumber = 42}}});
        desktop.setIntegerForKey(AppDataResetCoordinator::resetVersionKey, Services::dataResetVersion);
        const AppSupportPaths paths(root / "Virelo");
        delegate = std::make_unique<AppDelegate>(desktop.interfaces(loop, paths),
                                                 AppDelegate::Shell{.activation = &desktop});
        Services& services = delegate->services();
        services.captureService().resolveCaptureProfileID();
        for (int i = 1; i < kSetups; ++i) {
            const std::string id = "setup-" + std::to_string(i);
            services.profileStore().createProfile("Setup " + std::to_string(i), {{id}, id, 1});
        }
        // Written in one go: adding them one by one would take minutes at the larger sizes.
        std::vector<MonitorProfile> setups = services.profileStore().loadProfiles();
        std::vector<SavedLayout> layouts;
        for (int i = 0; i < layoutCount; ++i) {
            MonitorProfile& owner = setups[static_cast<std::size_t>(i % kSetups)];
            layouts.push_back(makeLayout(owner.id, i));
            owner.layoutIDs.push_back(layouts.back().id);
        }
        StoreMigration{1}.writeFile(paths, paths.layoutsFileURL(), layouts, dateFromUnixSeconds(1740816900));
        StoreMigration{1}.writeFile(paths, paths.profilesFileURL(), setups, dateFromUnixSeconds(1740816900));
        for (int i = 0; i < layoutCount && i < 80; i += kSetups)
            services.shortcutManager().setLayoutShortcut(
                KeyCombo(static_cast<std::uint16_t>(i / kSetups), KeyCombo::ModifierSet::control),
                layouts[static_cast<std::size_t>(i)].id);
        delegate->applicationDidFinishLaunching();
        loop.runPending();
    }
    ~MenuFixture() { delegate.reset(); }

    testing::TemporaryFolder root;
    ManualEventLoop loop;
    SimulatedDesktop desktop;
    std::unique_ptr<AppDelegate> delegate;
};

void BM_OpenMenu(benchmark::State& state) {
    MenuFixture fixture(static_cast<int>(state.range(0)));
    StatusItemController& tray = *fixture.delegate->statusItemController();
    for (auto _ : state) {
        emit tray.menu()->aboutToShow();
        benchmark::DoNotOptimize(tray.menu()->actions().size());
    }
    state.counters["items"] = static_cast<double>(tray.menu()->actions().size());
}

} // namespace

void virelo::bench::registerBenchmarks(int layoutCount) {
    benchmark::RegisterBenchmark("BM_OpenMenu", BM_OpenMenu)->Arg(layoutCount)->Unit(benchmark::kMillisecond);
}
