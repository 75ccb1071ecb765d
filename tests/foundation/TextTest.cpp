#include "Virelo/foundation/Text.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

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

// Plain ASCII, the most titles, folds as any other text does: its own white space only, control
// characters kept, and the Turkish dotless i where the language wants it.
TEST(Text, AsciiFoldsAsOtherTextDoes) {
    EXPECT_EQ(text::trimmed("\t\r\n\v\f x y \x1f"), "x y \x1f");
    EXPECT_EQ(text::trimmed("\x1c x\x0b"), "\x1c x");
    EXPECT_EQ(text::comparisonKey("  Terminal - ~/Src [INBOX]\n"), "terminal - ~/src [inbox]");
    EXPECT_EQ(text::folded("\x1f"
                           "A@Z[`az{"),
              "\x1f"
              "a@z[`az{");

    UErrorCode status = U_ZERO_ERROR;
    icu::Locale previous = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    std::string turkish = text::folded("INBOX");
    std::string turkishKey = text::comparisonKey(" INBOX\n");
    icu::Locale::setDefault(previous, status);
    EXPECT_EQ(turkish, "\u0131nbox");
    EXPECT_EQ(turkishKey, "\u0131nbox");
}

TEST(Text, ComparisonKeysAppendToWhatIsThere) {
    std::string keys = "x|";
    text::appendComparisonKey(keys, "  Mail - INBOX \n");
    text::appendComparisonKey(keys, " \u00C4rger Caf\u00E9 ");
    text::appendComparisonKey(keys, " \t");
    EXPECT_EQ(keys, "x|mail - inbox" + text::comparisonKey("arger cafe"));
}

TEST(Text, CountsUserPerceivedCharacters) {
    EXPECT_EQ(text::graphemeCount(""), 0u);
    EXPECT_EQ(text::graphemeCount("abc"), 3u);
    EXPECT_EQ(text::graphemeCount("e\u0301"), 1u);                                    // combining accent
    EXPECT_EQ(text::graphemeCount("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1u); // family emoji
    EXPECT_EQ(text::graphemeCount("\U0001F1E9\U0001F1EA"), 1u);                       // flag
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

TEST(Text, TitlesAreCutAtTheLimitOnACharacterBoundary) {
    const std::size_t limit = text::titleByteLimit;
    std::string ascii(limit + 500, 'a');
    std::string atLimit(limit, 'a');
    // A three-byte character that would straddle the limit is dropped whole.
    std::string straddling = std::string(limit - 1, 'a') + "\u20AC" + "tail";
    // A four-byte one that ends exactly at the limit stays.
    std::string ending = std::string(limit - 4, 'a') + "\U0001F600" + "tail";
    struct Case {
        const char* name;
        std::string title;
        std::string cut;
    };
    std::vector<Case> cases{
        {"short", "Inbox", "Inbox"},
        {"at the limit", atLimit, atLimit},
        {"longer", ascii, ascii.substr(0, limit)},
        {"straddling", straddling, std::string(limit - 1, 'a')},
        {"ending at the limit", ending, ending.substr(0, limit)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::cutTitle(c.title), c.cut);
    }
}
