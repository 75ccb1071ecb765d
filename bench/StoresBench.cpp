// The data stores on a realistic large data set: `stores_bench [LAYOUTS]` layouts (200 unless
// given) of 15 entries each in one profile, and settings with a shortcut for each layout. Files
// live in a temporary folder on the real disk, so every write includes its fsyncs; the CPU time
// leaves out what the process waits for them.
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/platform/posix/Files.h"
#include "bench/BenchmarkSize.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace virelo;

namespace {

constexpr int kEntriesPerLayout = 15;

int layoutCount(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

SavedLayout makeLayout(const Uuid& profileID, int index) {
    SavedLayout layout{
        .id = Uuid::random(),
        .profileID = profileID,
        .name = "Layout " + std::to_string(index),
        .kind = index % 2 ? SavedLayoutKind::appSpecific : SavedLayoutKind::generic,
        .entries = {},
        .savedDisplays = std::vector<SavedDisplay>{{"4C2D-1A2B-00002F31", {0, 25, 2560, 1415}, false},
                                                   {"builtin:1512x982", {2560, 33, 1512, 949}, true}},
        .createdAt = dateFromUnixSeconds(1740816900 + index),
        .updatedAt = dateFromUnixSeconds(1740816900 + index),
    };
    for (int e = 0; e < kEntriesPerLayout; ++e) {
        double x = 37.5 * e + index;
        layout.entries.push_back(SavedLayoutEntry{
            .id = Uuid::random(),
            .bundleIdentifier = "org.example.application" + std::to_string(e % 6),
            .appName = "Application " + std::to_string(e % 6),
            .windowTitle = "Document " + std::to_string(e) + " \u2014 Project " + std::to_string(index),
            .windowRole = "AXWindow",
            .windowSubrole = "AXStandardWindow",
            .displayIdentifier = "4C2D-1A2B-00002F31",
            .frame = {x, 25 + 11.25 * e, 1280.5, 900.25},
            .normalizedFrame = SavedLayoutFrame{x / 2560, (11.25 * e) / 1415, 1280.5 / 2560, 900.25 / 1415},
            .slotIndex = e / 6,
        });
    }
    return layout;
}

// One data folder holding the profile, its layouts and the settings.
struct Fixture {
    std::filesystem::path root;
    ProfileStore profiles;
    SettingsStore settings;
    Uuid profileID;
    std::string layoutsBytes;

    static std::filesystem::path makeRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "virelo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }

    explicit Fixture(int layoutCount)
        : root(makeRoot()), profiles(AppSupportPaths(root)), settings(AppSupportPaths(root)) {
        profileID = profiles.createProfile("Desk", {{"4C2D-1A2B-00002F31"}, "builtin|external", 2}).back().id;
        AppSettings record;
        std::vector<SavedLayout> layouts;
        for (int i = 0; i < layoutCount; ++i) {
            layouts.push_back(makeLayout(profileID, i));
            record.layoutShortcuts.emplace(
                layouts.back().id.text(),
                KeyCombo(static_cast<std::uint16_t>(i % 50), KeyCombo::ModifierSet::control));
        }
        for (int i = 0; i < 20; ++i)
            record.excludedBundleIDs.push_back("org.example.excluded" + std::to_string(i));
        StoreMigration{1}.writeFile(profiles.paths(), profiles.paths().layoutsFileURL(), layouts,
                                    dateFromUnixSeconds(1740816900));
        auto listed = profiles.loadProfiles();
        for (const auto& layout : layouts)
            listed[0].layoutIDs.push_back(layout.id);
        StoreMigration{1}.writeFile(profiles.paths(), profiles.paths().profilesFileURL(), listed,
                                    dateFromUnixSeconds(1740816900));
        settings.save(record);
        layoutsBytes = files::readWhole(profiles.paths().layoutsFileURL());
    }
    ~Fixture() { std::filesystem::remove_all(root); }
};

void ProfileStore_layoutsForProfileID(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    for (auto _ : state) {
        auto layouts = fixture.profiles.layouts(fixture.profileID);
        benchmark::DoNotOptimize(layouts.data());
    }
    state.counters["fileKB"] = static_cast<double>(fixture.layoutsBytes.size()) / 1024;
}

void ProfileStore_loadLayouts(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    for (auto _ : state) {
        auto layouts = fixture.profiles.loadLayouts();
        benchmark::DoNotOptimize(layouts.data());
    }
}

// The first read after another program rewrote layouts.json: two versions of the file take turns,
// each put in place untimed, so no read finds the bytes of the one before it.
void ProfileStore_layoutsAfterARewrite(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    auto layouts = fixture.profiles.loadLayouts();
    layouts.back().name += " (renamed)";
    const std::string other = StoreMigration{1}.encode(layouts, dateFromUnixSeconds(1740816901));
    bool turn = false;
    for (auto _ : state) {
        state.PauseTiming();
        files::replaceAtomically(fixture.profiles.paths().layoutsFileURL(),
                                 turn ? fixture.layoutsBytes : other);
        turn = !turn;
        state.ResumeTiming();
        auto read = fixture.profiles.layouts(fixture.profileID);
        benchmark::DoNotOptimize(read.data());
    }
}

void ProfileStore_loadProfiles(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    for (auto _ : state) {
        auto profiles = fixture.profiles.loadProfiles();
        benchmark::DoNotOptimize(profiles.data());
    }
}

// Adds the last layout to a file of all the others, then deletes it again untimed. Both go through
// the store, so each finds the files as it left them, as in the program.
void ProfileStore_addLayout(benchmark::State& state) {
    Fixture fixture(layoutCount(state) - 1);
    const SavedLayout layout = makeLayout(fixture.profileID, layoutCount(state) - 1);
    for (auto _ : state) {
        const auto& layouts = fixture.profiles.addLayout(layout);
        benchmark::DoNotOptimize(layouts.data());
        state.PauseTiming();
        fixture.profiles.deleteLayout(layout.id);
        state.ResumeTiming();
    }
}

// Deletes one of the layouts (both files are written), then adds it back untimed.
void ProfileStore_deleteLayout(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    const SavedLayout layout = fixture.profiles.loadLayouts()[layoutCount(state) / 2];
    for (auto _ : state) {
        const auto& layouts = fixture.profiles.deleteLayout(layout.id);
        benchmark::DoNotOptimize(layouts.data());
        state.PauseTiming();
        fixture.profiles.addLayout(layout);
        state.ResumeTiming();
    }
}

// Renames one of the layouts, to one of two names in turn (layouts.json only).
void ProfileStore_renameLayout(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    const Uuid layoutID = fixture.profiles.loadLayouts()[layoutCount(state) / 2].id;
    int round = 0;
    for (auto _ : state) {
        const auto& layouts = fixture.profiles.renameLayout(layoutID, round++ % 2 ? "Renamed" : "Layout");
        benchmark::DoNotOptimize(layouts.data());
    }
}

// Sets the default layout of the profile that lists all the layouts (profiles.json only).
void ProfileStore_setDefaultLayout(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    const auto layouts = fixture.profiles.loadLayouts();
    std::size_t next = 0;
    for (auto _ : state) {
        auto profiles =
            fixture.profiles.setDefaultLayout(fixture.profileID, layouts[next++ % layouts.size()].id);
        benchmark::DoNotOptimize(profiles.data());
    }
}

void SettingsStore_load(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    for (auto _ : state) {
        auto settings = fixture.settings.load();
        benchmark::DoNotOptimize(settings.layoutShortcuts.size());
    }
}

// Where addLayout's time goes: the parts without the disk.
void Layouts_decode(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    for (auto _ : state) {
        auto envelope = StoreMigration{1}.decode<std::vector<SavedLayout>>(fixture.layoutsBytes);
        benchmark::DoNotOptimize(envelope.payload.data());
    }
}

void Layouts_encode(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    const auto layouts = fixture.profiles.loadLayouts();
    for (auto _ : state) {
        auto bytes = StoreMigration{1}.encode(layouts, dateFromUnixSeconds(1740816900));
        benchmark::DoNotOptimize(bytes.data());
    }
}

void Layouts_replaceFile(benchmark::State& state) {
    Fixture fixture(layoutCount(state));
    for (auto _ : state)
        files::replaceAtomically(fixture.profiles.paths().layoutsFileURL(), fixture.layoutsBytes);
}

} // namespace

void virelo::bench::registerBenchmarks(int layoutCount) {
    benchmark::RegisterBenchmark("ProfileStore_layoutsForProfileID", ProfileStore_layoutsForProfileID)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProfileStore_loadLayouts", ProfileStore_loadLayouts)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProfileStore_layoutsAfterARewrite", ProfileStore_layoutsAfterARewrite)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProfileStore_loadProfiles", ProfileStore_loadProfiles)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ProfileStore_addLayout", ProfileStore_addLayout)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProfileStore_deleteLayout", ProfileStore_deleteLayout)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProfileStore_renameLayout", ProfileStore_renameLayout)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProfileStore_setDefaultLayout", ProfileStore_setDefaultLayout)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SettingsStore_load", SettingsStore_load)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Layouts_decode", Layouts_decode)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Layouts_encode", Layouts_encode)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Layouts_replaceFile", Layouts_replaceFile)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
}
