#pragma once

#include "Virelo/data/FastEnvelopeDecoder.h"
#include "Virelo/data/StoreMigration.h"
#include "Virelo/foundation/Date.h"
#include "Virelo/platform/posix/Files.h"
#include "Virelo/platform/xdg/AppSupportPaths.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace virelo {

// One data file as a store reads and writes it: whole, in StoreMigration's envelope. Every read
// goes to the file and gives what it holds at that moment. The records decoded from the bytes
// last read or written are kept with the size and hash of those bytes, and a read that finds the
// same bytes again (hashed as they stream in, without a buffer of the file's size) hands them out
// instead of decoding anew; any other bytes are read again and decoded, whatever their time stamps
// say. The bytes themselves are not kept, nor the decoder's buffers: at rest a
// data file costs the memory of its records.
//
// Records written are kept as a read of the written bytes gives them, not as they were handed in:
// dates keep whole seconds and text that is not UTF-8 reads with replacement characters, so this
// store, a second one and the next launch see the same records.
//
// Reading and hashing a large file on every call still costs a millisecond or so, and the menu and
// the panes read the same file many times per build. So when the file was already settled when it
// was last read (its last change lies further back than any file system's time stamp granularity),
// a read that finds the same device, inode, size and modification and change times trusts them and
// skips the file. A file changed since then has a newer change time, which the owner cannot put
// back, so it is read anew.
//
// Payload is std::vector<MonitorProfile>, std::vector<SavedLayout> or AppSettings.
template <typename Payload> class DataFile {
public:
    DataFile(std::filesystem::path path, StoreMigration migration, Payload emptyValue);

    // As StoreMigration::readFile. The reference stays valid until the next read or write.
    const Payload& read() const;
    // As StoreMigration::writeFile. Returns the records as the file now holds them, valid as read's.
    const Payload& write(const AppSupportPaths& paths, Payload value, Date now) const;
    // A read, `change` applied to the records, and a write stamped `now()` (called after the
    // change). The kept records are changed in place instead of copied, which at hundreds of
    // layouts costs as much as encoding them. A `change` that throws must leave the records as
    // they were; a write that fails leaves none kept, so the next read decodes the file.
    const Payload& change(const AppSupportPaths& paths, const std::function<void(Payload&)>& change,
                          const std::function<Date()>& now) const;

private:
    // What identifies a content without keeping it: its size and a 128-bit hash.
    struct Digest {
        std::size_t size = 0;
        std::uint64_t low = 0, high = 0;
        bool operator==(const Digest&) const = default;
    };
    static Digest digest(std::string_view bytes);
    // The digest of what the file holds now, read through a small buffer; fails as a read does.
    Digest streamedDigest() const;
    // The records of a file's bytes; StoreMigrationError when they do not decode.
    Payload decode(std::string_view bytes) const;
    // `written` as a read of `bytes`, its encoding, gives it.
    Payload asRead(Payload written, std::string_view bytes) const;

    std::filesystem::path path_;
    StoreMigration migration_;
    Payload emptyValue_;
    // The records of the bytes last read or written, and those bytes' digest: kept by const reads too.
    mutable std::optional<Payload> records_;
    mutable Digest digest_;
    // The file's stamp when those bytes were read from it, kept only when the file had settled by then.
    mutable std::optional<files::FileStamp> settledStamp_;
};

} // namespace virelo
