#include "Virelo/data/JsonCoding.h"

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
        throw DecodingError("", "malformed UUID \"" + text + "\"");
    return *id;
}

template <> Date decode<Date>(const Json& value) {
    auto text = decode<std::string>(value);
    auto date = parseIso8601(text);
    if (!date)
        throw DecodingError("", "malformed ISO-8601 date \"" + text + "\"");
    return *date;
}

Json encodeUuid(const Uuid& id) {
    return id.text();
}

Json encodeDate(Date date) {
    return formatIso8601(date);
}

Json encodeFinite(double number, std::string_view what) {
    if (!std::isfinite(number))
        throw EncodingError("cannot encode the non-finite number " + std::to_string(number) + " in " +
                            std::string(what));
    return number;
}

std::string dumpPretty(const Json& value) {
    // Invalid UTF-8 (window titles can carry it) is replaced rather than failing the whole file.
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        throw DecodingError("", std::string("not valid JSON: ") + error.what());
    }
}

} // namespace virelo::json
