#include "Virelo/engine/RestoreMatcher.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace virelo {
namespace {

// Two displays side by side, as a desk with a laptop and a monitor.
std::vector<DisplaySnapshot> displays() {
    return {{.stableID = "1552-41000-1",
             .normalizedFrame = {0, 0, 0.4, 1},
             .scaleBucket = 2,
             .pixelSizeBucket = "3024x1964",
             .isInternal = true,
             .visibleFrame = {0, 0, 1512, 950}},
            {.stableID = "4268-16529-77",
             .normalizedFrame = {0.4, 0, 0.6, 1},
             .scaleBucket = 1,
             .pixelSizeBucket = "2560x1440",
             .isInternal = false,
             .visibleFrame = {1512, 0, 2560, 1415}}};
}

struct Scenario {
    SavedLayout layout;
    std::vector<WindowInfo> windows;
};

Rect randomFrame(std::mt19937& random) {
    std::uniform_real_distribution<double> x(0, 3600), y(0, 1100), w(300, 1400), h(200, 900);
    return {std::round(x(random)), std::round(y(random)), std::round(w(random)), std::round(h(random))};
}

SavedLayoutEntry entryNear(const Rect& frame, std::mt19937& random) {
    std::uniform_real_distribution<double> jitter(-40, 40);
    SavedLayoutEntry entry;
    entry.id = Uuid::random();
    entry.frame = {frame.x + jitter(random), frame.y + jitter(random), frame.width, frame.height};
    bool onLaptop = entry.frame.x < 1512;
    entry.displayIdentifier = onLaptop ? "1552-41000-1" : "4268-16529-77";
    double left = onLaptop ? 0 : 1512, width = onLaptop ? 1512 : 2560, height = onLaptop ? 950 : 1415;
    entry.normalizedFrame = SavedLayoutFrame{(entry.frame.x - left) / width, entry.frame.y / height,
                                             entry.frame.width / width, entry.frame.height / height};
    return entry;
}

SavedLayout emptyLayout(SavedLayoutKind kind) {
    SavedLayout layout;
    layout.name = "Desk";
    layout.kind = kind;
    layout.savedDisplays = std::vector<SavedDisplay>{{"1552-41000-1", {0, 0, 1512, 950}, true},
                                                     {"4268-16529-77", {1512, 0, 2560, 1415}, false}};
    return layout;
}

// 10 applications with 12 windows each; 10 saved entries per application, most near a window
// of theirs, titles matching for half of them.
Scenario appSpecific() {
    std::mt19937 random(7);
    Scenario s{emptyLayout(SavedLayoutKind::appSpecific), {}};
    std::int64_t number = 1000;
    for (int app = 0; app < 10; ++app) {
        std::string bundle = "org.example.app" + std::to_string(app);
        std::string name = "App " + std::to_string(app);
        for (int w = 0; w < 12; ++w) {
            number += 7;
            s.windows.push_back({.id = number,
                                 .appName = name,
                                 .bundleIdentifier = bundle,
                                 .ownerPID = 500 + app,
                                 .title = "Document " + std::to_string(w),
                                 .frame = randomFrame(random),
                                 .isOnScreen = true});
        }
        for (int e = 0; e < 10; ++e) {
            auto entry = entryNear(s.windows[s.windows.size() - 12 + e].frame, random);
            entry.bundleIdentifier = bundle;
            entry.appName = name;
            entry.windowTitle = e % 2 ? "Document " + std::to_string(e) : "Untitled " + std::to_string(e);
            entry.slotIndex = e;
            s.layout.entries.push_back(std::move(entry));
        }
    }
    return s;
}

// `count` windows of one application, each with its own title, and as many entries, each near one
// of the windows and saved with its title and slot: a restore of many windows of one program.
Scenario oneApplication(int count) {
    std::mt19937 random(13);
    Scenario s{emptyLayout(SavedLayoutKind::appSpecific), {}};
    for (int w = 0; w < count; ++w) {
        char title[32];
        std::snprintf(title, sizeof title, "bench-%04d", w);
        s.windows.push_back({.id = 3000 + w,
                             .appName = "Bench",
                             .bundleIdentifier = "org.example.bench",
                             .ownerPID = 900,
                             .title = title,
                             .frame = randomFrame(random),
                             .isOnScreen = true});
        auto entry = entryNear(s.windows.back().frame, random);
        entry.bundleIdentifier = "org.example.bench";
        entry.appName = "Bench";
        entry.windowTitle = title;
        entry.slotIndex = w;
        s.layout.entries.push_back(std::move(entry));
    }
    return s;
}

// 300 windows of 30 applications and 300 entries, each near one of the windows.
Scenario generic() {
    std::mt19937 random(11);
    Scenario s{emptyLayout(SavedLayoutKind::generic), {}};
    for (int w = 0; w < 300; ++w)
        s.windows.push_back({.id = 2000 + w,
                             .appName = "App " + std::to_string(w % 30),
                             .bundleIdentifier = "org.example.app" + std::to_string(w % 30),
                             .ownerPID = 700 + w % 30,
                             .title = "Window " + std::to_string(w),
                             .frame = randomFrame(random),
                             .isOnScreen = true});
    for (int e = 0; e < 300; ++e) {
        auto entry = entryNear(s.windows[(e * 7) % 300].frame, random);
        entry.bundleIdentifier = "org.example.app" + std::to_string(e % 30);
        s.layout.entries.push_back(std::move(entry));
    }
    return s;
}

void run(benchmark::State& state, const Scenario& s, bool withOverflow) {
    RestoreMatcher matcher;
    auto current = displays();
    std::size_t pairs = 0;
    for (auto _ : state) {
        auto matched = matcher.match(s.layout, s.windows, current);
        pairs = matched.size();
        if (withOverflow) {
            auto overflow = matcher.overflowPairs(s.layout, s.windows, current, matched);
            pairs += overflow.size();
            benchmark::DoNotOptimize(overflow);
        }
        benchmark::DoNotOptimize(matched);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}

void BM_AppSpecificMatch(benchmark::State& state) {
    run(state, appSpecific(), false);
}
void BM_AppSpecificMatchAndOverflow(benchmark::State& state) {
    run(state, appSpecific(), true);
}
void BM_AppSpecificOverflowOnly(benchmark::State& state) {
    RestoreMatcher matcher;
    auto s = appSpecific();
    auto current = displays();
    auto matched = matcher.match(s.layout, s.windows, current);
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.overflowPairs(s.layout, s.windows, current, matched));
}
void BM_OneApplicationMatch(benchmark::State& state) {
    run(state, oneApplication(static_cast<int>(state.range(0))), false);
}
void BM_GenericMatch(benchmark::State& state) {
    run(state, generic(), false);
}
void BM_GenericMatchAndOverflow(benchmark::State& state) {
    run(state, generic(), true);
}

BENCHMARK(BM_AppSpecificMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppSpecificOverflowOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppSpecificMatchAndOverflow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneApplicationMatch)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenericMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenericMatchAndOverflow)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace virelo

BENCHMARK_MAIN();
