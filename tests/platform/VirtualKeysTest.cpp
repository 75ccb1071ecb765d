#include "Virelo/platform/VirtualKeys.h"

#include "Virelo/platform/KeyEventMonitors.h"

#include <gtest/gtest.h>

using namespace virelo;

TEST(VirtualKeys, PositionsGiveTheCodesOfTheUsLayout) {
    constexpr auto fn = modifierFlags::function;
    constexpr auto pad = modifierFlags::numericPad;
    struct Case {
        const char* position;
        VirtualKey key;
    };
    for (auto [position, key] :
         {Case{"AC01", {0, 0}}, Case{"AC08", {40, 0}}, Case{"AD01", {12, 0}}, Case{"AE01", {18, 0}},
          Case{"AE10", {29, 0}}, Case{"SPCE", {49, 0}}, Case{"RTRN", {36, 0}}, Case{"ESC", {53, 0}},
          Case{"BKSP", {51, 0}}, Case{"TLDE", {50, 0}}, Case{"FK01", {122, fn}}, Case{"FK12", {111, fn}},
          Case{"LEFT", {123, fn | pad}}, Case{"UP", {126, fn | pad}}, Case{"KP5", {87, pad}},
          Case{"KPEN", {76, pad}}, Case{"DELE", {117, fn}}}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(virtualKeyAtPosition(position), key);
    }
}

TEST(VirtualKeys, ModifierKeysAndUnknownPositionsHaveNoCode) {
    for (const char* position :
         {"LCTL", "RCTL", "LFSH", "RTSH", "LALT", "RALT", "LWIN", "CAPS", "I123", "", "ac01"}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(virtualKeyAtPosition(position), std::nullopt);
    }
}
