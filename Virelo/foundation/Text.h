#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace virelo {

// Text helpers over UTF-8 strings. Invalid UTF-8 is read with replacement characters.
namespace text {

// Strips Unicode white space and line breaks at both ends.
std::string trimmed(std::string_view input);

// Folds case and diacritics in the current locale, so "Ärger" and "arger" compare equal.
std::string folded(std::string_view input);

// Whether every byte is below 0x80.
bool isAscii(std::string_view input);

// trimmed(), then folded(): the form in which titles, roles and subroles are compared.
std::string comparisonKey(std::string_view input);
// The same key appended to out: the keys of many texts can share one string.
void appendComparisonKey(std::string& out, std::string_view input);

// User-perceived characters (extended grapheme clusters).
std::size_t graphemeCount(std::string_view input);

// Localized case-insensitive ordering: negative, zero or positive like strcmp.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);

// The same ordering in the locale current at construction, set up once for many comparisons: the
// collator costs far more to make than a comparison. Copies share it.
class LocalizedOrder {
public:
    LocalizedOrder();
    int compare(std::string_view a, std::string_view b) const;
    bool operator()(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

private:
    std::shared_ptr<const icu::Collator> collator_; // absent when the locale has none: lower-cased order
};

// Lower-cased in the current locale (the same-name test of layout names).
std::string lowercased(std::string_view input);

// A window title is kept to its first titleByteLimit bytes, cut at a character boundary, wherever
// it is read, stored, compared or shown: a title costs what it can show, whatever its owner set.
inline constexpr std::size_t titleByteLimit = 4096;
std::string_view cutTitle(std::string_view title);

// value with `decimals` digits after the point, rounded as printf's "%.Nf" does but never in the
// user's locale.
std::string fixedDecimals(double value, int decimals);
// The same text appended to out: no string of its own where many numbers make one text.
void appendFixedDecimals(std::string& out, double value, int decimals);

} // namespace text
} // namespace virelo
