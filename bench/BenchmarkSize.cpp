#include "bench/BenchmarkSize.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace virelo::bench {

int takeLayoutCount(int& argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-')
        return defaultLayoutCount;
    int count = 0;
    const char* end = argv[1] + std::strlen(argv[1]);
    auto [ptr, error] = std::from_chars(argv[1], end, count);
    if (error != std::errc() || ptr != end || count < 1) {
        std::fprintf(stderr, "%s: the first argument is the number of layouts, not '%s'\n", argv[0], argv[1]);
        std::exit(2);
    }
    for (int i = 1; i + 1 < argc; ++i)
        argv[i] = argv[i + 1];
    --argc;
    argv[argc] = nullptr;
    return count;
}

} // namespace virelo::bench
