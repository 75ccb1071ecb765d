#pragma once

#include "Virelo/data/FastEnvelopeDecoder.h"
#include "Virelo/data/StoreMigration.h"
#include "Virelo/foundation/Date.h"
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
};

} // namespace virelo
