#pragma once

#include "Virelo/foundation/Date.h"
#include "Virelo/foundation/Rect.h"
#include "Virelo/foundation/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelo {

enum class SavedLayoutKind { generic, appSpecific };

// Exactly "generic" or "appSpecific" (case-sensitive); no kind for anything else.
std::optional<SavedLayoutKind> savedLayoutKindFromRaw(std::string_view raw);
std::string_view rawValue(SavedLayoutKind kind);
inline constexpr SavedLayoutKind allSavedLayoutKinds[] = {SavedLayoutKind::generic,
                                                          SavedLayoutKind::appSpecific};

// A rectangle with no coordinate space of its own; equality is exact, so NaN never equals.
struct SavedLayoutFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rect rect() const { return {x, y, width, height}; }

    bool operator==(const SavedLayoutFrame&) const = default;
};

// One saved window.
struct SavedLayoutEntry {
    Uuid id;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> appName;
    std::optional<std::string> windowTitle;
    std::optional<std::string> windowRole;
    std::optional<std::string> windowSubrole;
    std::optional<std::string> displayIdentifier;
    SavedLayoutFrame frame;
    std::optional<SavedLayoutFrame> normalizedFrame; // fractions of the display's visible frame
    std::optional<std::int64_t> slotIndex;           // 0-based among the saved windows of its application

    bool operator==(const SavedLayoutEntry&) const = default;
};

// A display as it was when the layout was saved.
struct SavedDisplay {
    std::string displayIdentifier;
    SavedLayoutFrame visibleFrame;
    bool isInternal = false;

    bool operator==(const SavedDisplay&) const = default;
};

// One named layout of one profile.
struct SavedLayout {
    Uuid id;
    Uuid profileID;
    std::string name;
    SavedLayoutKind kind = SavedLayoutKind::generic;
    std::vector<SavedLayoutEntry> entries;                  // in capture order
    std::optional<std::vector<SavedDisplay>> savedDisplays; // absent in layouts without a display record
    Date createdAt;
    Date updatedAt;

    bool operator==(const SavedLayout&) const = default;
};

} // namespace virelo
