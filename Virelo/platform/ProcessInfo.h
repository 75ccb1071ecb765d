#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace virelo {

// What the running program knows of itself.
class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;

    virtual std::int32_t processIdentifier() const = 0;
    // The file system path of this program, as the user would look for it in the system's
    // access settings.
    virtual std::string bundlePath() const = 0;
    // The program's version; absent when the build carries none, and possibly empty.
    virtual std::optional<std::string> versionString() const = 0;
    // The identifier that marks every copy of this program; absent when the program has none.
    virtual std::optional<std::string> bundleIdentifier() const = 0;
};

} // namespace virelo
