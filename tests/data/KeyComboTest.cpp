#include "Virelo/data/KeyCombo.h"

#include "Virelo/data/RecordCoding.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace virelo;
using json::Json;
using Mods = KeyCombo::ModifierSet;

namespace {

constexpr std::uint64_t kControl = 0x40000;
constexpr std::uint64_t kOption = 0x80000;
constexpr std::uint64_t kShift = 0x20000;
constexpr std::uint64_t kCommand = 0x100000;
constexpr std::uint64_t kCapsLock = 0x10000;
constexpr std::uint64_t kFunction = 0x800000;

KeyCombo combo(std::uint16_t keyCode, std::uint64_t raw) {
    return KeyCombo(keyCode, Mods{raw});
}

} // namespace

TEST(KeyCombo, ModifierBitsAreThePlatformFlagBits) {
    EXPECT_EQ(Mods::command.rawValue, kCommand);
    EXPECT_EQ(Mods::option.rawValue, kOption);
    EXPECT_EQ(Mods::control.rawValue, kControl);
    EXPECT_EQ(Mods::shift.rawValue, kShift);
    EXPECT_EQ((Mods::command | Mods::option | Mods::control | Mods::shift).rawValue, Mods::mask);
}

TEST(KeyCombo, NamesTheSixtyEightKeysAndFallsBackToKeyAndCode) {
    // code:name, transcribed independently of the implementation's table.
    const std::string table =
        "0:A 1:S 2:D 3:F 4:H 5:G 6:Z 7:X 8:C 9:V 11:B 12:Q 13:W 14:E 15:R 16:Y 17:T 31:O 32:U 34:I 35:P "
        "37:L 38:J 40:K 45:N 46:M 18:1 19:2 20:3 21:4 22:6 23:5 25:9 26:7 28:8 29:0 24:= 27:- 30:] 33:[ "
        "39:' 41:; 42:\\ 43:, 44:/ 47:. 36:Return 48:Tab 49:Space 51:Delete 53:Escape 76:Enter "
        "123:\u2190 124:\u2192 125:\u2193 126:\u2191 122:F1 120:F2 99:F3 118:F4 96:F5 97:F6 98:F7 100:F8 "
        "101:F9 109:F10 103:F11 111:F12";
    std::istringstream in(table);
    std::set<std::uint16_t> named;
    for (std::string item; in >> item;) {
        auto colon = item.find(':');
        auto code = static_cast<std::uint16_t>(std::stoi(item.substr(0, colon)));
        SCOPED_TRACE(item);
        EXPECT_EQ(KeyCombo::keyName(code), item.substr(colon + 1));
        named.insert(code);
    }
    EXPECT_EQ(named.size(), 68u);
    EXPECT_EQ(KeyCombo::keyNames().size(), 68u);

    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        if (named.count(static_cast<std::uint16_t>(code)))
            continue;
        ASSERT_EQ(KeyCombo::keyName(static_cast<std::uint16_t>(code)), "Key" + std::to_string(code));
    }
    EXPECT_EQ(combo(50, 0).keyName(), "Key50");
}

TEST(KeyCombo, DisplayStringPutsSymbolsInFixedOrderBeforeTheKeyName) {
    struct Case {
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        const char* expected;
    };
    const Case cases[] = {
        {40, kControl | kOption, "\u2303\u2325K"},
        {40, kCommand | kShift | kOption | kControl, "\u2303\u2325\u21E7\u2318K"},
        {40, kCommand | kShift, "\u21E7\u2318K"},
        {49, kControl, "\u2303Space"},
        {40, 0, "K"},
        {50, kControl, "\u2303Key50"},
        {123, kControl | kCapsLock, "\u2303\u2190"}, // bits outside the set show nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(combo(c.keyCode, c.modifiers).displayString(), c.expected);
    }
}

