#pragma once

#include "Virelo/foundation/Rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace virelo {

// A rectangle in points, or relative to the union of all screens; equality is exact.
struct DisplayFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rect rect() const { return {x, y, width, height}; }
    static DisplayFrame from(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

    bool operator==(const DisplayFrame&) const = default;
};

// One connected display as read at one moment. The texts derived from it are a stored format:
// a setup only matches its saved profile when the same texts come out again.
struct DisplaySnapshot {
    std::optional<std::string> stableID; // "vendor-model-serial"; absent without a display number
    DisplayFrame normalizedFrame;        // fractions of the union of all screen frames
    std::int64_t scaleBucket = 1;
    std::string pixelSizeBucket = "unknown"; // "2560x1440", or "unknown"
    bool isInternal = false;
    DisplayFrame visibleFrame; // in points, as the screens report it

    // "internal"/"external", the four normalised values as "%.3f", the scale bucket and the pixel
    // size bucket, joined with ":".
    std::string fallbackID() const;
    // stableID when present, else fallbackID: the text saved layouts name a display by.
    std::string id() const;

    bool operator==(const DisplaySnapshot&) const = default;
};

// All connected displays, sorted by fallbackID (stable, so equal identifiers keep screen order).
struct DisplaySnapshotCollection {
    std::vector<DisplaySnapshot> displays;

    std::int64_t displayCount() const { return static_cast<std::int64_t>(displays.size()); }
    // Every fallbackID, sorted ascending (byte order), joined with "|".
    std::string arrangementSignature() const;
    // The present stableIDs, sorted ascending; duplicates stay.
    std::vector<std::string> stableDisplayIDs() const;

    bool operator==(const DisplaySnapshotCollection&) const = default;
};

// "%.3f" of value, independent of the C and C++ locales.
std::string formatThreeDecimals(double value);

} // namespace virelo
