#pragma once

#include <string>
#include <string_view>

namespace virelo {

// Text from other clients' properties is untrusted: every invalid UTF-8 sequence (stray bytes,
// overlong forms, surrogates, truncated tails) becomes U+FFFD.
std::string repairedUtf8(std::string_view bytes);

// STRING properties (WM_NAME, WM_CLASS) are Latin-1 by the protocol.
std::string latin1ToUtf8(std::string_view bytes);

// Spaces and tabs stripped at both ends, and a carriage return at the end: the keys and values of
// desktop files and of the resource database.
std::string_view trimmedBlanks(std::string_view line);

} // namespace virelo
