// The main of the benchmarks that build widgets: a QApplication on the headless platform unless
// another one is asked for.
#include "bench/BenchmarkSize.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int layoutCount = virelo::bench::takeLayoutCount(argc, argv);
    QApplication application(argc, argv);
    virelo::bench::registerBenchmarks(layoutCount);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
