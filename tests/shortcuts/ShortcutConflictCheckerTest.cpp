#include "Virelo/shortcuts/ShortcutConflictChecker.h"

#include <gtest/gtest.h>

using namespace virelo;

namespace {

using Mods = KeyCombo::ModifierSet;
const KeyCombo controlK{40, Mods::control};
const KeyCombo controlOptionK{40, Mods::control | Mods::option};
const KeyCombo controlSpace{49, Mods::control};
const KeyCombo controlLeft{123, Mods::control};
const KeyCombo controlShiftLeft{123, Mods::control | Mods::shift};

} // namespace

TEST(ShortcutConflictCheckerTest, ReservedWarningFirstThenTheFirstEqualAssignment) {
    const std::vector<ShortcutConflictChecker::Assignment> assignments = {
        {"Auto-Detect", controlOptionK},         {"layout \"Work\"", controlK},
        {"layout \"Home\"", controlK},           {"layout \"Desk\"", controlSpace},
        {"layout \"Arrows\"", controlShiftLeft},
    };
    struct Case {
        const char* what;
        KeyCombo combo;
        std::vector<ShortcutConflictChecker::Assignment> assignments;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases = {
        {"free combination", KeyCombo{41, Mods::control}, assignments, std::nullopt},
        {"first of two equal assignments names the conflict", controlK, assignments,
         "This shortcut is already used by layout \"Work\"."},
        {"auto-detect label", controlOptionK, assignments, "This shortcut is already used by Auto-Detect."},
        {"reserved wins over an assignment that uses it", controlSpace, assignments,
         "Control-Space is commonly reserved by macOS for input source switching."},
        {"reserved without any assignment",
         controlLeft,
         {},
         "Control-arrow shortcuts are commonly reserved by Mission Control and Spaces."},
        {"extra modifier is a different combination", controlShiftLeft, assignments,
         "This shortcut is already used by layout \"Arrows\"."},
        {"same key, other modifiers: no conflict", KeyCombo{40, Mods::control | Mods::shift}, assignments,
         std::nullopt},
        {"bits outside the mask make a different combination", KeyCombo{40, Mods{0x40000 | 0x10000}},
         assignments, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShortcutConflictChecker::conflictMessage(c.combo, c.assignments), c.message);
    }
}
