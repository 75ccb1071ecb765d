#pragma once

#include "Virelo/platform/KeyEventMonitors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace virelo {

// One keyboard shortcut: a virtual key code and the modifier keys held with it. Key codes and
// modifier bits are the ones key events carry.
class KeyCombo {
public:
    // A set of modifier keys over the platform's modifier-flag bits.
    struct ModifierSet {
        std::uint64_t rawValue = 0;

        static const ModifierSet command;
        static const ModifierSet option;
        static const ModifierSet control;
        static const ModifierSet shift;
        // Every bit the combinations care about; all other platform bits (caps lock, function
        // key, numeric pad, device-dependent bits) are cleared before flags enter or meet a combo.
        static constexpr std::uint64_t mask = 0x1E0000;

        constexpr bool contains(ModifierSet other) const {
            return (rawValue & other.rawValue) == other.rawValue;
        }
        constexpr bool isEmpty() const { return rawValue == 0; }
        friend constexpr ModifierSet operator|(ModifierSet a, ModifierSet b) {
            return {a.rawValue | b.rawValue};
        }
        friend constexpr ModifierSet operator&(ModifierSet a, ModifierSet b) {
            return {a.rawValue & b.rawValue};
        }
        friend constexpr ModifierSet operator-(ModifierSet a, ModifierSet b) {
            return {a.rawValue & ~b.rawValue};
        }
        bool operator==(const ModifierSet&) const = default;
    };

    // Kept as given: decoded values may hold bits outside the mask.
    KeyCombo(std::uint16_t keyCode, ModifierSet modifiers) : keyCode_(keyCode), modifiers_(modifiers) {}
    // From an event's key code and raw modifier flags; the flags are masked.
    static KeyCombo fromModifierFlags(std::uint16_t keyCode, std::uint64_t modifierFlags) {
        return KeyCombo(keyCode, ModifierSet{modifierFlags & ModifierSet::mask});
    }

    std::uint16_t keyCode() const { return keyCode_; }
    ModifierSet modifiers() const { return modifiers_; }
    // The modifiers as platform flags, for menu key equivalents.
    std::uint64_t modifierFlags() const { return modifiers_.rawValue; }

    std::string keyName() const { return keyName(keyCode_); }
    // The table's name, or "Key" followed by the code ("Key50") for a code without one.
    static std::string keyName(std::uint16_t keyCode);
    // The 68 named keys; built once on first use.
    static const std::unordered_map<std::uint16_t, std::string>& keyNames();

    // Modifier symbols in the order control, option, shift, command, then the key name.
    std::string displayString() const;
    bool includesControl() const { return modifiers_.contains(ModifierSet::control); }
    // The warning for a combination the desktop commonly reserves; exact modifier equality.
    std::optional<std::string> reservedShortcutWarning() const;
    // True when the event has this key code and exactly these modifiers once its flags are masked.
    bool matches(std::uint16_t eventKeyCode, std::uint64_t eventModifierFlags) const;
    bool matches(const KeyEvent& event) const { return matches(event.keyCode, event.modifierFlags); }

    bool operator==(const KeyCombo&) const = default;

private:
    std::uint16_t keyCode_;
    ModifierSet modifiers_;
};

inline constexpr KeyCombo::ModifierSet KeyCombo::ModifierSet::command{0x100000};
inline constexpr KeyCombo::ModifierSet KeyCombo::ModifierSet::option{0x80000};
inline constexpr KeyCombo::ModifierSet KeyCombo::ModifierSet::control{0x40000};
inline constexpr KeyCombo::ModifierSet KeyCombo::ModifierSet::shift{0x20000};

} // namespace virelo
