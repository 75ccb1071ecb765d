#include "Virelo/settings/SettingsPane.h"

namespace virelo {

namespace {

struct PaneTexts {
    std::string_view raw;
    std::string_view title;
    std::string_view subtitle;
    std::string_view symbol;
};

const PaneTexts& texts(SettingsPane pane) {
    static constexpr std::array<PaneTexts, 5> table{{
        {"layouts", "Layouts", "Save, rename, and organize layouts for the setup Virelo sees right now.",
         "rectangle.3.group"},
        {"automation", "Automation",
         "Choose when Virelo restores layouts automatically and which layout each setup should use.",
         "bolt.badge.clock"},
        {"shortcuts", "Shortcuts", "Assign the auto-detect shortcut and optional per-layout shortcuts.",
         "keyboard"},
        {"apps", "Apps", "Exclude apps from capture when they should never be part of a saved layout.",
         "app.badge"},
        {"advanced", "Advanced", "Permissions, diagnostics, and troubleshooting tools for restore behavior.",
         "wrench.and.screwdriver"},
    }};
    return table[static_cast<std::size_t>(pane)];
}

} // namespace

std::string_view rawValue(SettingsPane pane) {
    return texts(pane).raw;
}
std::string_view title(SettingsPane pane) {
    return texts(pane).title;
}
std::string_view subtitle(SettingsPane pane) {
    return texts(pane).subtitle;
}
std::string_view systemImage(SettingsPane pane) {
    return texts(pane).symbol;
}

std::optional<SettingsPane> settingsPaneFromRaw(std::string_view raw) {
    for (SettingsPane pane : allSettingsPanes)
        if (rawValue(pane) == raw)
            return pane;
    return std::nullopt;
}

} // namespace virelo
