#pragma once

#include "Virelo/platform/Accessibility.h"

#include <optional>
#include <string>
#include <string_view>

namespace virelo {

// Reads the attributes of one window element; every failed read is an absent value.
class AXWindowReader {
public:
    // accessibility must outlive the reader.
    explicit AXWindowReader(Accessibility& accessibility) : accessibility_(&accessibility) {}

    // "AXPosition" when it answers success with an Accessibility value holding a point.
    std::optional<AXPoint> position(const AXElement& window) const {
        AXCopyResult read = accessibility_->copyAttributeValue(window, axattr::position);
        if (read.result != AXError::success || !read.value)
            return std::nullopt;
        return read.value->point();
    }
    // "AXSize" when it answers success with an Accessibility value holding a size.
    std::optional<AXSize> size(const AXElement& window) const {
        AXCopyResult read = accessibility_->copyAttributeValue(window, axattr::size);
        if (read.result != AXError::success || !read.value)
            return std::nullopt;
        return read.value->size();
    }
    // The attribute when it answers success with a text.
    std::optional<std::string> text(const AXElement& window, std::string_view attribute) const {
        AXCopyResult read = accessibility_->copyAttributeValue(window, attribute);
        if (read.result != AXError::success || !read.value || !read.value->text())
            return std::nullopt;
        return *read.value->text();
    }

private:
    Accessibility* accessibility_;
};

} // namespace virelo
