#include "Virelo/data/DataFile.h"

#include "Virelo/platform/posix/Files.h"

namespace virelo {

template <typename Payload>
DataFile<Payload>::DataFile(std::filesystem::path path, StoreMigration migration, Payload emptyValue)
    : path_(std::move(path)), migration_(migration), emptyValue_(std::move(emptyValue)) {}

template <typename Payload> const Payload& DataFile<Payload>::read() const {
    if (!std::filesystem::exists(std::filesystem::symlink_status(path_)))
        return emptyValue_;
    std::string bytes = files::readWhole(path_);
    if (records_ && bytes == bytes_)
        return *records_;

    std::optional<VersionedEnvelope<Payload>> envelope = decoder_.decode<Payload>(bytes);
    if (!envelope)
        // Names what is wrong, or decodes what the fast decoder leaves to it.
        envelope = migration_.decode<Payload>(bytes);
    else if (envelope->schemaVersion != migration_.schemaVersion)
        throw StoreMigrationError::unsupportedVersion(envelope->schemaVersion);
    bytes_ = std::move(bytes);
    records_ = std::move(envelope->payload);
    return *records_;
}

template <typename Payload>
void DataFile<Payload>::write(const AppSupportPaths& paths, const Payload& value, Date now) const {
    std::string bytes = migration_.writeFile(paths, path_, value, now);
    bytes_ = std::move(bytes);
    records_ = value;
}

template class DataFile<std::vector<MonitorProfile>>;
template class DataFile<std::vector<SavedLayout>>;
template class DataFile<AppSettings>;

} // namespace virelo
