#include "Virelo/data/FastEnvelopeDecoder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <simdjson.h>
#include <string>
#include <vector>

namespace virelo {

struct FastEnvelopeDecoder::Parser {
    simdjson::dom::parser dom;
};

FastEnvelopeDecoder::FastEnvelopeDecoder() : parser_(std::make_unique<Parser>()) {}
FastEnvelopeDecoder::~FastEnvelopeDecoder() = default;
FastEnvelopeDecoder::FastEnvelopeDecoder(const FastEnvelopeDecoder&) : FastEnvelopeDecoder() {}
FastEnvelopeDecoder& FastEnvelopeDecoder::operator=(const FastEnvelopeDecoder&) {
    return *this;
}

namespace {

using simdjson::SUCCESS;
using simdjson::dom::element;
using simdjson::dom::element_type;

// Every reader answers false for a value that the tree decoder would refuse; the caller then stops.

bool get(element value, bool& out) {
    return value.get_bool().get(out) == SUCCESS;
}

bool get(element value, std::string& out) {
    std::string_view text;
    if (value.get_string().get(text) != SUCCESS)
        return false;
    out.assign(text);
    return true;
}

// Integers convert as the tree decoder converts them: a cast of the parsed integer.
bool get(element value, double& out) {
    switch (value.type()) {
    case element_type::INT64:
        out = static_cast<double>(value.get_int64().value_unsafe());
        return true;
    case element_type::UINT64:
        out = static_cast<double>(value.get_uint64().value_unsafe());
        return true;
    case element_type::DOUBLE:
        out = value.get_double().value_unsafe();
        return true;
    default:
        return false;
    }
}

// 3.0 is an integer written with a point; 3.5 is not. Integers from 2^63 up only fit unsigned.
bool get(element value, std::int64_t& out) {
    switch (value.type()) {
    case element_type::INT64:
        out = value.get_int64().value_unsafe();
        return true;
    case element_type::DOUBLE: {
        double d = value.get_double().value_unsafe();
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9.2233720368547758e18 &&
            d < 9.2233720368547758e18) {
            out = static_cast<std::int64_t>(d);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool get(element value, std::uint64_t& out) {
    switch (value.type()) {
    case element_type::INT64: {
        std::int64_t i = value.get_int64().value_unsafe();
        if (i < 0)
            return false;
        out = static_cast<std::uint64_t>(i);
        return true;
    }
    case element_type::UINT64:
        out = value.get_uint64().value_unsafe();
        return true;
    case element_type::DOUBLE: {
        double d = value.get_double().value_unsafe();
        if (std::isfinite(d) && std::trunc(d) == d && d >= 0 && d < 1.8446744073709552e19) {
            out = static_cast<std::uint64_t>(d);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// A string that `parse` turns into the value; a string it refuses is refused.
template <typename T, typename Parse> bool getParsed(element value, T& out, Parse parse) {
    std::string_view text;
    if (value.get_string().get(text) != SUCCESS)
        return false;
    std::optional<T> parsed = parse(text);
    if (!parsed)
        return false;
    out = *parsed;
    return true;
}

bool get(element value, Uuid& out) {
    return getParsed(value, out, [](std::string_view text) { return Uuid::parse(text); });
}

bool get(element value, Date& out) {
    return getParsed(value, out, [](std::string_view text) { return parseIso8601(text); });
}

bool get(element value, SavedLayoutKind& out) {
    return getParsed(value, out, [](std::string_view text) { return savedLayoutKindFromRaw(text); });
}

// Declared ahead: the member readers below reach each other through the templates.
template <typename T> bool get(element value, std::vector<T>& out);
template <typename T> bool get(element value, std::map<std::string, T>& out);
bool get(element value, SavedLayoutFrame& out);
bool get(element value, SavedLayoutEntry& out);
bool get(element value, SavedDisplay& out);
bool get(element value, SavedLayout& out);
bool get(element value, DisplayFingerprint& out);
bool get(element value, FuzzyProfileAssociation& out);
bool get(element value, MonitorProfile& out);
bool get(element value, AppSettings& out);

template <typename T> bool getOptional(element value, std::optional<T>& out) {
    return get(value, out.emplace());
}
bool getOptional(element value, std::optional<KeyCombo>& out); // no empty combination to fill in

// The members of one object that a record knows, by position in `keys`. A member that is null
// counts as missing, and of repeated keys the last one counts, as in the tree decoder.
template <std::size_t N> class Members {
public:
    explicit Members(const std::array<std::string_view, N>& keys) : keys_(keys) {}

    bool read(element value) {
        simdjson::dom::object object;
        if (value.get_object().get(object) != SUCCESS)
            return false;
        for (auto member : object) {
            for (std::size_t i = 0; i < N; ++i) {
                if (member.key == keys_[i]) {
                    present_[i] = !member.value.is_null();
                    values_[i] = member.value;
                    break;
                }
            }
        }
        return true;
    }

    template <typename T> bool required(std::size_t i, T& out) const {
        return present_[i] && get(values_[i], out);
    }
    template <typename T> bool optional(std::size_t i, std::optional<T>& out) const {
        return !present_[i] || getOptional(values_[i], out);
    }
    // `out` holds the fallback already.
    template <typename T> bool orFallback(std::size_t i, T& out) const {
        return !present_[i] || get(values_[i], out);
    }

private:
    const std::array<std::string_view, N>& keys_;
    std::array<element, N> values_{};
    std::array<bool, N> present_{};
};

template <typename T> bool get(element value, std::vector<T>& out) {
    simdjson::dom::array array;
    if (value.get_array().get(array) != SUCCESS)
        return false;
    out.clear();
    out.reserve(array.size());
    for (element item : array)
        if (!get(item, out.emplace_back()))
            return false;
    return true;
}

template <typename T> bool get(element value, std::map<std::string, T>& out) {
    simdjson::dom::object object;
    if (value.get_object().get(object) != SUCCESS)
        return false;
    out.clear();
    std::map<std::string, element> last; // the last of repeated keys, as the tree keeps it
    for (auto member : object)
        last.insert_or_assign(std::string(member.key), member.value);
    for (auto& [key, item] : last) {
        std::optional<T> decoded;
        if (!getOptional(item, decoded))
            return false;
        out.emplace(key, std::move(*decoded));
    }
    return true;
}

bool get(element value, SavedLayoutFrame& out) {
    static constexpr std::array<std::string_view, 4> keys{"x", "y", "width", "height"};
    Members members(keys);
    return members.read(value) && members.required(0, out.x) && members.required(1, out.y) &&
           members.required(2, out.width) && members.required(3, out.height);
}

bool get(element value, SavedLayoutEntry& out) {
    static constexpr std::array<std::string_view, 10> keys{"id",
                                                           "bundleIdentifier",
                                                           "appName",
                                                           "windowTitle",
                                                           "windowRole",
                                                           "windowSubrole",
                                                           "displayIdentifier",
                                                           "frame",
                                                           "normalizedFrame",
                                                           "slotIndex"};
    Members members(keys);
    return members.read(value) && members.required(0, out.id) && members.optional(1, out.bundleIdentifier) &&
           members.optional(2, out.appName) && members.optional(3, out.windowTitle) &&
           members.optional(4, out.windowRole) && members.optional(5, out.windowSubrole) &&
           members.optional(6, out.displayIdentifier) && members.required(7, out.frame) &&
           members.optional(8, out.normalizedFrame) && members.optional(9, out.slotIndex);
}

bool get(element value, SavedDisplay& out) {
    static constexpr std::array<std::string_view, 3> keys{"displayIdentifier", "visibleFrame", "isInternal"};
    Members members(keys);
    return members.read(value) && members.required(0, out.displayIdentifier) &&
           members.required(1, out.visibleFrame) && members.required(2, out.isInternal);
}

bool get(element value, SavedLayout& out) {
    static constexpr std::array<std::string_view, 8> keys{
        "id", "profileID", "name", "kind", "entries", "savedDisplays", "createdAt", "updatedAt"};
    Members members(keys);
    return members.read(value) && members.required(0, out.id) && members.required(1, out.profileID) &&
           members.required(2, out.name) && members.required(3, out.kind) &&
           members.required(4, out.entries) && members.optional(5, out.savedDisplays) &&
           members.required(6, out.createdAt) && members.required(7, out.updatedAt);
}

bool get(element value, DisplayFingerprint& out) {
    static constexpr std::array<std::string_view, 3> keys{"stableDisplayIDs", "arrangementSignature",
                                                          "displayCount"};
    Members members(keys);
    return members.read(value) && members.required(0, out.stableDisplayIDs) &&
           members.required(1, out.arrangementSignature) && members.required(2, out.displayCount);
}

bool get(element value, FuzzyProfileAssociation& out) {
    static constexpr std::array<std::string_view, 5> keys{"id", "confirmedDisplaySignature", "profileID",
                                                          "explanation", "confirmedAt"};
    Members members(keys);
    return members.read(value) && members.required(0, out.id) &&
           members.required(1, out.confirmedDisplaySignature) && members.required(2, out.profileID) &&
           members.required(3, out.explanation) && members.required(4, out.confirmedAt);
}

bool get(element value, MonitorProfile& out) {
    static constexpr std::array<std::string_view, 8> keys{
        "id",        "name",     "displayFingerprint", "learnedAssociations", "layoutIDs", "defaultLayoutID",
        "createdAt", "updatedAt"};
    Members members(keys);
    return members.read(value) && members.required(0, out.id) && members.required(1, out.name) &&
           members.required(2, out.displayFingerprint) && members.required(3, out.learnedAssociations) &&
           members.required(4, out.layoutIDs) && members.optional(5, out.defaultLayoutID) &&
           members.required(6, out.createdAt) && members.required(7, out.updatedAt);
}

bool getOptional(element value, std::optional<KeyCombo>& out) {
    static constexpr std::array<std::string_view, 2> keys{"keyCode", "modifiers"};
    Members members(keys);
    std::int64_t keyCode = 0;
    std::uint64_t modifiers = 0;
    if (!members.read(value) || !members.required(0, keyCode) || keyCode < 0 || keyCode > 0xFFFF ||
        !members.required(1, modifiers))
        return false;
    out.emplace(static_cast<std::uint16_t>(keyCode), KeyCombo::ModifierSet{modifiers});
    return true;
}

bool get(element value, AppSettings& out) {
    static constexpr std::array<std::string_view, 9> keys{
        "launchAtLogin",      "autoRestoreOnConnect",     "autoRestoreOnDisconnect",
        "autoRestoreOnWake",  "autoRestoreOnUnlockLogin", "clusterExtraAppWindows",
        "autoDetectShortcut", "layoutShortcuts",          "excludedBundleIDs"};
    Members members(keys);
    out = AppSettings{};
    return members.read(value) && members.orFallback(0, out.launchAtLogin) &&
           members.required(1, out.autoRestoreOnConnect) &&
           members.required(2, out.autoRestoreOnDisconnect) && members.required(3, out.autoRestoreOnWake) &&
           members.required(4, out.autoRestoreOnUnlockLogin) &&
           members.orFallback(5, out.clusterExtraAppWindows) && members.optional(6, out.autoDetectShortcut) &&
           members.orFallback(7, out.layoutShortcuts) && members.orFallback(8, out.excludedBundleIDs);
}

} // namespace

template <typename Payload>
std::optional<VersionedEnvelope<Payload>> FastEnvelopeDecoder::decode(std::string_view bytes) {
    element root;
    if (parser_->dom.parse(bytes.data(), bytes.size()).get(root) != SUCCESS)
        return std::nullopt;
    static constexpr std::array<std::string_view, 3> keys{"payload", "schemaVersion", "updatedAt"};
    Members members(keys);
    VersionedEnvelope<Payload> envelope;
    if (!members.read(root) || !members.required(0, envelope.payload) ||
        !members.required(1, envelope.schemaVersion) || !members.required(2, envelope.updatedAt))
        return std::nullopt;
    return envelope;
}

template std::optional<VersionedEnvelope<std::vector<MonitorProfile>>>
    FastEnvelopeDecoder::decode<std::vector<MonitorProfile>>(std::string_view);
template std::optional<VersionedEnvelope<std::vector<SavedLayout>>>
    FastEnvelopeDecoder::decode<std::vector<SavedLayout>>(std::string_view);
template std::optional<VersionedEnvelope<AppSettings>>
    FastEnvelopeDecoder::decode<AppSettings>(std::string_view);

} // namespace virelo
