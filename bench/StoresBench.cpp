// The data stores on a realistic large data set: 200 layouts of 15 entries each in one profile,
// and settings with a shortcut for each layout. Files live in a temporary folder on the real disk,
// so every write includes its fsyncs.
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/platform/posix/Files.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace virelo;

namespace {

constexpr int kLayouts = 200;
constexpr int kEntriesPerLayout = 15;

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
    std::string profilesBytes, layoutsBytes;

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
        profilesBytes = files::readWhole(profiles.paths().profilesFileURL());
        layoutsBytes = files::readWhole(profiles.paths().layoutsFileURL());
    }
    ~Fixture() { std::filesystem::remove_all(root); }

    void restoreFiles() const {
        files::replaceAtomically(profiles.paths().profilesFileURL(), profilesBytes);
        files::replaceAtomically(profiles.paths().layoutsFileURL(), layoutsBytes);
    }
};

void ProfileStore_layoutsForProfileID(benchmark::State& state) {
    Fixture fixture(kLayouts);
    for (auto _ : state) {
        auto layouts = fixture.profiles.layouts(fixture.profileID);
        benchmark::DoNotOptimize(layouts.data());
    }
    state.counters["fileKB"] = static_cast<double>(fixture.layoutsBytes.size()) / 1024;
}
BENCHMARK(ProfileStore_layoutsForProfileID)->Unit(benchmark::kMillisecond);

void ProfileStore_loadLayouts(benchmark::State& state) {
    Fixture fixture(kLayouts);
    for (auto _ : state) {
        auto layouts = fixture.profiles.loadLayouts();
        benchmark::DoNotOptimize(layouts.data());
    }
}
BENCHMARK(ProfileStore_loadLayouts)->Unit(benchmark::kMillisecond);

// The first read after another program rewrote layouts.json: two versions of the file take turns,
// each put in place untimed, so no read finds the bytes of the one before it.
void ProfileStore_layoutsAfterARewrite(benchmark::State& state) {
    Fixture fixture(kLayouts);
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
BENCHMARK(ProfileStore_layoutsAfterARewrite)->Unit(benchmark::kMillisecond);

void ProfileStore_loadProfiles(benchmark::State& state) {
    Fixture fixture(kLayouts);
    for (auto _ : state) {
        auto profiles = fixture.profiles.loadProfiles();
        benchmark::DoNotOptimize(profiles.data());
    }
}
BENCHMARK(ProfileStore_loadProfiles)->Unit(benchmark::kMicrosecond);

// Adds the 200th layout to a file of 199, then puts both files back untimed.
void ProfileStore_addLayout(benchmark::State& state) {
    Fixture fixture(kLayouts - 1);
    const SavedLayout layout = makeLayout(fixture.profileID, kLayouts - 1);
    for (auto _ : state) {
        auto layouts = fixture.profiles.addLayout(layout);
        benchmark::DoNotOptimize(layouts.data());
        state.PauseTiming();
        fixture.restoreFiles();
        state.ResumeTiming();
    }
}
BENCHMARK(ProfileStore_addLayout)->Unit(benchmark::kMillisecond);

// Deletes one of the 200 layouts (both files are written), then puts both files back untimed.
void ProfileStore_deleteLayout(benchmark::State& state) {
    Fixture fixture(kLayouts);
    const Uuid layoutID = fixture.profiles.loadLayouts()[kLayouts / 2].id;
    for (auto _ : state) {
        auto layouts = fixture.profiles.deleteLayout(layoutID);
        benchmark::DoNotOptimize(layouts.data());
        state.PauseTiming();
        fixture.restoreFiles();
        state.ResumeTiming();
    }
}
BENCHMARK(ProfileStore_deleteLayout)->Unit(benchmark::kMillisecond);

// Sets the default layout of the profile that lists all 200 layouts (profiles.json only).
void ProfileStore_setDefaultLayout(benchmark::State& state) {
    Fixture fixture(kLayouts);
    const auto layouts = fixture.profiles.loadLayouts();
    std::size_t next = 0;
    for (auto _ : state) {
        auto profiles =
            fixture.profiles.setDefaultLayout(fixture.profileID, layouts[next++ % layouts.size()].id);
        benchmark::DoNotOptimize(profiles.data());
    }
}
BENCHMARK(ProfileStore_setDefaultLayout)->Unit(benchmark::kMillisecond);

void SettingsStore_load(benchmark::State& state) {
    Fixture fixture(kLayouts);
    for (auto _ : state) {
        auto settings = fixture.settings.load();
        benchmark::DoNotOptimize(settings.layoutShortcuts.size());
    }
}
BENCHMARK(SettingsStore_load)->Unit(benchmark::kMicrosecond);

// Where addLayout's time goes: the parts without the disk.
void Layouts_decode(benchmark::State& state) {
    Fixture fixture(kLayouts);
    for (auto _ : state) {
        auto envelope = StoreMigration{1}.decode<std::vector<SavedLayout>>(fixture.layoutsBytes);
        benchmark::DoNotOptimize(envelope.payload.data());
    }
}
BENCHMARK(Layouts_decode)->Unit(benchmark::kMillisecond);

void Layouts_encode(benchmark::State& state) {
    Fixture fixture(kLayouts);
    const auto layouts = fixture.profiles.loadLayouts();
    for (auto _ : state) {
        auto bytes = StoreMigration{1}.encode(layouts, dateFromUnixSeconds(1740816900));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(Layouts_encode)->Unit(benchmark::kMillisecond);

void Layouts_replaceFile(benchmark::State& state) {
    Fixture fixture(kLayouts);
    for (auto _ : state)
        files::replaceAtomically(fixture.profiles.paths().layoutsFileURL(), fixture.layoutsBytes);
}
BENCHMARK(Layouts_replaceFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
