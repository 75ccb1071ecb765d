#include "Virelo/data/DataFile.h"

#include "Virelo/platform/posix/Files.h"

namespace virelo {

namespace {

// Longer than the coarsest time stamps in use (two seconds on FAT) plus the kernel's clock tick.
constexpr std::int64_t settleNanoseconds = 3'000'000'000;

} // namespace

template <typename Payload>
DataFile<Payload>::DataFile(std::filesystem::path path, StoreMigration migration, Payload emptyValue)
    : path_(std::move(path)), migration_(migration), emptyValue_(std::move(emptyValue)) {}

template <typename Payload> const Payload& DataFile<Payload>::read() const {
    if (!std::filesystem::exists(std::filesystem::status(path_))) { // also a link to nothing
        settledStamp_.reset();
        return emptyValue_;
    }
    std::optional<files::FileStamp> before = files::stamp(path_);
    if (records_ && settledStamp_ && before == settledStamp_)
        return *records_;

    settledStamp_.reset();
    std::int64_t readStart = files::wallClockNanoseconds();
    std::string bytes = files::readWhole(path_);
    // Trusted later only when nothing touched the file while it was read and it had settled before.
    std::optional<files::FileStamp> settled;
    if (before && files::stamp(path_) == before && before->settledBefore(readStart - settleNanoseconds))
        settled = before;
    if (records_ && bytes == bytes_) {
        settledStamp_ = settled;
        return *records_;
    }

    std::optional<VersionedEnvelope<Payload>> envelope = decoder_.decode<Payload>(bytes);
    if (!envelope)
        // Names what is wrong, or decodes what the fast decoder leaves to it.
        envelope = migration_.decode<Payload>(bytes);
    else if (envelope->schemaVersion != migration_.schemaVersion)
        throw StoreMigrationError::unsupportedVersion(envelope->schemaVersion);
    bytes_ = std::move(bytes);
    records_ = std::move(envelope->payload);
    settledStamp_ = settled;
    return *records_;
}

template <typename Payload>
void DataFile<Payload>::write(const AppSupportPaths& paths, const Payload& value, Date now) const {
    settledStamp_.reset();
    std::string bytes = migration_.writeFile(paths, path_, value, now);
    bytes_ = std::move(bytes);
    records_ = value;
}

template class DataFile<std::vector<MonitorProfile>>;
template class DataFile<std::vector<SavedLayout>>;
template class DataFile<AppSettings>;

} // namespace virelo
