#include "Virelo/data/MonitorProfile.h"

#include "Virelo/data/RecordCoding.h"

namespace virelo {

using json::Json;

Json toJson(const DisplayFingerprint& value) {
    return Json{{"stableDisplayIDs", value.stableDisplayIDs},
                {"arrangementSignature", value.arrangementSignature},
                {"displayCount", value.displayCount}};
}

Json toJson(const FuzzyProfileAssociation& value) {
    return Json{{"id", json::encodeUuid(value.id)},
                {"confirmedDisplaySignature", value.confirmedDisplaySignature},
                {"profileID", json::encodeUuid(value.profileID)},
                {"explanation", value.explanation},
                {"confirmedAt", json::encodeDate(value.confirmedAt)}};
}

Json toJson(const MonitorProfile& value) {
    Json associations = Json::array();
    for (const auto& association : value.learnedAssociations)
        associations.push_back(toJson(association));
    Json layoutIDs = Json::array();
    for (const auto& id : value.layoutIDs)
        layoutIDs.push_back(json::encodeUuid(id));
    Json object{{"id", json::encodeUuid(value.id)},
                {"name", value.name},
                {"displayFingerprint", toJson(value.displayFingerprint)},
                {"learnedAssociations", std::move(associations)},
                {"layoutIDs", std::move(layoutIDs)},
                {"createdAt", json::encodeDate(value.createdAt)},
                {"updatedAt", json::encodeDate(value.updatedAt)}};
    if (value.defaultLayoutID)
        object["defaultLayoutID"] = json::encodeUuid(*value.defaultLayoutID);
    return object;
}

namespace json {

template <> DisplayFingerprint decode<DisplayFingerprint>(const Json& value) {
    return DisplayFingerprint{
        .stableDisplayIDs = field<std::vector<std::string>>(value, "stableDisplayIDs"),
        .arrangementSignature = field<std::string>(value, "arrangementSignature"),
        .displayCount = field<std::int64_t>(value, "displayCount"),
    };
}

template <> FuzzyProfileAssociation decode<FuzzyProfileAssociation>(const Json& value) {
    return FuzzyProfileAssociation{
        .id = field<Uuid>(value, "id"),
        .confirmedDisplaySignature = field<std::string>(value, "confirmedDisplaySignature"),
        .profileID = field<Uuid>(value, "profileID"),
        .explanation = field<std::string>(value, "explanation"),
        .confirmedAt = field<Date>(value, "confirmedAt"),
    };
}

template <> MonitorProfile decode<MonitorProfile>(const Json& value) {
    return MonitorProfile{
        .id = field<Uuid>(value, "id"),
        .name = field<std::string>(value, "name"),
        .displayFingerprint = field<DisplayFingerprint>(value, "displayFingerprint"),
        .learnedAssociations = field<std::vector<FuzzyProfileAssociation>>(value, "learnedAssociations"),
        .layoutIDs = field<std::vector<Uuid>>(value, "layoutIDs"),
        .defaultLayoutID = optionalField<Uuid>(value, "defaultLayoutID"),
        .createdAt = field<Date>(value, "createdAt"),
        .updatedAt = field<Date>(value, "updatedAt"),
    };
}

} // namespace json
} // namespace virelo
