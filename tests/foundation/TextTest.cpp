#include "Virelo/foundation/Text.h"

#include <gtest/gtest.h>

using namespace virelo;

TEST(Text, TrimsUnicodeWhiteSpaceAndLineBreaksAtBothEnds) {
    EXPECT_EQ(text::trimmed("  Work\n"), "Work");
    EXPECT_EQ(text::trimmed("\u00A0\u2003 Büro \u2028\r\n\t"), "Büro");
    EXPECT_EQ(text::trimmed("a  b"), "a  b");
    EXPECT_EQ(text::trimmed(" \n\u3000"), "");
}

TEST(Text, FoldsCaseAndDiacritics) {
    EXPECT_EQ(text::folded("Ärger Café"), text::folded("arger cafe"));
    EXPECT_EQ(text::comparisonKey("  Résumé.TXT \n"), text::comparisonKey("resume.txt"));
    EXPECT_NE(text::folded("resume"), text::folded("resumes"));
}

TEST(Text, CountsUserPerceivedCharacters) {
    EXPECT_EQ(text::graphemeCount(""), 0u);
    EXPECT_EQ(text::graphemeCount("abc"), 3u);
    EXPECT_EQ(text::graphemeCount("e\u0301"), 1u);                       // combining accent
    EXPECT_EQ(text::graphemeCount("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1u); // family emoji
    EXPECT_EQ(text::graphemeCount("\U0001F1E9\U0001F1EA"), 1u);          // flag
}

TEST(Text, LocalizedComparisonIgnoresCaseOnly) {
    EXPECT_EQ(text::localizedCaseInsensitiveCompare("office", "Office"), 0);
    EXPECT_LT(text::localizedCaseInsensitiveCompare("apple", "Banana"), 0);
    EXPECT_GT(text::localizedCaseInsensitiveCompare("Zebra", "apple"), 0);
    EXPECT_NE(text::localizedCaseInsensitiveCompare("resume", "résumé"), 0);
}

TEST(Text, InvalidUtf8DoesNotCrash) {
    std::string bad = "ab\xff\xfe";
    EXPECT_FALSE(text::trimmed(bad).empty());
    EXPECT_GE(text::graphemeCount(bad), 2u);
    EXPECT_FALSE(text::folded(bad).empty());
}
