#include "Virelo/data/JsonCoding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace virelo::json {

DecodingError DecodingError::within(std::string_view component) const {
    std::string joined(component);
    if (!path_.empty())
        joined += path_.front() == '[' ? path_ : "." + path_;
    return DecodingError(joined, reason_);
}

const Json& requireObject(const Json& value) {
    if (!value.is_object())
        throw DecodingError("", "expected an object");
    return value;
}

const Json* member(const Json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

template <> bool decode<bool>(const Json& value) {
    if (!value.is_boolean())
        throw DecodingError("", "expected a boolean");
    return value.get<bool>();
}

template <> std::string decode<std::string>(const Json& value) {
    if (!value.is_string())
        throw DecodingError("", "expected a string");
    return value.get<std::string>();
}

template <> double decode<double>(const Json& value) {
    if (!value.is_number())
        throw DecodingError("", "expected a number");
    return value.get<double>();
}

template <> std::int64_t decode<std::int64_t>(const Json& value) {
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw DecodingError("", "integer out of range");
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // 3.0 is an integer written with a point; 3.5 is not.
        double d = value.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9.2233720368547758e18 &&
            d < 9.2233720368547758e18)
            return static_cast<std::int64_t>(d);
    }
    throw DecodingError("", "expected an integer");
}

template <> std::uint64_t decode<std::uint64_t>(const Json& value) {
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    // A value built in code from a signed integer is still a non-negative integer when it is >= 0.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && d >= 0 && d < 1.8446744073709552e19)
            return static_cast<std::uint64_t>(d);
    }
    throw DecodingError("", "expected a non-negative integer");
}

template <> Uuid decode<Uuid>(const Json& value) {
    auto text = decode<std::string>(value);
    auto id = Uuid::parse(text);
    if (!id)
        throw DecodingError("", "malformed UUID \"" + excerpt(text) + "\"");
    return *id;
}

template <> Date decode<Date>(const Json& value) {
    auto text = decode<std::string>(value);
    auto date = parseIso8601(text);
    if (!date)
        throw DecodingError("", "malformed ISO-8601 date \"" + excerpt(text) + "\"");
    return *date;
}

Json encodeUuid(const Uuid& id) {
    return id.text();
}

Json encodeDate(Date date) {
    return formatIso8601(date);
}

Json encodeFinite(double number, std::string_view what) {
    return requireFinite(number, what);
}

double requireFinite(double number, std::string_view what) {
    if (!std::isfinite(number))
        throw EncodingError("cannot encode the non-finite number " + std::to_string(number) + " in " +
                            std::string(what));
    return number;
}

std::string dumpPretty(const Json& value) {
    // Invalid UTF-8 (window titles can carry it) is replaced rather than failing the whole file.
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

namespace {

constexpr std::size_t kExcerptBytes = 40;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The last bytes of what the parser read before the fault, starting on a character boundary.
std::string tail(std::string_view text) {
    if (text.size() <= kExcerptBytes)
        return std::string(text);
    std::size_t start = text.size() - kExcerptBytes;
    while (start < text.size() && isContinuationByte(text[start]))
        ++start;
    return "..." + std::string(text.substr(start));
}

// Walks the text once more without building anything, to learn where the fault is and what the
// parser had read up to it; only runs after a parse failed.
class FaultFinder : public nlohmann::json_sax<Json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override {
        found = true;
        offset = position;
        lastRead = lastToken;
        message = error.what();
        isParseError = error.id >= 100 && error.id < 200;
        return false;
    }

    bool found = false;
    std::size_t offset = 0; // bytes read, the faulty one included
    std::string lastRead;
    std::string message;
    bool isParseError = false;
};

std::string describeFault(std::string_view text, const FaultFinder& fault) {
    std::string message = fault.message;
    // The parser quotes the token it read, which can be the whole input: what led up to a syntax
    // error, or the number that overflowed.
    for (const auto& [lead, shortened] :
         {std::pair{"last read: '", tail(fault.lastRead)}, std::pair{"parsing '", excerpt(fault.lastRead)}}) {
        const std::string quoted = lead + fault.lastRead + "'";
        if (auto at = message.find(quoted); at != std::string::npos)
            message.replace(at, quoted.size(), lead + shortened + "'");
    }
    if (fault.isParseError)
        return "not valid JSON: " + message;

    // Other faults (a number too large for a double) carry no position: give the one a syntax
    // error has, after the error's id.
    const std::size_t offset = std::min(fault.offset, text.size());
    const std::size_t lineStart = text.substr(0, offset).rfind('\n');
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    const std::size_t column = lineStart == std::string_view::npos ? offset : offset - lineStart - 1;
    std::string where =
        "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    if (auto idEnd = message.find("] ");
        message.starts_with("[json.exception.") && idEnd != std::string::npos)
        message.insert(idEnd + 2, where);
    else
        message.insert(0, where);
    return "not valid JSON: " + message;
}

} // namespace

std::string excerpt(std::string_view text) {
    if (text.size() <= kExcerptBytes)
        return std::string(text);
    std::size_t end = kExcerptBytes;
    while (end > 0 && isContinuationByte(text[end]))
        --end;
    return std::string(text.substr(0, end)) + "...";
}

Json parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception&) {
        FaultFinder fault;
        Json::sax_parse(text.begin(), text.end(), &fault);
        if (!fault.found)
            throw;
        throw DecodingError("", describeFault(text, fault));
    }
}

} // namespace virelo::json
