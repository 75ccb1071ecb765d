#include "Virelo/engine/WindowListProvider.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <string_view>

namespace virelo {

namespace {

// Owner names of the desktop's own chrome; matched exactly, case included.
constexpr std::array<std::string_view, 3> systemOwnerNames = {"Window Server", "Control Centre",
                                                              "Notification Centre"};

constexpr double minimumSide = 50.0;

std::optional<std::int32_t> processIdentifier(std::optional<std::int64_t> reported) {
    // A value no process can have is treated like a missing one.
    if (!reported || *reported < std::numeric_limits<std::int32_t>::min() ||
        *reported > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*reported);
}

} // namespace

std::vector<WindowInfo> WindowListProvider::currentWindows() const {
    std::vector<WindowInfo> windows;
    // Asked once per process: an application with a thousand windows is one answer.
    std::map<std::int32_t, std::optional<RunningApplication>> applications;
    for (const WindowDescription& description : windowServer_->onScreenWindows()) {
        if (!description.number || !description.ownerName || !description.bounds)
            continue;
        if (std::find(systemOwnerNames.begin(), systemOwnerNames.end(), *description.ownerName) !=
            systemOwnerNames.end())
            continue;

        WindowInfo window;
        window.id = *description.number;
        window.appName = *description.ownerName;
        window.title = description.name.value_or(std::string());
        window.isOnScreen = description.isOnScreen.value_or(false);
        const WindowServerBounds& bounds = *description.bounds;
        window.frame = Rect{bounds.x.value_or(0), bounds.y.value_or(0), bounds.width.value_or(0),
                            bounds.height.value_or(0)};
        window.ownerPID = processIdentifier(description.ownerPID);
        if (window.ownerPID) {
            auto [known, first] = applications.try_emplace(*window.ownerPID);
            if (first)
                known->second = workspace_->runningApplication(*window.ownerPID);
            if (const auto& application = known->second)
                window.bundleIdentifier = description.ownerBundleIdentifier
                                              ? description.ownerBundleIdentifier
                                              : application->bundleIdentifier;
        }

        // Written so that a NaN side also leaves the window out.
        if (!(window.frame.width >= minimumSide) || !(window.frame.height >= minimumSide))
            continue;
        windows.push_back(std::move(window));
    }
    // std::string orders by unsigned bytes, which for UTF-8 is code-point order.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const WindowInfo& a, const WindowInfo& b) { return a.appName < b.appName; });
    return windows;
}

} // namespace virelo
