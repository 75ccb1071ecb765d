#include "Virelo/data/AppSettings.h"

#include "Virelo/data/RecordCoding.h"

namespace virelo {

using json::Json;

Json toJson(const AppSettings& value) {
    Json shortcuts = Json::object();
    for (const auto& [layoutID, combo] : value.layoutShortcuts)
        shortcuts[layoutID] = toJson(combo);
    Json object{{"launchAtLogin", value.launchAtLogin},
                {"autoRestoreOnConnect", value.autoRestoreOnConnect},
                {"autoRestoreOnDisconnect", value.autoRestoreOnDisconnect},
                {"autoRestoreOnWake", value.autoRestoreOnWake},
                {"autoRestoreOnUnlockLogin", value.autoRestoreOnUnlockLogin},
                {"clusterExtraAppWindows", value.clusterExtraAppWindows},
                {"layoutShortcuts", std::move(shortcuts)},
                {"excludedBundleIDs", Json(value.excludedBundleIDs)}};
    if (value.autoDetectShortcut)
        object["autoDetectShortcut"] = toJson(*value.autoDetectShortcut);
    return object;
}

namespace json {

template <> AppSettings decode<AppSettings>(const Json& value) {
    using Shortcuts = std::map<std::string, KeyCombo>;
    return AppSettings{
        .launchAtLogin = fieldOr<bool>(value, "launchAtLogin", false),
        .autoRestoreOnConnect = field<bool>(value, "autoRestoreOnConnect"),
        .autoRestoreOnDisconnect = field<bool>(value, "autoRestoreOnDisconnect"),
        .autoRestoreOnWake = field<bool>(value, "autoRestoreOnWake"),
        .autoRestoreOnUnlockLogin = field<bool>(value, "autoRestoreOnUnlockLogin"),
        .clusterExtraAppWindows = fieldOr<bool>(value, "clusterExtraAppWindows", true),
        .autoDetectShortcut = optionalField<KeyCombo>(value, "autoDetectShortcut"),
        .layoutShortcuts = fieldOr<Shortcuts>(value, "layoutShortcuts", {}),
        .excludedBundleIDs = fieldOr<std::vector<std::string>>(value, "excludedBundleIDs", {}),
    };
}

} // namespace json
} // namespace virelo