TEST(KeyCombo, ReservedWarningsNeedExactModifierEquality) {
    const std::string arrows = "Control-arrow shortcuts are commonly reserved by Mission Control and Spaces.";
    struct Case {
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        std::optional<std::string> warning;
    };
    const Case cases[] = {
        {123, kControl, arrows},
        {124, kControl, arrows},
        {125, kControl, arrows},
        {126, kControl, arrows},
        {123, kControl | kShift, std::nullopt},
        {123, kControl | kCapsLock, std::nullopt}, // a stored value with an outside bit
        {122, kControl, std::nullopt},             // F1, next to the arrows
        {12, kControl | kCommand, "Control-Command-Q locks the screen."},
        {12, kControl, std::nullopt},
        {12, kControl | kCommand | kOption, std::nullopt},
        {49, kControl, "Control-Space is commonly reserved by macOS for input source switching."},
        {49, kControl | kCommand, "Control-Command-Space opens the emoji and symbols picker."},
        {49, kControl | kOption, std::nullopt},
        {49, kCommand, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyCode << " / 0x" << std::hex << c.modifiers);
        EXPECT_EQ(combo(c.keyCode, c.modifiers).reservedShortcutWarning(), c.warning);
    }
}

TEST(KeyCombo, MatchesMasksTheEventFlagsButNotTheStoredModifiers) {
    const KeyCombo controlK = combo(40, kControl);
    EXPECT_TRUE(controlK.matches(40, kControl));
    EXPECT_TRUE(controlK.matches(40, kControl | kCapsLock | kFunction | 0x100)); // device bits too
    EXPECT_FALSE(controlK.matches(40, kControl | kShift));
    EXPECT_FALSE(controlK.matches(41, kControl));
    EXPECT_FALSE(controlK.matches(40, 0));

    // A stored value with an outside bit still includes Control but can never match an event.
    const KeyCombo stored = combo(40, kControl | kCapsLock);
    EXPECT_TRUE(stored.includesControl());
    EXPECT_FALSE(stored.matches(40, kControl | kCapsLock));
    EXPECT_FALSE(stored.matches(40, kControl));

    EXPECT_FALSE(combo(40, kCommand | kShift).includesControl());
}

TEST(KeyCombo, BuildingFromEventFlagsMasksThem) {
    const KeyCombo built = KeyCombo::fromModifierFlags(49, kControl | kCommand | kCapsLock | kFunction);
    EXPECT_EQ(built, combo(49, kControl | kCommand));
    EXPECT_EQ(built.modifierFlags(), kControl | kCommand);
    EXPECT_NE(combo(40, kControl), combo(40, kControl | kShift));
}

TEST(KeyCombo, JsonFormIsTheTwoBareNumbersAndDecodesUnmasked) {
    EXPECT_EQ(toJson(combo(40, kControl)).dump(), R"({"keyCode":40,"modifiers":262144})");
    EXPECT_EQ(toJson(combo(49, kControl | kCommand)).dump(), R"({"keyCode":49,"modifiers":1310720})");

    Json stored = Json::parse(R"({"keyCode": 65535, "modifiers": 327680, "note": "ignored"})");
    KeyCombo decoded = json::decode<KeyCombo>(stored);
    EXPECT_EQ(decoded, combo(65535, kControl | kCapsLock));
    EXPECT_EQ(toJson(decoded).dump(), R"({"keyCode":65535,"modifiers":327680})");

    // The same numbers in a value built in code (signed integers) decode alike.
    EXPECT_EQ(json::decode<KeyCombo>(Json{{"keyCode", 40}, {"modifiers", 262144}}), combo(40, kControl));
}

TEST(KeyCombo, MalformedJsonFailsDecoding) {
    const char* cases[] = {
        R"({"modifiers": 262144})",
        R"({"keyCode": 40})",
        R"({"keyCode": null, "modifiers": 262144})",
        R"({"keyCode": "40", "modifiers": 262144})",
        R"({"keyCode": 40, "modifiers": "262144"})",
        R"({"keyCode": 40, "modifiers": ["control"]})",
        R"({"keyCode": 40, "modifiers": {"rawValue": 262144}})",
        R"({"keyCode": 40, "modifiers": -1})",
        R"({"keyCode": 65536, "modifiers": 262144})",
        R"({"keyCode": -1, "modifiers": 262144})",
        R"({"keyCode": 40.5, "modifiers": 262144})",
        R"([40, 262144])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(json::decode<KeyCombo>(Json::parse(text)), json::DecodingError);
    }
}
