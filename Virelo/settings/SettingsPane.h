#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace virelo {

// The five panes of the settings window, in sidebar order.
enum class SettingsPane { layouts, automation, shortcuts, apps, advanced };

inline constexpr std::array<SettingsPane, 5> allSettingsPanes{SettingsPane::layouts, SettingsPane::automation,
                                                              SettingsPane::shortcuts, SettingsPane::apps,
                                                              SettingsPane::advanced};

// "layouts", "automation", ...; also the pane's id.
std::string_view rawValue(SettingsPane pane);
// Exactly one of the five raw values (case-sensitive); none for anything else, titles included.
std::optional<SettingsPane> settingsPaneFromRaw(std::string_view raw);

std::string_view title(SettingsPane pane);
std::string_view subtitle(SettingsPane pane);
// The symbol name, as SymbolIcons maps it.
std::string_view systemImage(SettingsPane pane);

} // namespace virelo
