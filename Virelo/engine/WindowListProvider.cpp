#include "Virelo/engine/WindowListProvider.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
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
    // The descriptions are this call's own copy: their texts move into the windows.
    std::vector<WindowDescription> descriptions = windowServer_->onScreenWindows();
    std::vector<WindowInfo> windows;
    windows.reserve(descriptions.size());
    for (WindowDescription& description : descriptions) {
        if (!description.number || !description.ownerName || !description.bounds)
            continue;
        if (std::find(systemOwnerNames.begin(), systemOwnerNames.end(), *description.ownerName) !=
            systemOwnerNames.end())
            continue;
        const WindowServerBounds& bounds = *description.bounds;
        Rect frame{bounds.x.value_or(0), bounds.y.value_or(0), bounds.width.value_or(0),
                   bounds.height.value_or(0)};
        // Written so that a NaN side also leaves the window out.
        if (!(frame.width >= minimumSide) || !(frame.height >= minimumSide))
            continue;

        WindowInfo& window = windows.emplace_back();
        window.id = *description.number;
        window.appName = std::move(*description.ownerName);
        window.title = std::move(description.name).value_or(std::string());
        window.isOnScreen = description.isOnScreen.value_or(false);
        window.frame = frame;
        window.ownerPID = processIdentifier(description.ownerPID);
        // What the window names itself counts before its process's identifier, given below.
        window.bundleIdentifier = std::move(description.ownerBundleIdentifier);
    }

    // Asked once per process: an application with a thousand windows is one answer.
    std::vector<std::int32_t> pids;
    pids.reserve(windows.size());
    for (const WindowInfo& window : windows)
        if (window.ownerPID)
            pids.push_back(*window.ownerPID);
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    std::vector<std::optional<RunningApplication>> applications;
    applications.reserve(pids.size());
    for (std::int32_t pid : pids)
        applications.push_back(workspace_->runningApplication(pid));
    for (WindowInfo& window : windows) {
        // A window of no running application has no bundle identifier, whatever it names.
        const std::optional<RunningApplication>* application = nullptr;
        if (window.ownerPID)
            application = &applications[static_cast<std::size_t>(
                std::lower_bound(pids.begin(), pids.end(), *window.ownerPID) - pids.begin())];
        if (!application || !*application)
            window.bundleIdentifier.reset();
        else if (!window.bundleIdentifier)
            window.bundleIdentifier = (*application)->bundleIdentifier;
    }

    // std::string orders by unsigned bytes, which for UTF-8 is code-point order.
    auto byName = [](const WindowInfo& a, const WindowInfo& b) { return a.appName < b.appName; };
    if (std::is_sorted(windows.begin(), windows.end(), byName))
        return windows;
    // A window is large to move: the stable sort orders positions, and each window moves once.
    std::vector<std::uint32_t> order(windows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return byName(windows[a], windows[b]); });
    std::vector<WindowInfo> sorted;
    sorted.reserve(windows.size());
    for (std::uint32_t i : order)
        sorted.push_back(std::move(windows[i]));
    return sorted;
}

} // namespace virelo
