// settings.json as the settings store reads it.
#include "tests/fuzz/DataFileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virelo::fuzz::checkDataFile<virelo::AppSettings>(
        std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
