#include "Virelo/shortcuts/ShortcutConflictChecker.h"

namespace virelo {

std::optional<std::string>
ShortcutConflictChecker::conflictMessage(const KeyCombo& combo, const std::vector<Assignment>& assignments) {
    if (auto warning = combo.reservedShortcutWarning())
        return warning;
    for (const auto& assignment : assignments)
        if (assignment.combo == combo)
            return "This shortcut is already used by " + assignment.label + ".";
    return std::nullopt;
}

} // namespace virelo
