// profiles.json as the profile store reads it.
#include "tests/fuzz/DataFileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virelo::fuzz::checkDataFile<std::vector<virelo::MonitorProfile>>(
        std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
