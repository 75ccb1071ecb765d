#include "Virelo/platform/qt/QtProcessInfo.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace virelo {

std::int32_t QtProcessInfo::processIdentifier() const {
    return static_cast<std::int32_t>(::getpid());
}

std::string QtProcessInfo::bundlePath() const {
    // Needs no application object, so the single-instance check can ask before one exists.
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::optional<std::string> QtProcessInfo::versionString() const {
    return std::string(VIRELO_VERSION);
}

std::optional<std::string> QtProcessInfo::bundleIdentifier() const {
    return std::string("com.zarnel.virelo");
}

} // namespace virelo
