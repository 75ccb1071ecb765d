#pragma once

#include "Virelo/data/KeyCombo.h"

#include <optional>
#include <string>
#include <vector>

namespace virelo {

// Decides whether a recorded combination may become a shortcut: the desktop's reserved
// combinations are refused first, then any combination another shortcut already uses.
struct ShortcutConflictChecker {
    // One existing shortcut and the words that name its owner ("Auto-Detect", "layout \"Work\"").
    struct Assignment {
        std::string label;
        KeyCombo combo;
    };

    // The reason to refuse the combination, or none to accept it. Assignments are tried in order;
    // the first with an equal combination names the conflict.
    static std::optional<std::string> conflictMessage(const KeyCombo& combo,
                                                      const std::vector<Assignment>& assignments);
};

} // namespace virelo
