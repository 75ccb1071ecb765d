// The main of the benchmarks that need no widgets.
#include "bench/BenchmarkSize.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    virelo::bench::registerBenchmarks(virelo::bench::takeLayoutCount(argc, argv));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
