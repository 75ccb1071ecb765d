// Any file read as each of the three data files: the envelope, its version and its faults.
#include "tests/fuzz/DataFileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    virelo::fuzz::checkDataFile<virelo::AppSettings>(bytes);
    virelo::fuzz::checkDataFile<std::vector<virelo::MonitorProfile>>(bytes);
    virelo::fuzz::checkDataFile<std::vector<virelo::SavedLayout>>(bytes);
    return 0;
}
