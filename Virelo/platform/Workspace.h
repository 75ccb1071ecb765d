#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// A running application as the workspace knows it.
struct RunningApplication {
    std::int32_t processIdentifier = 0;
    std::optional<std::string> bundleIdentifier{}; // absent when the application has none
    std::optional<std::string> localizedName{};
    bool isTerminated = false; // an ended application may still be listed for a while

    bool operator==(const RunningApplication&) const = default;
};

// The running applications of the session and what can be done with them.
class Workspace {
public:
    virtual ~Workspace() = default;
    // The application running with that process id; absent when none does (also once it ended).
    virtual std::optional<RunningApplication> runningApplication(std::int32_t processIdentifier) const = 0;
    // Every running application in the workspace's order, terminated ones included.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // The application that a window of the process shows, for a process listed once for each of
    // several applications; by default the process's one application.
    virtual std::optional<RunningApplication> applicationShowing(std::int32_t processIdentifier,
                                                                 std::int64_t windowNumber) const {
        (void)windowNumber;
        return runningApplication(processIdentifier);
    }
};

} // namespace virelo
