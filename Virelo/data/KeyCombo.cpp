#include "Virelo/data/KeyCombo.h"

#include "Virelo/data/RecordCoding.h"

namespace virelo {

using json::Json;

const std::unordered_map<std::uint16_t, std::string>& KeyCombo::keyNames() {
    static const std::unordered_map<std::uint16_t, std::string> names{
        // letters
        {0, "A"},
        {1, "S"},
        {2, "D"},
        {3, "F"},
        {4, "H"},
        {5, "G"},
        {6, "Z"},
        {7, "X"},
        {8, "C"},
        {9, "V"},
        {11, "B"},
        {12, "Q"},
        {13, "W"},
        {14, "E"},
        {15, "R"},
        {16, "Y"},
        {17, "T"},
        {31, "O"},
        {32, "U"},
        {34, "I"},
        {35, "P"},
        {37, "L"},
        {38, "J"},
        {40, "K"},
        {45, "N"},
        {46, "M"},
        // digits
        {18, "1"},
        {19, "2"},
        {20, "3"},
        {21, "4"},
        {22, "6"},
        {23, "5"},
        {25, "9"},
        {26, "7"},
        {28, "8"},
        {29, "0"},
        // punctuation
        {24, "="},
        {27, "-"},
        {30, "]"},
        {33, "["},
        {39, "'"},
        {41, ";"},
        {42, "\\"},
        {43, ","},
        {44, "/"},
        {47, "."},
        // named keys
        {36, "Return"},
        {48, "Tab"},
        {49, "Space"},
        {51, "Delete"},
        {53, "Escape"},
        {76, "Enter"},
        // arrows
        {123, "\u2190"},
        {124, "\u2192"},
        {125, "\u2193"},
        {126, "\u2191"},
        // function keys
        {122, "F1"},
        {120, "F2"},
        {99, "F3"},
        {118, "F4"},
        {96, "F5"},
        {97, "F6"},
        {98, "F7"},
        {100, "F8"},
        {101, "F9"},
        {109, "F10"},
        {103, "F11"},
        {111, "F12"},
    };
    return names;
}

std::string KeyCombo::keyName(std::uint16_t keyCode) {
    const auto& names = keyNames();
    auto it = names.find(keyCode);
    return it != names.end() ? it->second : "Key" + std::to_string(keyCode);
}

std::string KeyCombo::displayString() const {
    std::string out;
    if (modifiers_.contains(ModifierSet::control))
        out += "\u2303";
    if (modifiers_.contains(ModifierSet::option))
        out += "\u2325";
    if (modifiers_.contains(ModifierSet::shift))
        out += "\u21E7";
    if (modifiers_.contains(ModifierSet::command))
        out += "\u2318";
    return out + keyName();
}

std::optional<std::string> KeyCombo::reservedShortcutWarning() const {
    const std::uint64_t controlOnly = ModifierSet::control.rawValue;
    const std::uint64_t controlCommand = (ModifierSet::control | ModifierSet::command).rawValue;
    const std::uint64_t raw = modifiers_.rawValue;
    if (keyCode_ >= 123 && keyCode_ <= 126 && raw == controlOnly)
        return "Control-arrow shortcuts are commonly reserved by Mission Control and Spaces.";
    if (keyCode_ == 12 && raw == controlCommand)
        return "Control-Command-Q locks the screen.";
    if (keyCode_ == 49 && raw == controlOnly)
        return "Control-Space is commonly reserved by macOS for input source switching.";
    if (keyCode_ == 49 && raw == controlCommand)
        return "Control-Command-Space opens the emoji and symbols picker.";
    return std::nullopt;
}

bool KeyCombo::matches(std::uint16_t eventKeyCode, std::uint64_t eventModifierFlags) const {
    return eventKeyCode == keyCode_ && (eventModifierFlags & ModifierSet::mask) == modifiers_.rawValue;
}

Json toJson(const KeyCombo& value) {
    return Json{{"keyCode", value.keyCode()}, {"modifiers", value.modifiers().rawValue}};
}

namespace json {

template <> KeyCombo decode<KeyCombo>(const Json& value) {
    auto keyCode = field<std::int64_t>(value, "keyCode");
    if (keyCode < 0 || keyCode > 0xFFFF)
        throw DecodingError("keyCode", "key code " + std::to_string(keyCode) + " is outside 0...65535");
    auto modifiers = field<std::uint64_t>(value, "modifiers");
    return KeyCombo(static_cast<std::uint16_t>(keyCode), KeyCombo::ModifierSet{modifiers});
}

} // namespace json
} // namespace virelo
