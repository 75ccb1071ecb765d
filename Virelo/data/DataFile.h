#pragma once

#include "Virelo/data/FastEnvelopeDecoder.h"
#include "Virelo/data/StoreMigration.h"
#include "Virelo/foundation/Date.h"
#include "Virelo/platform/posix/Files.h"
#include "Virelo/platform/xdg/AppSupportPaths.h"

#include <filesystem>
#include <optional>
#include <string>

namespace virelo {

// One data file as a store reads and writes it: whole, in StoreMigration's envelope. Every read
// goes to the file and gives what it holds at that moment. The records decoded from the bytes
// last read or written are kept with those bytes, and a read that finds the same bytes again
// hands them out instead of decoding anew; any other bytes are decoded, whatever their size or
// time stamps say.
//
// Reading and comparing a large file on every call still costs a millisecond or so, and the menu and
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
    // As StoreMigration::writeFile.
    void write(const AppSupportPaths& paths, const Payload& value, Date now) const;

private:
    std::filesystem::path path_;
    StoreMigration migration_;
    Payload emptyValue_;
    // What the file held when last read or written, and its records: kept by const reads too.
    mutable std::string bytes_;
    mutable std::optional<Payload> records_;
    mutable FastEnvelopeDecoder decoder_;
    // The file's stamp when bytes_ were read from it, kept only when the file had settled by then.
    mutable std::optional<files::FileStamp> settledStamp_;
};

} // namespace virelo
