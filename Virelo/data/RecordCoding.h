#pragma once

#include "Virelo/data/AppSettings.h"
#include "Virelo/data/DisplaySnapshot.h"
#include "Virelo/data/JsonCoding.h"
#include "Virelo/data/KeyCombo.h"
#include "Virelo/data/MonitorProfile.h"
#include "Virelo/data/MonitorProfileMatcher.h"
#include "Virelo/data/PrettyJsonWriter.h"
#include "Virelo/data/SavedLayout.h"

// The JSON form of every saved record: objects whose keys are the field names, absent optionals
// left out (never null). Private to the data layer and its tests; the record headers stay free of
// JSON.
namespace virelo {

json::Json toJson(SavedLayoutKind value);
json::Json toJson(const SavedLayoutFrame& value);
json::Json toJson(const SavedLayoutEntry& value);
json::Json toJson(const SavedDisplay& value);
json::Json toJson(const SavedLayout& value);
// The same as dumpPretty(toJson(value)) at the writer's depth, without the tree.
void write(json::PrettyJsonWriter& writer, const SavedLayout& value);
// The layout as a read of what write(writer, value) wrote gives it back (see
// PrettyJsonWriter::makeAsWritten), without reading it.
void makeAsWritten(SavedLayout& value);

json::Json toJson(const DisplayFingerprint& value);
json::Json toJson(const FuzzyProfileAssociation& value);
json::Json toJson(const MonitorProfile& value);

// The six switches, layoutShortcuts and excludedBundleIDs are always written, also when empty;
// autoDetectShortcut only when present.
json::Json toJson(const AppSettings& value);

// {"keyCode": <0...65535>, "modifiers": <raw value>}
json::Json toJson(const KeyCombo& value);

json::Json toJson(const DisplayFrame& value);
json::Json toJson(const DisplaySnapshot& value);
json::Json toJson(const DisplaySnapshotCollection& value);

json::Json toJson(const ProfileMatchExplanation& value);

namespace json {

template <> SavedLayoutKind decode<SavedLayoutKind>(const Json& value);
template <> SavedLayoutFrame decode<SavedLayoutFrame>(const Json& value);
template <> SavedLayoutEntry decode<SavedLayoutEntry>(const Json& value);
template <> SavedDisplay decode<SavedDisplay>(const Json& value);
template <> SavedLayout decode<SavedLayout>(const Json& value);

template <> DisplayFingerprint decode<DisplayFingerprint>(const Json& value);
template <> FuzzyProfileAssociation decode<FuzzyProfileAssociation>(const Json& value);
template <> MonitorProfile decode<MonitorProfile>(const Json& value);

// Lenient: launchAtLogin, clusterExtraAppWindows and the three shortcut and exclusion fields fall
// back to their defaults when missing or null; the four automatic-restore switches are required.
// A wrong JSON type fails for every key.
template <> AppSettings decode<AppSettings>(const Json& value);

template <> KeyCombo decode<KeyCombo>(const Json& value);

template <> DisplayFrame decode<DisplayFrame>(const Json& value);
template <> DisplaySnapshot decode<DisplaySnapshot>(const Json& value);
template <> DisplaySnapshotCollection decode<DisplaySnapshotCollection>(const Json& value);

template <> ProfileMatchExplanation decode<ProfileMatchExplanation>(const Json& value);

} // namespace json
} // namespace virelo
