#pragma once

#include "Virelo/data/AppSettings.h"
#include "Virelo/data/MonitorProfile.h"
#include "Virelo/data/SavedLayout.h"
#include "Virelo/data/VersionedEnvelope.h"

#include <memory>
#include <optional>
#include <string_view>

namespace virelo {

// Decodes a data file straight into its records, without the JSON tree that StoreMigration::decode
// builds. It answers only for files that decode: on any fault it gives no value and the caller asks
// StoreMigration::decode, whose error says what is wrong. For every file it does answer, the
// envelope equals the one StoreMigration::decode gives (repeated keys: the last wins; numbers
// convert the same way). The schema version is not compared here.
//
// Payload is std::vector<MonitorProfile>, std::vector<SavedLayout> or AppSettings.
class FastEnvelopeDecoder {
public:
    FastEnvelopeDecoder();
    ~FastEnvelopeDecoder();
    // A copy starts with buffers of its own: they hold nothing worth copying between files.
    FastEnvelopeDecoder(const FastEnvelopeDecoder&);
    FastEnvelopeDecoder& operator=(const FastEnvelopeDecoder&);

    template <typename Payload> std::optional<VersionedEnvelope<Payload>> decode(std::string_view bytes);

private:
    struct Parser;
    // Kept between files: its buffers grow once to the largest file and are reused after that.
    std::unique_ptr<Parser> parser_;
};

} // namespace virelo
