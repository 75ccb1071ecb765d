#pragma once

#include "Virelo/data/DisplaySnapshotProviding.h"
#include "Virelo/data/SettingsProviding.h"
#include "Virelo/engine/AccessibilityPermissionService.h"
#include "Virelo/engine/RestoreMatcher.h"
#include "Virelo/engine/RestoreServicing.h"
#include "Virelo/engine/RunningApplicationResolving.h"
#include "Virelo/engine/WindowListProviding.h"
#include "Virelo/engine/WindowMoving.h"
#include "Virelo/foundation/DebugInstrumentation.h"
#include "Virelo/platform/Accessibility.h"
#include "Virelo/platform/ProcessInfo.h"
#include "Virelo/platform/Workspace.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace virelo {

// Runs one restore from start to finish: checks access, reads the windows and displays, pairs
// entries with windows, leaves windows already in place alone and moves the others. It never
// launches applications or opens windows, and keeps no state between restores: copies share the
// providers they hold.
class RestoreService final : public RestoreServicing {
public:
    // What the access message says before the program's path.
    static constexpr std::string_view accessDisabledMessagePrefix =
        "Accessibility access is disabled for Virelo. Open System Settings > Privacy & Security > "
        "Accessibility and enable this app: ";
    static constexpr std::string_view noWindowsMessage = "No open windows found";

    static RestoreMatcher defaultMatcher() { return RestoreMatcher{}; }
    // The workspace must outlive the resolver.
    static std::shared_ptr<const RunningApplicationResolving> defaultPIDResolver(const Workspace& workspace);
    // A permission service of the restore's own over the platform's checks; accessibility must
    // outlive it.
    static std::shared_ptr<AccessibilityPermissionServicing>
    defaultPermissionService(Accessibility& accessibility);

    // Every reference must outlive the service and its copies. Without a settings provider extra
    // windows of an application are always sent along. The process info gives the program's path
    // for the access message. Throws std::invalid_argument for a null resolver or permission service.
    RestoreService(const WindowListProviding& windowProvider, WindowMoving& windowMover,
                   const DisplaySnapshotProviding& displaySnapshotProvider,
                   const SettingsProviding* settingsProvider, RestoreMatcher matcher,
                   std::shared_ptr<const RunningApplicationResolving> pidResolver,
                   std::shared_ptr<AccessibilityPermissionServicing> permissionService,
                   const ProcessInfo& processInfo,
                   std::optional<DebugInstrumentation> debugInstrumentation = std::nullopt,
                   std::function<bool()> interrupted = {});

    // A window whose four frame values are each within this of its target (inclusive) is in place.
    double frameMatchTolerance() const { return frameMatchTolerance_; }

    // Counts are taken against every entry of the layout: entries the matcher cannot use count as
    // unmatched, paired windows not moved (no process, or the move failed) as move failures.
    // Extra windows sent along never change a count, only add error lines.
    RestoreResult restore(const SavedLayout& layout) override;

private:
    bool overflowEnabled() const;
    bool isInPlace(const WindowInfo& window, const Rect& target) const;

    double frameMatchTolerance_ = 2.0;
    const WindowListProviding* windowProvider_;
    WindowMoving* windowMover_;
    const DisplaySnapshotProviding* displaySnapshotProvider_;
    const SettingsProviding* settingsProvider_;
    RestoreMatcher matcher_;
    std::shared_ptr<const RunningApplicationResolving> pidResolver_;
    std::shared_ptr<AccessibilityPermissionServicing> permissionService_;
    const ProcessInfo* processInfo_;
    std::optional<DebugInstrumentation> debugInstrumentation_; // never read
    std::function<bool()> interrupted_;                        // empty: never
};

} // namespace virelo
