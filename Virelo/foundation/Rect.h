#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace virelo {

// Geometry value of the core: root-window coordinates, doubles, no toolkit rounding rules.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    double area() const { return width * height; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    bool isFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
    }

    // The bounding rectangle of both (no special case for empty rectangles).
    Rect united(const Rect& other) const {
        double left = std::min(minX(), other.minX());
        double top = std::min(minY(), other.minY());
        double right = std::max(maxX(), other.maxX());
        double bottom = std::max(maxY(), other.maxY());
        return {left, top, right - left, bottom - top};
    }

    // The overlap of both, absent when they do not overlap with a positive area.
    std::optional<Rect> intersection(const Rect& other) const {
        double left = std::max(minX(), other.minX());
        double top = std::max(minY(), other.minY());
        double right = std::min(maxX(), other.maxX());
        double bottom = std::min(maxY(), other.maxY());
        if (!(right > left) || !(bottom > top))
            return std::nullopt;
        return Rect{left, top, right - left, bottom - top};
    }

    double intersectionArea(const Rect& other) const {
        auto overlap = intersection(other);
        return overlap ? overlap->area() : 0.0;
    }

    bool contains(const Rect& other) const {
        return other.minX() >= minX() && other.minY() >= minY() && other.maxX() <= maxX() &&
               other.maxY() <= maxY();
    }

    bool operator==(const Rect&) const = default;
};

} // namespace virelo
