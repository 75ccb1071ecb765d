#include "Virelo/platform/VirtualKeys.h"

#include "Virelo/platform/KeyEventMonitors.h"

#include <algorithm>
#include <array>

namespace virelo {

namespace {

struct Entry {
    std::string_view position;
    std::uint16_t keyCode;
    std::uint64_t keyFlags;
};

constexpr std::uint64_t fn = modifierFlags::function;
constexpr std::uint64_t pad = modifierFlags::numericPad;

// Sorted by position name for the lookup.
constexpr auto table = [] {
    auto entries = std::to_array<Entry>({
        // Letters, digits and punctuation of the main block.
        {"AC01", 0, 0},
        {"AC02", 1, 0},
        {"AC03", 2, 0},
        {"AC04", 3, 0},
        {"AC06", 4, 0},
        {"AC05", 5, 0},
        {"AB01", 6, 0},
        {"AB02", 7, 0},
        {"AB03", 8, 0},
        {"AB04", 9, 0},
        {"LSGT", 10, 0},
        {"AB05", 11, 0},
        {"AD01", 12, 0},
        {"AD02", 13, 0},
        {"AD03", 14, 0},
        {"AD04", 15, 0},
        {"AD06", 16, 0},
        {"AD05", 17, 0},
        {"AE01", 18, 0},
        {"AE02", 19, 0},
        {"AE03", 20, 0},
        {"AE04", 21, 0},
        {"AE06", 22, 0},
        {"AE05", 23, 0},
        {"AE12", 24, 0},
        {"AE09", 25, 0},
        {"AE07", 26, 0},
        {"AE11", 27, 0},
        {"AE08", 28, 0},
        {"AE10", 29, 0},
        {"AD12", 30, 0},
        {"AD09", 31, 0},
        {"AD07", 32, 0},
        {"AD11", 33, 0},
        {"AD08", 34, 0},
        {"AD10", 35, 0},
        {"RTRN", 36, 0},
        {"AC09", 37, 0},
        {"AC07", 38, 0},
        {"AC11", 39, 0},
        {"AC08", 40, 0},
        {"AC10", 41, 0},
        {"BKSL", 42, 0},
        {"AB08", 43, 0},
        {"AB10", 44, 0},
        {"AB06", 45, 0},
        {"AB07", 46, 0},
        {"AB09", 47, 0},
        {"TAB", 48, 0},
        {"SPCE", 49, 0},
        {"TLDE", 50, 0},
        {"BKSP", 51, 0},
        {"ESC", 53, 0},
        // Keypad.
        {"KPDL", 65, pad},
        {"KPMU", 67, pad},
        {"KPAD", 69, pad},
        {"NMLK", 71, pad},
        {"KPDV", 75, pad},
        {"KPEN", 76, pad},
        {"KPSU", 78, pad},
        {"KPEQ", 81, pad},
        {"KP0", 82, pad},
        {"KP1", 83, pad},
        {"KP2", 84, pad},
        {"KP3", 85, pad},
        {"KP4", 86, pad},
        {"KP5", 87, pad},
        {"KP6", 88, pad},
        {"KP7", 89, pad},
        {"KP8", 91, pad},
        {"KP9", 92, pad},
        // Japanese keys.
        {"AE13", 93, 0},
        {"AB11", 94, 0},
        {"MUHE", 102, 0},
        {"HENK", 104, 0},
        // Function keys.
        {"FK01", 122, fn},
        {"FK02", 120, fn},
        {"FK03", 99, fn},
        {"FK04", 118, fn},
        {"FK05", 96, fn},
        {"FK06", 97, fn},
        {"FK07", 98, fn},
        {"FK08", 100, fn},
        {"FK09", 101, fn},
        {"FK10", 109, fn},
        {"FK11", 103, fn},
        {"FK12", 111, fn},
        {"FK13", 105, fn},
        {"FK14", 107, fn},
        {"FK15", 113, fn},
        {"FK16", 106, fn},
        {"FK17", 64, fn},
        {"FK18", 79, fn},
        {"FK19", 80, fn},
        {"FK20", 90, fn},
        // Navigation: Insert sits where Help is; Delete is forward delete.
        {"INS", 114, fn},
        {"HOME", 115, fn},
        {"PGUP", 116, fn},
        {"DELE", 117, fn},
        {"END", 119, fn},
        {"PGDN", 121, fn},
        {"LEFT", 123, fn | pad},
        {"RGHT", 124, fn | pad},
        {"DOWN", 125, fn | pad},
        {"UP", 126, fn | pad},
        // Print Screen, Scroll Lock and Pause sit where F13 to F15 are.
        {"MENU", 110, 0},
        {"PRSC", 105, fn},
        {"SCLK", 107, fn},
        {"PAUS", 113, fn},
    });
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.position < b.position; });
    return entries;
}();

} // namespace

std::optional<VirtualKey> virtualKeyAtPosition(std::string_view xkbKeyName) {
    auto it = std::lower_bound(table.begin(), table.end(), xkbKeyName,
                               [](const Entry& e, std::string_view name) { return e.position < name; });
    if (it == table.end() || it->position != xkbKeyName)
        return std::nullopt;
    return VirtualKey{it->keyCode, it->keyFlags};
}

} // namespace virelo
