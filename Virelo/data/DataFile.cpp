#include "Virelo/data/DataFile.h"

#include "Virelo/data/RecordCoding.h"
#include "Virelo/platform/posix/Files.h"

#include <memory>
#include <new>
#include <type_traits>
#include <xxhash.h>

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

    // Trusted later only when nothing touched the file while it was read and it had settled before.
    const auto settledSince = [&](std::int64_t readStart) -> std::optional<files::FileStamp> {
        if (before && files::stamp(path_) == before && before->settledBefore(readStart - settleNanoseconds))
            return before;
        return std::nullopt;
    };
    if (records_) {
        // Most reads find the bytes decoded last: hashed as they stream past, they need no buffer of
        // the file's size, which at megabytes costs more to fill than to hash.
        const std::int64_t readStart = files::wallClockNanoseconds();
        if (streamedDigest() == digest_) {
            settledStamp_ = settledSince(readStart);
            return *records_;
        }
        before = files::stamp(path_);
    }
    const std::int64_t readStart = files::wallClockNanoseconds();
    const std::string bytes = files::readWhole(path_);
    const std::optional<files::FileStamp> settled = settledSince(readStart);
    const Digest read = digest(bytes);
    if (!records_ || read != digest_) {
        records_.reset();
        records_ = decode(bytes);
        digest_ = read;
    }
    settledStamp_ = settled;
    return *records_;
}

template <typename Payload>
const Payload& DataFile<Payload>::write(const AppSupportPaths& paths, Payload value, Date now) const {
    settledStamp_.reset();
    const std::string bytes = migration_.writeFile(paths, path_, value, now);
    records_.reset();
    records_ = asRead(std::move(value), bytes);
    digest_ = digest(bytes);
    return *records_;
}

template <typename Payload>
const Payload& DataFile<Payload>::change(const AppSupportPaths& paths,
                                         const std::function<void(Payload&)>& change,
                                         const std::function<Date()>& now) const {
    const Payload& current = read();
    const bool kept = records_ && &current == &*records_;
    Payload value = kept ? std::move(*records_) : current;
    records_.reset();
    try {
        change(value);
    } catch (...) {
        // Unchanged, so still the records of the bytes whose digest is kept.
        if (kept)
            records_ = std::move(value);
        throw;
    }
    return write(paths, std::move(value), now());
}

template <typename Payload> Payload DataFile<Payload>::asRead(Payload written, std::string_view bytes) const {
    if constexpr (std::is_same_v<Payload, std::vector<SavedLayout>>) {
        // Nearly all the data: put right in place, which costs a fraction of decoding it again.
        for (SavedLayout& layout : written)
            makeAsWritten(layout);
        return written;
    } else {
        return decode(bytes);
    }
}

template <typename Payload>
typename DataFile<Payload>::Digest DataFile<Payload>::digest(std::string_view bytes) {
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    return {bytes.size(), hash.low64, hash.high64};
}

template <typename Payload> typename DataFile<Payload>::Digest DataFile<Payload>::streamedDigest() const {
    const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
    if (!state)
        throw std::bad_alloc();
    XXH3_128bits_reset(state.get());
    std::size_t size = 0;
    files::readInPieces(path_, [&](std::string_view piece) {
        XXH3_128bits_update(state.get(), piece.data(), piece.size());
        size += piece.size();
    });
    const XXH128_hash_t hash = XXH3_128bits_digest(state.get());
    return {size, hash.low64, hash.high64};
}

template <typename Payload> Payload DataFile<Payload>::decode(std::string_view bytes) const {
    // A decoder of its own each time: its buffers are several times the file's size and a file is
    // decoded rarely, so they are not worth keeping.
    std::optional<VersionedEnvelope<Payload>> envelope = FastEnvelopeDecoder().decode<Payload>(bytes);
    if (!envelope)
        // Names what is wrong, or decodes what the fast decoder leaves to it.
        envelope = migration_.decode<Payload>(bytes);
    else if (envelope->schemaVersion != migration_.schemaVersion)
        throw StoreMigrationError::unsupportedVersion(envelope->schemaVersion);
    return std::move(envelope->payload);
}

template class DataFile<std::vector<MonitorProfile>>;
template class DataFile<std::vector<SavedLayout>>;
template class DataFile<AppSettings>;

} // namespace virelo
