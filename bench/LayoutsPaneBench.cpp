// One redraw of the layouts pane over a large data set: 10 display setups with `layouts_pane_bench
// [LAYOUTS]` layouts (200 unless given) of 15 entries between them, a shortcut for every layout, the
// first setup connected now. A redraw reads the stores as the pane does and brings the cards up to
// date; the time includes laying out the pane and painting what its scroll area shows, on the
// headless platform.
#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/DisplaySnapshotProvider.h"
#include "Virelo/data/MonitorProfileMatcher.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SettingsStore.h"
#include "Virelo/data/StoreMigration.h"
#include "Virelo/engine/AXWindowSnapshotProvider.h"
#include "Virelo/engine/CaptureService.h"
#include "Virelo/engine/WindowListProvider.h"
#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/platform/sim/SimulatedDesktop.h"
#include "Virelo/settings/LayoutManagementSection.h"
#include "Virelo/settings/LayoutManagementSectionModel.h"
#include "Virelo/settings/ProfileSettingsView.h"
#include "Virelo/shortcuts/ShortcutManager.h"
#include "bench/BenchmarkSize.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using namespace virelo;

namespace {

constexpr int kSetups = 10;
constexpr int kEntriesPerLayout = 15;

SavedLayout makeLayout(const Uuid& profileID, int index) {
    SavedLayout layout;
    layout.id = Uuid::random();
    layout.profileID = profileID;
    layout.name = "Layout " + std::to_string(index);
    layout.kind = index % 2 ? SavedLayoutKind::appSpecific : SavedLayoutKind::generic;
    layout.savedDisplays = std::vector<SavedDisplay>{{"4268-16642-808530252", {0, 25, 2560, 1415}, false},
                                                     {"1552-41277-0", {2560, 25, 1512, 957}, true}};
    layout.createdAt = layout.updatedAt = dateFromUnixSeconds(1740816900 + index);
    for (int e = 0; e < kEntriesPerLayout; ++e) {
        double x = 37.5 * e + index;
        layout.entries.push_back(SavedLayoutEntry{
            .id = Uuid::random(),
            .bundleIdentifier = "org.example.application" + std::to_string(e % 6),
            .appName = "Application " + std::to_string(e % 6),
            .windowTitle = "Document " + std::to_string(e) + " \u2014 Project " + std::to_string(index),
            .windowRole = "AXWindow",
            .windowSubrole = "AXStandardWindow",
            .displayIdentifier = "4268-16642-808530252",
            .frame = {x, 25 + 11.25 * e, 1280.5, 900.25},
            .normalizedFrame = SavedLayoutFrame{x / 2560, (11.25 * e) / 1415, 1280.5 / 2560, 900.25 / 1415},
            .slotIndex = e / 6,
        });
    }
    return layout;
}

// The program's services over a simulated two-display desk and stores in a temporary folder.
struct Fixture {
    testing::TemporaryFolder root;
    AppSupportPaths paths{root.path()};
    SimulatedDesktop desktop;
    ManualEventLoop loop;
    ProfileStore profileStore{paths};
    SettingsStore settingsStore{paths};
    DisplaySnapshotProvider displays{desktop};
    WindowListProvider windowList{desktop, desktop};
    AXWindowSnapshotProvider axWindows{desktop, desktop};
    CaptureService capture{windowList, &axWindows, profileStore, settingsStore, displays};
    std::optional<ShortcutManager> shortcutManager;
    std::optional<ProfileListViewModel> profileList;
    std::optional<CurrentProfileViewModel> currentProfile;

    explicit Fixture(const benchmark::State& state) {
        const int layoutCount = static_cast<int>(state.range(0));
        desktop.setScreens(
            {{{.frame = {0, 0, 2560, 1440}, .visibleFrame = {0, 25, 2560, 1415}, .displayNumber = 1},
              {4268, 16642, 808530252, 2560, 1440, false}},
             {{.frame = {2560, 0, 1512, 982}, .visibleFrame = {2560, 25, 1512, 957}, .displayNumber = 2},
              {1552, 41277, 0, 3024, 1964, true}}});
        DisplayFingerprint here = MonitorProfileMatcher().fingerprint(displays.currentSnapshot());
        for (int s = 0; s < kSetups; ++s) {
            DisplayFingerprint fingerprint = here;
            if (s > 0)
                fingerprint.stableDisplayIDs = {"other-" + std::to_string(s)};
            profileStore.createProfile(s == 0 ? "Desk" : "Setup " + std::to_string(s), fingerprint);
        }
        auto profiles = profileStore.loadProfiles();
        std::vector<SavedLayout> layouts;
        AppSettings settings;
        for (int i = 0; i < layoutCount; ++i) {
            auto& owner = profiles[i % kSetups];
            layouts.push_back(makeLayout(owner.id, i));
            owner.layoutIDs.push_back(layouts.back().id);
            settings.layoutShortcuts.emplace(
                layouts.back().id.text(),
                KeyCombo(static_cast<std::uint16_t>(i % 50), KeyCombo::ModifierSet::control));
        }
        StoreMigration{1}.writeFile(paths, paths.layoutsFileURL(), layouts, dateFromUnixSeconds(1740816900));
        StoreMigration{1}.writeFile(paths, paths.profilesFileURL(), profiles,
                                    dateFromUnixSeconds(1740816900));
        settingsStore.save(settings);
        shortcutManager.emplace(settingsStore, desktop, loop);
        profileList.emplace(profileStore, displays);
        currentProfile.emplace(displays, profileStore);
        currentProfile->refresh();
    }
};

// The pane as the settings window shows it, laid out and painted once: in a scroll area the size of
// the window's detail column, with the column's margins, so only what is scrolled into view is
// painted.
struct ShownPane {
    QScrollArea scroll;
    ProfileSettingsView* pane;

