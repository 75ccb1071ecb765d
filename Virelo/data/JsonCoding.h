#pragma once

#include "Virelo/data/EncodingError.h"
#include "Virelo/foundation/Date.h"
#include "Virelo/foundation/Uuid.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// JSON coding shared by the saved records, private to the data layer. Decoders throw DecodingError
// naming the path of what failed; encoders throw EncodingError for what JSON cannot express
// (non-finite numbers).
namespace virelo::json {

using Json = nlohmann::json;

class DecodingError : public std::runtime_error {
public:
    DecodingError(std::string path, std::string reason)
        : std::runtime_error(path.empty() ? reason : path + ": " + reason), path_(std::move(path)),
          reason_(std::move(reason)) {}
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    // The same failure seen from one level further out.
    DecodingError within(std::string_view component) const;

private:
    std::string path_;
    std::string reason_;
};

// Decoding of one value type; specialised next to each record.
template <typename T> T decode(const Json& value);

template <> bool decode<bool>(const Json& value);
template <> std::string decode<std::string>(const Json& value);
template <> double decode<double>(const Json& value);
template <> std::int64_t decode<std::int64_t>(const Json& value);
template <> std::uint64_t decode<std::uint64_t>(const Json& value); // non-negative integers only
template <> Uuid decode<Uuid>(const Json& value);
template <> Date decode<Date>(const Json& value);

// The object itself, or a DecodingError when the value is not a JSON object.
const Json& requireObject(const Json& value);

// A required member: missing or null fails.
template <typename T> T field(const Json& object, std::string_view key);
// An optional member: missing or null gives the absent value; a wrong type still fails.
template <typename T> std::optional<T> optionalField(const Json& object, std::string_view key);
// A member with a fallback when missing or null; a wrong type still fails.
template <typename T> T fieldOr(const Json& object, std::string_view key, T fallback);

template <typename T> std::vector<T> decodeArray(const Json& value);

// Encoding helpers.
Json encodeUuid(const Uuid& id);
Json encodeDate(Date date);
Json encodeFinite(double number, std::string_view what);
// The number itself, or EncodingError naming `what` when it is not finite.
double requireFinite(double number, std::string_view what);

// Pretty-printed with keys sorted at every depth (the JSON object type keeps members ordered).
std::string dumpPretty(const Json& value);
// Throws DecodingError for text that is not JSON, a number too large for a double included:
// "not valid JSON: ..." with the line and column of the fault and a short excerpt of the text
// before it.
Json parse(std::string_view text);

// A piece of input short enough to quote in an error: the text itself, or its first bytes and "...".
std::string excerpt(std::string_view text);

// ---- templates ----

const Json* member(const Json& object, std::string_view key); // nullptr when missing or null

// Dispatch that also covers containers, which a function template cannot be specialised for.
template <typename T> struct Decoder {
    static T run(const Json& value) { return decode<T>(value); }
};
template <typename T> struct Decoder<std::vector<T>> {
    static std::vector<T> run(const Json& value) { return decodeArray<T>(value); }
};
template <typename T> struct Decoder<std::map<std::string, T>> {
    static std::map<std::string, T> run(const Json& value) {
        if (!value.is_object())
            throw DecodingError("", "expected an object");
        std::map<std::string, T> out;
        for (auto it = value.begin(); it != value.end(); ++it) {
            try {
                out.emplace(it.key(), Decoder<T>::run(it.value()));
            } catch (const DecodingError& error) {
                throw error.within(excerpt(it.key()));
            }
        }
        return out;
    }
};

template <typename T> std::vector<T> decodeArray(const Json& value) {
    if (!value.is_array())
        throw DecodingError("", "expected an array");
    std::vector<T> out;
    out.reserve(value.size());
    std::size_t index = 0;
    for (const auto& element : value) {
        try {
            out.push_back(Decoder<T>::run(element));
        } catch (const DecodingError& error) {
            throw error.within("[" + std::to_string(index) + "]");
        }
        ++index;
    }
    return out;
}

template <typename T> T field(const Json& object, std::string_view key) {
    const Json* value = member(requireObject(object), key);
    if (!value)
        throw DecodingError(std::string(key), "required key is missing or null");
    try {
        return Decoder<T>::run(*value);
    } catch (const DecodingError& error) {
        throw error.within(key);
    }
}

template <typename T> std::optional<T> optionalField(const Json& object, std::string_view key) {
    const Json* value = member(requireObject(object), key);
    if (!value)
        return std::nullopt;
    try {
        return Decoder<T>::run(*value);
    } catch (const DecodingError& error) {
        throw error.within(key);
    }
}

template <typename T> T fieldOr(const Json& object, std::string_view key, T fallback) {
    auto value = optionalField<T>(object, key);
    return value ? std::move(*value) : std::move(fallback);
}

} // namespace virelo::json
