#pragma once

// The benchmarks over a data set take its size, the number of saved layouts, as their first
// argument: `stores_bench 800 --benchmark_filter=add`. Each benchmark file defines
// registerBenchmarks, which the main calls with that size; every benchmark runs once per size and
// reads it as state.range(0).
namespace virelo::bench {

constexpr int defaultLayoutCount = 200;

void registerBenchmarks(int layoutCount);

// Takes a leading number out of the arguments, so Google Benchmark does not see it; the default
// when there is none.
int takeLayoutCount(int& argc, char** argv);

} // namespace virelo::bench