    explicit ShownPane(Fixture& fixture) {
        scroll.setWidgetResizable(true);
        scroll.setFrameShape(QFrame::NoFrame);
        scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 24);
        pane = new ProfileSettingsView(*fixture.profileList, &*fixture.currentProfile, fixture.capture,
                                       &fixture.profileStore, &*fixture.shortcutManager, false);
        column->addWidget(pane);
        column->addStretch(1);
        scroll.setWidget(content);
        scroll.resize(630, 620);
        scroll.show();
        QApplication::processEvents();
    }

    // Scrolls another setup's card to the top of the view, as the user does before clicking its
    // header, so the opened rows fill the view.
    void scrollToCard(const Uuid& sectionID) {
        for (auto* card : pane->findChildren<QWidget*>(QStringLiteral("otherSectionCard")))
            if (card->property("sectionID").toString() == QString::fromStdString(sectionID.text()))
                scroll.verticalScrollBar()->setValue(card->mapTo(scroll.widget(), QPoint()).y());
        QApplication::processEvents();
    }
};

// atRest: the data files were written long enough ago for the stores to trust their stamps, as when
// the pane opens over layouts saved earlier; otherwise they were just written, as after a rename.
void redrawLoop(benchmark::State& state, bool everyCardOpen, bool atRest = false) {
    Fixture fixture(state);
    if (atRest)
        std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    ShownPane shown(fixture);
    ProfileSettingsView& pane = *shown.pane;
    if (everyCardOpen)
        for (const auto& section : pane.layoutManagementSection()->model().sections())
            if (!section.isCurrentProfile)
                pane.layoutManagementSection()->toggleExpanded(section.id);
    QApplication::processEvents();
    for (auto _ : state) {
        pane.redraw();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    state.counters["rows"] =
        static_cast<double>(pane.findChildren<QWidget*>(QStringLiteral("layoutRow")).size());
}

// The model alone, as a redraw builds it: the store reads and the sorting, no widgets.
void modelLoop(benchmark::State& state, bool atRest) {
    Fixture fixture(state);
    if (atRest)
        std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    const std::optional<Uuid> current = fixture.capture.matchedProfileID();
    for (auto _ : state) {
        LayoutManagementSectionModel model(*fixture.profileList->profiles(), current, &fixture.profileStore,
                                           &*fixture.shortcutManager, nullptr, nullptr);
        benchmark::DoNotOptimize(model.sections().size());
    }
}

void LayoutsPane_model(benchmark::State& state) {
    modelLoop(state, false);
}

void LayoutsPane_modelFilesAtRest(benchmark::State& state) {
    modelLoop(state, true);
}

// What the user waits for after renaming a layout of the current setup: the redraw that follows
// the store's write (the write itself is not timed), with one row's name changed.
void LayoutsPane_redrawAfterRename(benchmark::State& state) {
    Fixture fixture(state);
    ShownPane shown(fixture);
    ProfileSettingsView& pane = *shown.pane;
    const auto& rows = pane.layoutManagementSection()->model().sections().front().rows;
    const Uuid renamed = rows[rows.size() / 2].id;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.profileStore.renameLayout(renamed, "Renamed " + std::to_string(round++ % 2));
        state.ResumeTiming();
        pane.redraw();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// A click on another setup's header, scrolled to the top of the view: its card opens and its
// layouts, built anew each time (a closed card keeps no rows), fill the view.
void LayoutsPane_openAnotherCard(benchmark::State& state) {
    Fixture fixture(state);
    ShownPane shown(fixture);
    ProfileSettingsView& pane = *shown.pane;
    LayoutManagementSection& section = *pane.layoutManagementSection();
    const Uuid other = section.model().sections().at(1).id;
    shown.scrollToCard(other);
    for (auto _ : state) {
        section.toggleExpanded(other);
        QApplication::processEvents();
        state.PauseTiming();
        section.toggleExpanded(other);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        shown.scrollToCard(other);
        state.ResumeTiming();
    }
}

void LayoutsPane_redraw(benchmark::State& state) {
    redrawLoop(state, false);
}

void LayoutsPane_redrawFilesAtRest(benchmark::State& state) {
    redrawLoop(state, false, true);
}

void LayoutsPane_redrawEveryCardOpen(benchmark::State& state) {
    redrawLoop(state, true);
}

} // namespace

void virelo::bench::registerBenchmarks(int layoutCount) {
    benchmark::RegisterBenchmark("LayoutsPane_model", LayoutsPane_model)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LayoutsPane_modelFilesAtRest", LayoutsPane_modelFilesAtRest)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LayoutsPane_redrawAfterRename", LayoutsPane_redrawAfterRename)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LayoutsPane_openAnotherCard", LayoutsPane_openAnotherCard)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LayoutsPane_redraw", LayoutsPane_redraw)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LayoutsPane_redrawFilesAtRest", LayoutsPane_redrawFilesAtRest)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LayoutsPane_redrawEveryCardOpen", LayoutsPane_redrawEveryCardOpen)
        ->Arg(layoutCount)
        ->Unit(benchmark::kMillisecond);
}
