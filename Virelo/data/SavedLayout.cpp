#include "Virelo/data/SavedLayout.h"

#include "Virelo/data/RecordCoding.h"

namespace virelo {

using json::Json;

std::optional<SavedLayoutKind> savedLayoutKindFromRaw(std::string_view raw) {
    if (raw == "generic")
        return SavedLayoutKind::generic;
    if (raw == "appSpecific")
        return SavedLayoutKind::appSpecific;
    return std::nullopt;
}

std::string_view rawValue(SavedLayoutKind kind) {
    return kind == SavedLayoutKind::generic ? "generic" : "appSpecific";
}

Json toJson(SavedLayoutKind value) {
    return std::string(rawValue(value));
}

Json toJson(const SavedLayoutFrame& value) {
    return Json{{"x", json::encodeFinite(value.x, "frame x")},
                {"y", json::encodeFinite(value.y, "frame y")},
                {"width", json::encodeFinite(value.width, "frame width")},
                {"height", json::encodeFinite(value.height, "frame height")}};
}

Json toJson(const SavedLayoutEntry& value) {
    Json object{{"id", json::encodeUuid(value.id)}, {"frame", toJson(value.frame)}};
    auto put = [&](const char* key, const std::optional<std::string>& text) {
        if (text)
            object[key] = *text;
    };
    put("bundleIdentifier", value.bundleIdentifier);
    put("appName", value.appName);
    put("windowTitle", value.windowTitle);
    put("windowRole", value.windowRole);
    put("windowSubrole", value.windowSubrole);
    put("displayIdentifier", value.displayIdentifier);
    if (value.normalizedFrame)
        object["normalizedFrame"] = toJson(*value.normalizedFrame);
    if (value.slotIndex)
        object["slotIndex"] = *value.slotIndex;
    return object;
}

Json toJson(const SavedDisplay& value) {
    return Json{{"displayIdentifier", value.displayIdentifier},
                {"visibleFrame", toJson(value.visibleFrame)},
                {"isInternal", value.isInternal}};
}

Json toJson(const SavedLayout& value) {
    Json entries = Json::array();
    for (const auto& entry : value.entries)
        entries.push_back(toJson(entry));
    Json object{{"id", json::encodeUuid(value.id)},
                {"profileID", json::encodeUuid(value.profileID)},
                {"name", value.name},
                {"kind", toJson(value.kind)},
                {"entries", std::move(entries)},
                {"createdAt", json::encodeDate(value.createdAt)},
                {"updatedAt", json::encodeDate(value.updatedAt)}};
    if (value.savedDisplays) {
        Json displays = Json::array();
        for (const auto& display : *value.savedDisplays)
            displays.push_back(toJson(display));
        object["savedDisplays"] = std::move(displays);
    }
    return object;
}

namespace {

void write(json::PrettyJsonWriter& writer, const SavedLayoutFrame& value) {
    writer.beginObject();
    writer.key("height");
    writer.number(value.height, "frame height");
    writer.key("width");
    writer.number(value.width, "frame width");
    writer.key("x");
    writer.number(value.x, "frame x");
    writer.key("y");
    writer.number(value.y, "frame y");
    writer.endObject();
}

void write(json::PrettyJsonWriter& writer, std::string_view key, const std::optional<std::string>& text) {
    if (!text)
        return;
    writer.key(key);
    writer.string(*text);
}

void write(json::PrettyJsonWriter& writer, const SavedLayoutEntry& value) {
    writer.beginObject();
    write(writer, "appName", value.appName);
    write(writer, "bundleIdentifier", value.bundleIdentifier);
    write(writer, "displayIdentifier", value.displayIdentifier);
    writer.key("frame");
    write(writer, value.frame);
    writer.key("id");
    writer.uuid(value.id);
    if (value.normalizedFrame) {
        writer.key("normalizedFrame");
        write(writer, *value.normalizedFrame);
    }
    if (value.slotIndex) {
        writer.key("slotIndex");
        writer.integer(*value.slotIndex);
    }
    write(writer, "windowRole", value.windowRole);
    write(writer, "windowSubrole", value.windowSubrole);
    write(writer, "windowTitle", value.windowTitle);
    writer.endObject();
}

void write(json::PrettyJsonWriter& writer, const SavedDisplay& value) {
    writer.beginObject();
    writer.key("displayIdentifier");
    writer.string(value.displayIdentifier);
    writer.key("isInternal");
    writer.boolean(value.isInternal);
    writer.key("visibleFrame");
    write(writer, value.visibleFrame);
    writer.endObject();
}

} // namespace

void write(json::PrettyJsonWriter& writer, const SavedLayout& value) {
    writer.beginObject();
    writer.key("createdAt");
    writer.date(value.createdAt);
    writer.key("entries");
    writer.beginArray();
    for (const auto& entry : value.entries)
        write(writer, entry);
    writer.endArray();
    writer.key("id");
    writer.uuid(value.id);
    writer.key("kind");
    writer.string(rawValue(value.kind));
    writer.key("name");
    writer.string(value.name);
    writer.key("profileID");
    writer.uuid(value.profileID);
    if (value.savedDisplays) {
        writer.key("savedDisplays");
        writer.beginArray();
        for (const auto& display : *value.savedDisplays)
            write(writer, display);
        writer.endArray();
    }
    writer.key("updatedAt");
    writer.date(value.updatedAt);
    writer.endObject();
}

void makeAsWritten(SavedLayout& value) {
    using json::PrettyJsonWriter;
    auto text = [](std::optional<std::string>& optional) {
        if (optional)
            PrettyJsonWriter::makeAsWritten(*optional);
    };
    PrettyJsonWriter::makeAsWritten(value.name);
    PrettyJsonWriter::makeAsWritten(value.createdAt);
    PrettyJsonWriter::makeAsWritten(value.updatedAt);
    for (SavedLayoutEntry& entry : value.entries) {
        text(entry.bundleIdentifier);
        text(entry.appName);
        text(entry.windowTitle);
        text(entry.windowRole);
        text(entry.windowSubrole);
        text(entry.displayIdentifier);
    }
    if (value.savedDisplays)
        for (SavedDisplay& display : *value.savedDisplays)
            PrettyJsonWriter::makeAsWritten(display.displayIdentifier);
}

namespace json {

template <> SavedLayoutKind decode<SavedLayoutKind>(const Json& value) {
    auto raw = decode<std::string>(value);
    auto kind = savedLayoutKindFromRaw(raw);
    if (!kind)
        throw DecodingError("", "unknown layout kind \"" + excerpt(raw) + "\"");
    return *kind;
}

template <> SavedLayoutFrame decode<SavedLayoutFrame>(const Json& value) {
    return SavedLayoutFrame{
        .x = field<double>(value, "x"),
        .y = field<double>(value, "y"),
        .width = field<double>(value, "width"),
        .height = field<double>(value, "height"),
    };
}

template <> SavedLayoutEntry decode<SavedLayoutEntry>(const Json& value) {
    return SavedLayoutEntry{
        .id = field<Uuid>(value, "id"),
        .bundleIdentifier = optionalField<std::string>(value, "bundleIdentifier"),
        .appName = optionalField<std::string>(value, "appName"),
        .windowTitle = optionalField<std::string>(value, "windowTitle"),
        .windowRole = optionalField<std::string>(value, "windowRole"),
        .windowSubrole = optionalField<std::string>(value, "windowSubrole"),
        .displayIdentifier = optionalField<std::string>(value, "displayIdentifier"),
        .frame = field<SavedLayoutFrame>(value, "frame"),
        .normalizedFrame = optionalField<SavedLayoutFrame>(value, "normalizedFrame"),
        .slotIndex = optionalField<std::int64_t>(value, "slotIndex"),
    };
}

template <> SavedDisplay decode<SavedDisplay>(const Json& value) {
    return SavedDisplay{
        .displayIdentifier = field<std::string>(value, "displayIdentifier"),
        .visibleFrame = field<SavedLayoutFrame>(value, "visibleFrame"),
        .isInternal = field<bool>(value, "isInternal"),
    };
}

template <> SavedLayout decode<SavedLayout>(const Json& value) {
    return SavedLayout{
        .id = field<Uuid>(value, "id"),
        .profileID = field<Uuid>(value, "profileID"),
        .name = field<std::string>(value, "name"),
        .kind = field<SavedLayoutKind>(value, "kind"),
        .entries = field<std::vector<SavedLayoutEntry>>(value, "entries"),
        .savedDisplays = optionalField<std::vector<SavedDisplay>>(value, "savedDisplays"),
        .createdAt = field<Date>(value, "createdAt"),
        .updatedAt = field<Date>(value, "updatedAt"),
    };
}

} // namespace json
} // namespace virelo
