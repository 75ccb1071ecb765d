#pragma once

#include "Virelo/data/JsonCoding.h"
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

// The six switches, layoutShortcuts and excludedBundleIDs are always written, also when empty;
// autoDetectShortcut only when present.
json::Json toJson(const AppSettings& value);

namespace json {
// Lenient: launchAtLogin, clusterExtraAppWindows and the three shortcut and exclusion fields fall
// back to their defaults when missing or null; the four automatic-restore switches are required.
// A wrong JSON type fails for every key.
template <> AppSettings decode<AppSettings>(const Json& value);
} // namespace json

} // namespace virelo
