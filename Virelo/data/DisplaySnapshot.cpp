#include "Virelo/data/DisplaySnapshot.h"

#include "Virelo/data/RecordCoding.h"
#include "Virelo/foundation/Text.h"

#include <algorithm>

namespace virelo {

using json::Json;

std::string formatThreeDecimals(double value) {
    return text::fixedDecimals(value, 3);
}

std::string DisplaySnapshot::fallbackID() const {
    std::string out;
    out.reserve(48); // "external:0.000:0.000:1.000:1.000:1:2560x1440" in one piece
    out += isInternal ? "internal" : "external";
    for (double part :
         {normalizedFrame.x, normalizedFrame.y, normalizedFrame.width, normalizedFrame.height}) {
        out += ':';
        text::appendFixedDecimals(out, part, 3);
    }
    out += ':';
    out += std::to_string(scaleBucket);
    out += ':';
    out += pixelSizeBucket;
    return out;
}

std::string DisplaySnapshot::id() const {
    return stableID ? *stableID : fallbackID();
}

std::string DisplaySnapshotCollection::arrangementSignature() const {
    std::vector<std::string> ids;
    ids.reserve(displays.size());
    for (const auto& display : displays)
        ids.push_back(display.fallbackID());
    std::sort(ids.begin(), ids.end());
    std::string out;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            out += '|';
        out += ids[i];
    }
    return out;
}

std::vector<std::string> DisplaySnapshotCollection::stableDisplayIDs() const {
    std::vector<std::string> ids;
    for (const auto& display : displays)
        if (display.stableID)
            ids.push_back(*display.stableID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

Json toJson(const DisplayFrame& value) {
    return Json{{"x", json::encodeFinite(value.x, "display frame x")},
                {"y", json::encodeFinite(value.y, "display frame y")},
                {"width", json::encodeFinite(value.width, "display frame width")},
                {"height", json::encodeFinite(value.height, "display frame height")}};
}

Json toJson(const DisplaySnapshot& value) {
    Json object{{"normalizedFrame", toJson(value.normalizedFrame)},
                {"scaleBucket", value.scaleBucket},
                {"pixelSizeBucket", value.pixelSizeBucket},
                {"isInternal", value.isInternal},
                {"visibleFrame", toJson(value.visibleFrame)}};
    if (value.stableID)
        object["stableID"] = *value.stableID;
    return object;
}

Json toJson(const DisplaySnapshotCollection& value) {
    Json displays = Json::array();
    for (const auto& display : value.displays)
        displays.push_back(toJson(display));
    return Json{{"displays", std::move(displays)}};
}

namespace json {

template <> DisplayFrame decode<DisplayFrame>(const Json& value) {
    return DisplayFrame{
        .x = field<double>(value, "x"),
        .y = field<double>(value, "y"),
        .width = field<double>(value, "width"),
        .height = field<double>(value, "height"),
    };
}

template <> DisplaySnapshot decode<DisplaySnapshot>(const Json& value) {
    return DisplaySnapshot{
        .stableID = optionalField<std::string>(value, "stableID"),
        .normalizedFrame = field<DisplayFrame>(value, "normalizedFrame"),
        .scaleBucket = field<std::int64_t>(value, "scaleBucket"),
        .pixelSizeBucket = field<std::string>(value, "pixelSizeBucket"),
        .isInternal = field<bool>(value, "isInternal"),
        .visibleFrame = fieldOr<DisplayFrame>(value, "visibleFrame", DisplayFrame{}),
    };
}

template <> DisplaySnapshotCollection decode<DisplaySnapshotCollection>(const Json& value) {
    return DisplaySnapshotCollection{.displays = field<std::vector<DisplaySnapshot>>(value, "displays")};
}

} // namespace json
} // namespace virelo
