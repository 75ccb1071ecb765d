#include "Virelo/platform/x11/X11Text.h"

#include <gtest/gtest.h>

using namespace virelo;

TEST(X11Text, InvalidUtf8SequencesBecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string input, expected;
    };
    std::vector<Case> cases{
        {"valid text stays",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5 \xF0\x9F\x98\x80",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {"stray continuation", "a\x80z", "a" + r + "z"},
        {"overlong slash", "\xC0\xAF", r + r},
        {"overlong three-byte", "\xE0\x80\xAF", r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"truncated tail", "ok\xE2\x82", "ok" + r + r},
        {"lead byte then ASCII", "\xC3(", r + "("},
        {"embedded NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(repairedUtf8(c.input), c.expected);
    }
}

TEST(X11Text, Latin1BecomesUtf8) {
    EXPECT_EQ(latin1ToUtf8("Fen\xEAtre \xFF\xA0"), "Fen\xC3\xAAtre \xC3\xBF\xC2\xA0");
}
