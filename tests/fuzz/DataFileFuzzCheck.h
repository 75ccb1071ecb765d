#pragma once

#include "Virelo/data/FastEnvelopeDecoder.h"
#include "Virelo/data/StoreMigration.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

// What every fuzz target holds of one data file: the fast and the tree decoder agree; a file either
// decodes to records that encode and decode again to the same records (dates to the whole second,
// as files keep them), or fails with decodeFailed or unsupportedVersion and a short description.
// Anything else (another exception, a sanitizer report, a hang) is a finding.
namespace virelo::fuzz {

[[noreturn]] inline void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

inline Date wholeSeconds(Date date) {
    return std::chrono::floor<std::chrono::seconds>(date);
}

inline void toWholeSeconds(std::vector<SavedLayout>& layouts) {
    for (auto& layout : layouts) {
        layout.createdAt = wholeSeconds(layout.createdAt);
        layout.updatedAt = wholeSeconds(layout.updatedAt);
    }
}

inline void toWholeSeconds(std::vector<MonitorProfile>& profiles) {
    for (auto& profile : profiles) {
        profile.createdAt = wholeSeconds(profile.createdAt);
        profile.updatedAt = wholeSeconds(profile.updatedAt);
        for (auto& association : profile.learnedAssociations)
            association.confirmedAt = wholeSeconds(association.confirmedAt);
    }
}

inline void toWholeSeconds(AppSettings&) {}

// Longest description of a decoding fault, whatever the input's size.
constexpr std::size_t kLongestDescription = 512;

template <typename Payload> void checkDataFile(std::string_view bytes) {
    const StoreMigration migration{1};
    FastEnvelopeDecoder fast;
    const auto answered = fast.decode<Payload>(bytes);

    std::optional<VersionedEnvelope<Payload>> decoded;
    try {
        decoded = migration.decode<Payload>(bytes);
    } catch (const StoreMigrationError& error) {
        if (error.kind() == StoreMigrationError::Kind::unsupportedVersion) {
            if (answered && answered->schemaVersion != error.foundVersion())
                finding("the fast decoder read another version");
            return;
        }
        if (answered)
            finding("the fast decoder answered for a file the tree decoder refuses");
        if (error.description().empty() || error.description().size() > kLongestDescription)
            finding("a decoding fault without a short description");
        return;
    }
    if (answered && !(*answered == *decoded))
        finding("the fast decoder gave other records");

    // Records read from a file write back and read again as the same records.
    Payload expected = decoded->payload;
    toWholeSeconds(expected);
    std::string encoded;
    try {
        encoded = migration.encode(decoded->payload, decoded->updatedAt);
    } catch (const json::EncodingError&) {
        finding("decoded records that cannot be encoded");
    }
    VersionedEnvelope<Payload> again;
    try {
        again = migration.decode<Payload>(encoded);
    } catch (const StoreMigrationError&) {
        finding("encoded records that do not decode");
    }
    if (!(again.payload == expected))
        finding("records changed on their way through a file");
    auto againFast = fast.decode<Payload>(encoded);
    if (!againFast || !(againFast->payload == expected))
        finding("the fast decoder does not read what the encoder writes");
}

} // namespace virelo::fuzz
