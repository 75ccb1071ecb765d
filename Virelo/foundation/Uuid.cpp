#include "Virelo/foundation/Uuid.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <cctype>

namespace virelo {

Uuid Uuid::random() {
    uuid_t raw;
    uuid_generate_random(raw);
    std::array<std::uint8_t, 16> bytes{};
    std::copy(std::begin(raw), std::end(raw), bytes.begin());
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool hyphenAt = i == 8 || i == 13 || i == 18 || i == 23;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (hyphenAt ? c != '-' : !std::isxdigit(c))
            return std::nullopt;
    }
    std::string copy(text);
    uuid_t raw;
    if (uuid_parse(copy.c_str(), raw) != 0)
        return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    std::copy(std::begin(raw), std::end(raw), bytes.begin());
    return Uuid(bytes);
}

std::string Uuid::text() const {
    uuid_t raw;
    std::copy(bytes_.begin(), bytes_.end(), std::begin(raw));
    char out[37];
    uuid_unparse_upper(raw, out);
    return std::string(out, 36);
}

} // namespace virelo
