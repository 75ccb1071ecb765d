#pragma once

#include "Virelo/data/DisplaySnapshotProviding.h"
#include "Virelo/data/MonitorProfileMatcher.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/data/SettingsProviding.h"
#include "Virelo/engine/AXWindowSnapshotProviding.h"
#include "Virelo/engine/CaptureError.h"
#include "Virelo/engine/WindowInfo.h"
#include "Virelo/engine/WindowListProviding.h"
#include "Virelo/foundation/Clock.h"
#include "Virelo/foundation/DebugInstrumentation.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelo {

// Turns the windows on screen now into a named layout of a display-setup profile and stores it,
// and finds (or creates) the profile of the displays connected now. Keeps no state: every call
// reads the windows, the Accessibility windows, the displays and the stores anew, so copies are
// interchangeable.
class CaptureService {
public:
    static constexpr std::size_t maximumNameLength = 50; // user-perceived characters, after trimming

    // Every reference must outlive the service and its copies. Without an Accessibility window
    // provider app-specific entries take their titles from the window list and have no role.
    // ownProcessID: the program's own process, whose windows are never saved.
    CaptureService(const WindowListProviding& windowProvider,
                   const AXWindowSnapshotProviding* axWindowProvider, ProfileStore& profileStore,
                   const SettingsProviding& settingsStore,
                   const DisplaySnapshotProviding& displaySnapshotProvider,
                   std::optional<DebugInstrumentation> debugInstrumentation = std::nullopt,
                   Clock clock = systemClock(), std::optional<std::int32_t> ownProcessID = std::nullopt);

    // Saves the windows on screen, less the excluded applications and the program's own windows
    // (its settings window and sheet are gone by the time the layout is restored), as the layout
    // `name` (trimmed) of the profile. A layout of the profile with the same name, compared
    // lower-cased, is updated in place and keeps its identifier, stored name and creation date.
    // Returns the layout as stored. Throws CaptureError for a bad name or no windows at all
    // (before any store is read), and the settings and profile stores' errors unchanged; nothing
    // is stored unless the final write succeeds.
    SavedLayout captureLayout(std::string_view name, SavedLayoutKind kind, const Uuid& profileID);

    // The profile an exact or suggested match of the connected displays names; none for an
    // ambiguous result or no match. Throws the profile store's read errors.
    std::optional<Uuid> matchedProfileID() const;

    // The matched profile, else a new profile for the connected displays, named after them.
    // Throws the profile store's errors, and noProfileMatched when creating gave no profiles.
    Uuid resolveCaptureProfileID();

    // "Built-in Display" or "External Display" for one display, else "<count>-Display Setup".
    static std::string profileName(const DisplaySnapshotCollection& snapshot);

    // The store layouts are captured into.
    ProfileStore& profileStore() const { return *profileStore_; }

    // The Accessibility window that stands for `window`: the only one of its application, else
    // the only one of its application with its title (compared trimmed and folded), else the
    // nearest by frame when it leads the next by at least `nearestFrameLead` points; else none.
    static constexpr double nearestFrameLead = 24;
    static std::optional<AXWindowSnapshot> matchSnapshot(const WindowInfo& window,
                                                         const std::vector<AXWindowSnapshot>& snapshots);

private:
    std::vector<WindowInfo> filterExcluded(std::vector<WindowInfo> windows) const;
    std::vector<SavedLayoutEntry> makeEntries(std::vector<WindowInfo> windows, SavedLayoutKind kind) const;
    std::vector<SavedDisplay> savedDisplays() const;

    const WindowListProviding* windowProvider_;
    const AXWindowSnapshotProviding* axWindowProvider_;
    ProfileStore* profileStore_;
    const SettingsProviding* settingsStore_;
    const DisplaySnapshotProviding* displaySnapshotProvider_;
    MonitorProfileMatcher matcher_;
    std::optional<DebugInstrumentation> debugInstrumentation_; // never read
    Clock clock_;
    std::optional<std::int32_t> ownProcessID_;
};

} // namespace virelo
