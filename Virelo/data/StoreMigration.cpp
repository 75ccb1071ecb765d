#include "Virelo/data/StoreMigration.h"

#include "Virelo/data/RecordCoding.h"
#include "Virelo/platform/posix/Files.h"

#include <type_traits>

namespace virelo {

namespace {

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

json::Json parseEnvelope(std::string_view bytes) {
    try {
        json::Json root = json::parse(bytes);
        json::requireObject(root);
        return root;
    } catch (const json::DecodingError& error) {
        throw StoreMigrationError::decodeFailed(error.what());
    }
}

} // namespace

template <typename Payload> std::string StoreMigration::encode(const Payload& value, Date now) const {
    if constexpr (std::is_same_v<Payload, std::vector<SavedLayout>>) {
        // The layouts hold nearly all the data: written straight from the records, without a tree.
        json::PrettyJsonWriter writer;
        std::size_t entries = 0;
        for (const SavedLayout& layout : value)
            entries += layout.entries.size();
        // A little more than a layout and an entry take with the usual names and titles.
        writer.reserve(256 + 1024 * value.size() + 896 * entries);
        writer.beginObject();
        writer.key("payload");
        writer.beginArray();
        for (const SavedLayout& layout : value)
            write(writer, layout);
        writer.endArray();
        writer.key("schemaVersion");
        writer.integer(schemaVersion);
        writer.key("updatedAt");
        writer.date(now);
        writer.endObject();
        std::string text = writer.take();
        text += '\n';
        return text;
    }
    json::Json envelope = json::Json::object();
    envelope["payload"] = encodePayload(value);
    envelope["schemaVersion"] = schemaVersion;
    envelope["updatedAt"] = json::encodeDate(now);
    std::string text = json::dumpPretty(envelope);
    text += '\n';
    return text;
}

template <typename Payload> VersionedEnvelope<Payload> StoreMigration::decode(std::string_view bytes) const {
    VersionedEnvelope<Payload> envelope;
    try {
        json::Json root = parseEnvelope(bytes);
        envelope.payload = json::field<Payload>(root, "payload");
        envelope.schemaVersion = json::field<std::int64_t>(root, "schemaVersion");
        envelope.updatedAt = json::field<Date>(root, "updatedAt");
    } catch (const StoreMigrationError&) {
        throw;
    } catch (const json::DecodingError& error) {
        throw StoreMigrationError::decodeFailed(error.what());
    } catch (const json::Json::exception& error) {
        throw StoreMigrationError::decodeFailed(error.what());
    }
    if (envelope.schemaVersion != schemaVersion)
        throw StoreMigrationError::unsupportedVersion(envelope.schemaVersion);
    return envelope;
}

template <typename Payload>
Payload StoreMigration::readFile(const std::filesystem::path& file, Payload emptyValue) const {
    if (!std::filesystem::exists(std::filesystem::status(file))) // also a link to nothing
        return emptyValue;
    return decode<Payload>(files::readWhole(file)).payload;
}

template <typename Payload>
std::string StoreMigration::writeFile(const AppSupportPaths& paths, const std::filesystem::path& file,
                                      const Payload& value, Date now) const {
    paths.ensureRootDirectory();
    std::string bytes = encode(value, now);
    files::replaceAtomically(file, bytes);
    return bytes;
}

#define VIRELO_STORE_PAYLOAD(Payload)                                                                        \
    template std::string StoreMigration::encode<Payload>(const Payload&, Date) const;                        \
    template VersionedEnvelope<Payload> StoreMigration::decode<Payload>(std::string_view) const;             \
    template Payload StoreMigration::readFile<Payload>(const std::filesystem::path&, Payload) const;         \
    template std::string StoreMigration::writeFile<Payload>(                                                 \
        const AppSupportPaths&, const std::filesystem::path&, const Payload&, Date) const;

VIRELO_STORE_PAYLOAD(std::vector<MonitorProfile>)
VIRELO_STORE_PAYLOAD(std::vector<SavedLayout>)
VIRELO_STORE_PAYLOAD(AppSettings)

#undef VIRELO_STORE_PAYLOAD

} // namespace virelo
