#pragma once

#include "Virelo/data/AppSettings.h"
#include "Virelo/data/EncodingError.h"
#include "Virelo/data/MonitorProfile.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/data/StoreMigrationError.h"
#include "Virelo/data/VersionedEnvelope.h"
#include "Virelo/foundation/Date.h"
#include "Virelo/platform/xdg/AppSupportPaths.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace virelo {

// The envelope version a store reads and writes, and the coding of whole data files: pretty-printed
// JSON with keys sorted at every depth, upper-case UUIDs and whole-second UTC dates ending in "Z".
//
// Payload is one of the three file payloads: std::vector<MonitorProfile>, std::vector<SavedLayout>
// or AppSettings.
struct StoreMigration {
    std::int64_t schemaVersion = 1;

    // The bytes of a file holding `value` stamped with `now`. json::EncodingError (a non-finite
    // number) passes through, before anything is written anywhere.
    template <typename Payload> std::string encode(const Payload& value, Date now) const;

    // The whole envelope is decoded first, so a newer file whose payload does not decode is
    // decodeFailed, not unsupportedVersion. Throws StoreMigrationError only.
    template <typename Payload> VersionedEnvelope<Payload> decode(std::string_view bytes) const;

    // Reading one data file: a missing file (nothing at the path, or a link to nothing) is
    // `emptyValue`, with no other file-system access; a FIFO, device or other file that is not a
    // regular file is refused unread (files::readWhole); read errors throw std::filesystem::filesystem_error
    // unchanged; decoding errors throw StoreMigrationError.
    template <typename Payload> Payload readFile(const std::filesystem::path& file, Payload emptyValue) const;

    // Writing one data file: the folder is ensured, the payload encoded, then the file replaced
    // atomically. Any failure leaves the old file as it was. Returns the bytes written.
    template <typename Payload>
    std::string writeFile(const AppSupportPaths& paths, const std::filesystem::path& file,
                          const Payload& value, Date now) const;

    bool operator==(const StoreMigration&) const = default;
};

} // namespace virelo
