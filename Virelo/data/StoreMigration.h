#pragma once

#include "Virelo/data/JsonCoding.h"
#include "Virelo/data/StoreMigrationError.h"
#include "Virelo/data/VersionedEnvelope.h"
#include "Virelo/foundation/Date.h"
#include "Virelo/platform/posix/Files.h"
#include "Virelo/platform/xdg/AppSupportPaths.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace virelo {

// The envelope version a store reads and writes, and the coding of whole data files: pretty-printed
// JSON with keys sorted at every depth, upper-case UUIDs and whole-second UTC dates ending in "Z".
struct StoreMigration {
    std::int64_t schemaVersion = 1;

    // The bytes of a file holding `value` stamped with `now`. json::EncodingError (a non-finite
    // number) passes through, before anything is written anywhere.
    template <typename Payload> std::string encode(const Payload& value, Date now) const;

    // The whole envelope is decoded first, so a newer file whose payload does not decode is
    // decodeFailed, not unsupportedVersion. Throws StoreMigrationError only.
    template <typename Payload> VersionedEnvelope<Payload> decode(std::string_view bytes) const;

    // Reading one data file: a missing file (nothing at the path) is `emptyValue`, with no other
    // file-system access; read errors throw std::filesystem::filesystem_error unchanged; decoding
    // errors throw StoreMigrationError.
    template <typename Payload> Payload readFile(const std::filesystem::path& file, Payload emptyValue) const;

    // Writing one data file: the folder is ensured, the payload encoded, then the file replaced
    // atomically. Any failure leaves the old file as it was.
    template <typename Payload>
    void writeFile(const AppSupportPaths& paths, const std::filesystem::path& file, const Payload& value,
                   Date now) const;

    bool operator==(const StoreMigration&) const = default;
};

namespace detail {

template <typename T> json::Json encodePayload(const T& value) {
    return toJson(value);
}

template <typename T> json::Json encodePayload(const std::vector<T>& values) {
    json::Json array = json::Json::array();
    array.get_ref<json::Json::array_t&>().reserve(values.size());
    for (const auto& value : values)
        array.push_back(toJson(value));
    return array;
}

std::string dumpFile(const json::Json& envelope);
json::Json parseEnvelope(std::string_view bytes); // StoreMigrationError::decodeFailed on failure
[[noreturn]] void rethrowAsDecodeFailed();        // inside a catch block

} // namespace detail

template <typename Payload> std::string StoreMigration::encode(const Payload& value, Date now) const {
    json::Json envelope = json::Json::object();
    envelope["payload"] = detail::encodePayload(value);
    envelope["schemaVersion"] = schemaVersion;
    envelope["updatedAt"] = json::encodeDate(now);
    return detail::dumpFile(envelope);
}

template <typename Payload> VersionedEnvelope<Payload> StoreMigration::decode(std::string_view bytes) const {
    VersionedEnvelope<Payload> envelope;
    try {
        json::Json root = detail::parseEnvelope(bytes);
        envelope.payload = json::field<Payload>(root, "payload");
        envelope.schemaVersion = json::field<std::int64_t>(root, "schemaVersion");
        envelope.updatedAt = json::field<Date>(root, "updatedAt");
    } catch (const StoreMigrationError&) {
        throw;
    } catch (...) {
        detail::rethrowAsDecodeFailed();
    }
    if (envelope.schemaVersion != schemaVersion)
        throw StoreMigrationError::unsupportedVersion(envelope.schemaVersion);
    return envelope;
}

template <typename Payload>
Payload StoreMigration::readFile(const std::filesystem::path& file, Payload emptyValue) const {
    if (!std::filesystem::exists(std::filesystem::symlink_status(file)))
        return emptyValue;
    return decode<Payload>(files::readWhole(file)).payload;
}

template <typename Payload>
void StoreMigration::writeFile(const AppSupportPaths& paths, const std::filesystem::path& file,
                               const Payload& value, Date now) const {
    paths.ensureRootDirectory();
    files::replaceAtomically(file, encode(value, now));
}

} // namespace virelo
