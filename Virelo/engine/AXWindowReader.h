#pragma once

#include "Virelo/platform/Accessibility.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelo {

// Reads the attributes of one window element; every failed read is an absent value.
class AXWindowReader {
public:
    // What position(), size() and text() answer for the frame, title, role and subrole, asked in one
    // call.
    struct Description {
        std::optional<AXPoint> position;
        std::optional<AXSize> size;
        std::optional<std::string> title, role, subrole;
    };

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
        return textOf(accessibility_->copyAttributeValue(window, attribute));
    }
    Description describe(const AXElement& window) const {
        static const std::vector<std::string_view> attributes = {
            axattr::position, axattr::size, axattr::title, axattr::role, axattr::subrole};
        auto read = accessibility_->copyAttributeValues(window, attributes);
        Description description;
        if (read.size() < 5)
            return description;
        if (read[0].result == AXError::success && read[0].value)
            description.position = read[0].value->point();
        if (read[1].result == AXError::success && read[1].value)
            description.size = read[1].value->size();
        description.title = textOf(read[2]);
        description.role = textOf(read[3]);
        description.subrole = textOf(read[4]);
        return description;
    }

private:
    static std::optional<std::string> textOf(const AXCopyResult& read) {
        if (read.result != AXError::success || !read.value || !read.value->text())
            return std::nullopt;
        return *read.value->text();
    }

    Accessibility* accessibility_;
};

} // namespace virelo
