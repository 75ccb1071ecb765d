#pragma once

#include "Virelo/data/KeyCombo.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// Every user setting, read and written as a whole. A default-constructed record holds the defaults.
struct AppSettings {
    bool launchAtLogin = false;
    bool autoRestoreOnConnect = true;
    // The coordinator treats the two display switches as one gate.
    bool autoRestoreOnDisconnect = true;
    bool autoRestoreOnWake = false;
    bool autoRestoreOnUnlockLogin = false;
    bool clusterExtraAppWindows = true;
    std::optional<KeyCombo> autoDetectShortcut;
    // Keyed by layout identifier in UUID text; the record itself accepts any text.
    std::map<std::string, KeyCombo> layoutShortcuts;
    // Compared exactly; order is kept and matters for equality.
    std::vector<std::string> excludedBundleIDs;

    static AppSettings defaults() { return AppSettings{}; }

    bool operator==(const AppSettings&) const = default;
};

} // namespace virelo
