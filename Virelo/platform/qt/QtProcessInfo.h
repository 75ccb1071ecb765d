#pragma once

#include "Virelo/platform/ProcessInfo.h"

namespace virelo {

// This process: its id, the absolute path of its executable, the version the build was made with and
// the program's identifier "com.zarnel.virelo".
class QtProcessInfo final : public ProcessInfo {
public:
    std::int32_t processIdentifier() const override;
    // Empty when the executable's path cannot be read.
    std::string bundlePath() const override;
    std::optional<std::string> versionString() const override;
    std::optional<std::string> bundleIdentifier() const override;
};

} // namespace virelo
