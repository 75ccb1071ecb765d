#include "Virelo/engine/RestoreService.h"

#include "Virelo/engine/RunningApplicationResolver.h"

#include <cmath>
#include <stdexcept>

namespace virelo {

std::shared_ptr<const RunningApplicationResolving>
RestoreService::defaultPIDResolver(const Workspace& workspace) {
    return std::make_shared<RunningApplicationResolver>(workspace);
}

std::shared_ptr<AccessibilityPermissionServicing>
RestoreService::defaultPermissionService(Accessibility& accessibility) {
    return std::make_shared<AccessibilityPermissionService>(accessibility);
}

RestoreService::RestoreService(const WindowListProviding& windowProvider, WindowMoving& windowMover,
                               const DisplaySnapshotProviding& displaySnapshotProvider,
                               const SettingsProviding* settingsProvider, RestoreMatcher matcher,
                               std::shared_ptr<const RunningApplicationResolving> pidResolver,
                               std::shared_ptr<AccessibilityPermissionServicing> permissionService,
                               const ProcessInfo& processInfo,
                               std::optional<DebugInstrumentation> debugInstrumentation,
                               std::function<bool()> interrupted)
    : windowProvider_(&windowProvider), windowMover_(&windowMover),
      displaySnapshotProvider_(&displaySnapshotProvider), settingsProvider_(settingsProvider),
      matcher_(matcher), pidResolver_(std::move(pidResolver)),
      permissionService_(std::move(permissionService)), processInfo_(&processInfo),
      debugInstrumentation_(debugInstrumentation), interrupted_(std::move(interrupted)) {
    if (!pidResolver_)
        throw std::invalid_argument("RestoreService needs a process resolver");
    if (!permissionService_)
        throw std::invalid_argument("RestoreService needs a permission service");
}

bool RestoreService::overflowEnabled() const {
    if (!settingsProvider_)
        return true;
    try {
        return settingsProvider_->load().clusterExtraAppWindows;
    } catch (...) {
        // Unreadable settings give the default behaviour; the restore itself is unaffected.
        return true;
    }
}

bool RestoreService::isInPlace(const WindowInfo& window, const Rect& target) const {
    const Rect& w = window.frame;
    const Rect& t = target;
    return std::abs(w.x - t.x) <= frameMatchTolerance_ && std::abs(w.y - t.y) <= frameMatchTolerance_ &&
           std::abs(w.width - t.width) <= frameMatchTolerance_ &&
           std::abs(w.height - t.height) <= frameMatchTolerance_;
}

RestoreResult RestoreService::restore(const SavedLayout& layout) {
    const auto n = static_cast<std::int64_t>(layout.entries.size());

    if (permissionService_->currentState() != AccessibilityPermissionState::granted) {
        std::string message(accessDisabledMessagePrefix);
        message += processInfo_->bundlePath();
        return RestoreResult(n, 0, n, {std::move(message)}, 0, n);
    }

    const std::vector<WindowInfo> windows = windowProvider_->currentWindows();
    if (windows.empty())
        return RestoreResult(n, 0, n, {std::string(noWindowsMessage)});

    const std::vector<DisplaySnapshot> displays = displaySnapshotProvider_->currentSnapshot().displays;
    // By reference: the plan names the layout's entries and the windows above, which outlive it.
    const RestoreMoves plan = matcher_.moves(layout, windows, displays, overflowEnabled());
    const std::vector<RestoreMoves::Move>& pairs = plan.pairs;

    std::vector<std::string> errors;
    std::int64_t succeeded = 0;
    // The pairs moved, in the order of the moves, for the check that they got there.
    struct Moved {
        const RestoreMoves::Move* pair;
        bool overflow;
    };
    std::vector<Moved> moved;
    // Asked to end, the restore stops before its next move; what was moved is still confirmed.
    auto stopping = [&] { return interrupted_ && interrupted_(); };
    for (const RestoreMoves::Move& pair : pairs) {
        if (stopping())
            break;
        const WindowInfo& window = *pair.window;
        if (isInPlace(window, pair.target)) {
            ++succeeded;
            continue;
        }
        const std::optional<std::int32_t> pid = pidResolver_->resolvePID(window);
        if (!pid) {
            errors.push_back("Could not resolve PID for " + window.appName);
            continue;
        }
        const WindowMoveOutcome outcome = windowMover_->moveWindow(*pid, *pair.entry, window, pair.target);
        if (outcome.isMoved()) {
            ++succeeded;
            moved.push_back({&pair, false});
        } else
            errors.push_back(window.appName + ": " + outcome.message);
    }

    for (const RestoreMoves::Move& pair : plan.overflow) {
        if (stopping())
            break;
        const WindowInfo& window = *pair.window;
        if (isInPlace(window, pair.target))
            continue;
        const std::optional<std::int32_t> pid = pidResolver_->resolvePID(window);
        if (!pid)
            continue;
        const WindowMoveOutcome outcome = windowMover_->moveWindow(*pid, *pair.entry, window, pair.target);
        if (outcome.isMoved())
            moved.push_back({&pair, true});
        else
            errors.push_back(window.appName + ": overflow cluster move failed: " + outcome.message);
    }

    // A move accepted is not yet a window where it belongs: a window manager may refuse it.
    const std::vector<std::optional<std::string>> arrivals = windowMover_->confirmMoves();
    for (std::size_t i = 0; i < arrivals.size() && i < moved.size(); ++i) {
        if (!arrivals[i])
            continue;
        const WindowInfo& window = *moved[i].pair->window;
        if (moved[i].overflow) {
            errors.push_back(window.appName + ": overflow cluster move failed: " + *arrivals[i]);
        } else {
            --succeeded;
            errors.push_back(window.appName + ": " + *arrivals[i]);
        }
    }

    const auto p = static_cast<std::int64_t>(pairs.size());
    return RestoreResult(n, succeeded, (n - p) + (p - succeeded), std::move(errors), n - p, p - succeeded);
}

} // namespace virelo
