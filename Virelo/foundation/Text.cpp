#include "Virelo/foundation/Text.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace virelo::text {

namespace {

icu::UnicodeString fromUtf8(std::string_view input) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(input.data(), static_cast<int32_t>(input.size())));
}

std::string toUtf8(const icu::UnicodeString& value) {
    std::string out;
    value.toUTF8String(out);
    return out;
}

// The C locale maps to en_US_POSIX, whose collation is plain code-point order; users with no
// locale set still expect case-insensitive ordering, so fall back to the root rules there.
icu::Locale currentLocale() {
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string_view(locale.getName()) == "en_US_POSIX")
        return icu::Locale::getRoot();
    return locale;
}

bool isWhiteSpaceOrNewline(UChar32 c) {
    return u_isUWhiteSpace(c) != 0;
}

bool isAsciiWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The ASCII white space at both ends left out.
std::string_view trimmedAscii(std::string_view input) {
    while (!input.empty() && isAsciiWhiteSpace(input.front()))
        input.remove_prefix(1);
    while (!input.empty() && isAsciiWhiteSpace(input.back()))
        input.remove_suffix(1);
    return input;
}

// Lowers the ASCII letters of text from start on.
void lowerAscii(std::string& text, std::size_t start = 0) {
    for (std::size_t k = start; k < text.size(); ++k)
        if (text[k] >= 'A' && text[k] <= 'Z')
            text[k] = static_cast<char>(text[k] - 'A' + 'a');
}

} // namespace

bool isAscii(std::string_view input) {
    return std::all_of(input.begin(), input.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view cutTitle(std::string_view title) {
    if (title.size() <= titleByteLimit)
        return title;
    // Back to the start of the character that crosses the limit (a UTF-8 lead byte is no
    // continuation byte 10xxxxxx; a character is at most four bytes).
    std::size_t end = titleByteLimit;
    for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80; ++back)
        --end;
    return title.substr(0, end);
}

std::string trimmed(std::string_view input) {
    // Most titles are ASCII, for which the Unicode steps come down to a few byte tests: no marks to
    // strip, nothing to compose or decompose.
    if (isAscii(input))
        return std::string(trimmedAscii(input));
    icu::UnicodeString value = fromUtf8(input);
    int32_t start = 0;
    int32_t end = value.length();
    while (start < end) {
        UChar32 c = value.char32At(start);
        if (!isWhiteSpaceOrNewline(c))
            break;
        start += U16_LENGTH(c);
    }
    while (end > start) {
        int32_t last = value.moveIndex32(end, -1);
        if (!isWhiteSpaceOrNewline(value.char32At(last)))
            break;
        end = last;
    }
    return toUtf8(value.tempSubStringBetween(start, end));
}

namespace {

// Only the Turkic languages lower an ASCII letter to something else than its ASCII lower case.
bool foldsAsciiPlainly() {
    // The default locale itself, not a copy from currentLocale(): its root stand-in for
    // en_US_POSIX is no Turkic language either, and the copy cost more than the folding.
    std::string_view language = icu::Locale::getDefault().getLanguage();
    return language != "tr" && language != "az";
}

std::string asciiLowercased(std::string_view input) {
    std::string lower(input);
    lowerAscii(lower);
    return lower;
}

} // namespace

std::string folded(std::string_view input) {
    if (isAscii(input) && foldsAsciiPlainly())
        return asciiLowercased(input);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return lowercased(input);

    icu::UnicodeString decomposed = nfd->normalize(fromUtf8(input), status);
    if (U_FAILURE(status))
        return lowercased(input);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        i += U16_LENGTH(c);
    }
    stripped.toLower(currentLocale());
    stripped.foldCase();
    icu::UnicodeString composed = nfc->normalize(stripped, status);
    return toUtf8(U_SUCCESS(status) ? composed : stripped);
}

void appendComparisonKey(std::string& out, std::string_view input) {
    // An ASCII text is trimmed and folded in one pass over a view, straight into out.
    if (isAscii(input) && foldsAsciiPlainly()) {
        const std::size_t start = out.size();
        out.append(trimmedAscii(input));
        lowerAscii(out, start);
        return;
    }
    out += folded(trimmed(input));
}

std::string comparisonKey(std::string_view input) {
    std::string out;
    appendComparisonKey(out, input);
    return out;
}

std::size_t graphemeCount(std::string_view input) {
    icu::UnicodeString value = fromUtf8(input);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(currentLocale(), status));
    if (U_FAILURE(status))
        return static_cast<std::size_t>(value.countChar32());
    it->setText(value);
    std::size_t count = 0;
    it->first();
    while (it->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

LocalizedOrder::LocalizedOrder() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(currentLocale(), status));
    if (U_FAILURE(status))
        return;
    collator->setStrength(icu::Collator::SECONDARY);
    collator_ = std::move(collator);
}

int LocalizedOrder::compare(std::string_view a, std::string_view b) const {
    if (!collator_) {
        std::string la = lowercased(a), lb = lowercased(b);
        return la < lb ? -1 : (la > lb ? 1 : 0);
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result =
        collator_->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                               icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status))
        return 0;
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    return LocalizedOrder().compare(a, b);
}

std::string lowercased(std::string_view input) {
    icu::UnicodeString value = fromUtf8(input);
    value.toLower(currentLocale());
    return toUtf8(value);
}

void appendFixedDecimals(std::string& out, double value, int decimals) {
    char buffer[400]; // enough for the largest finite double in fixed notation
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

std::string fixedDecimals(double value, int decimals) {
    std::string out;
    appendFixedDecimals(out, value, decimals);
    return out;
}

} // namespace virelo::text
