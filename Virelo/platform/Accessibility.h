#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace virelo {

// Result codes of the Accessibility calls: 0 is success, the others are the published error codes.
// A code outside this list can still arrive from an implementation and is kept as it came.
enum class AXError : std::int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    invalidUIElementObserver = -25203,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notificationUnsupported = -25207,
    notImplemented = -25208,
    notificationAlreadyRegistered = -25209,
    notificationNotRegistered = -25210,
    apiDisabled = -25211, // access is switched off for this process
    noValue = -25212,
    parameterizedAttributeUnsupported = -25213,
    notEnoughPrecision = -25214,
};

// One object of the element model: the whole system, an application, or one of its windows.
// A plain reference: it stays valid to hold after the object is gone, and calls on it then fail
// with invalidUIElement.
struct AXElement {
    enum class Kind { systemWide, application, window };
    Kind kind = Kind::systemWide;
    std::int32_t pid = 0;      // the application, for application and window elements
    std::int64_t windowId = 0; // the window, for window elements

    bool operator==(const AXElement&) const = default;
};

// Global points, origin at the top left of the main screen, y growing downwards.
struct AXPoint {
    double x = 0;
    double y = 0;
    bool operator==(const AXPoint&) const = default;
};

struct AXSize {
    double width = 0;
    double height = 0;
    bool operator==(const AXSize&) const = default;
};

// A value of a type the callers do not interpret, known only by its type's name and identifier.
struct AXOtherValue {
    std::string typeName;
    std::uint64_t typeIdentifier = 0;
    bool operator==(const AXOtherValue&) const = default;
};

// An attribute value. Points and sizes are the two Accessibility value kinds; a list may hold
// values of any kind, not only elements.
class AXValue {
public:
    using List = std::vector<AXValue>;
    using Storage = std::variant<AXElement, List, std::string, AXPoint, AXSize, AXOtherValue>;

    // Type identifiers of the kinds this layer defines; an AXOtherValue brings its own.
    static constexpr std::uint64_t elementTypeIdentifier = 1;
    static constexpr std::uint64_t listTypeIdentifier = 2;
    static constexpr std::uint64_t textTypeIdentifier = 3;
    static constexpr std::uint64_t accessibilityValueTypeIdentifier = 4; // points and sizes

    AXValue(AXElement element) : storage_(element) {}
    AXValue(List list) : storage_(std::move(list)) {}
    AXValue(std::string text) : storage_(std::move(text)) {}
    AXValue(const char* text) : storage_(std::string(text)) {}
    AXValue(AXPoint point) : storage_(point) {}
    AXValue(AXSize size) : storage_(size) {}
    AXValue(AXOtherValue other) : storage_(std::move(other)) {}

    const AXElement* element() const { return std::get_if<AXElement>(&storage_); }
    const List* list() const { return std::get_if<List>(&storage_); }
    const std::string* text() const { return std::get_if<std::string>(&storage_); }
    // Absent unless the value is an Accessibility value holding that kind.
    std::optional<AXPoint> point() const {
        if (auto p = std::get_if<AXPoint>(&storage_))
            return *p;
        return std::nullopt;
    }
    std::optional<AXSize> size() const {
        if (auto s = std::get_if<AXSize>(&storage_))
            return *s;
        return std::nullopt;
    }

    // The run-time type as failure texts write it: "AXElement", "List", "Text", "AXValue", or
    // the other value's own name.
    std::string typeName() const {
        switch (storage_.index()) {
        case 0:
            return "AXElement";
        case 1:
            return "List";
        case 2:
            return "Text";
        case 3:
        case 4:
            return "AXValue";
        default:
            return std::get<AXOtherValue>(storage_).typeName;
        }
    }
    std::uint64_t typeIdentifier() const {
        switch (storage_.index()) {
        case 0:
            return elementTypeIdentifier;
        case 1:
            return listTypeIdentifier;
        case 2:
            return textTypeIdentifier;
        case 3:
        case 4:
            return accessibilityValueTypeIdentifier;
        default:
            return std::get<AXOtherValue>(storage_).typeIdentifier;
        }
    }

    const Storage& storage() const { return storage_; }
    bool operator==(const AXValue&) const = default;

private:
    Storage storage_;
};

// What a read answers: a code, and on success perhaps a value. A failed read may still carry a
// value, which callers only describe.
struct AXCopyResult {
    AXError result = AXError::failure;
    std::optional<AXValue> value;
    bool operator==(const AXCopyResult&) const = default;
};

// What setting a window's position and size together answers: the code of each part. A position
// applied before the size was refused stays applied.
struct AXFrameResult {
    AXError position = AXError::success;
    AXError size = AXError::success;
    bool operator==(const AXFrameResult&) const = default;
};

// A window and the frame it was sent to.
struct AXFrameTarget {
    AXElement window;
    AXPoint position;
    AXSize size;
};

// Where a window went after a move, as far as the implementation can watch it.
struct AXArrival {
    enum class State {
        unobserved, // nothing tells where it went; taken as arrived
        arrived,    // at its target, as close as the window can take the size
        stopped,    // still elsewhere at the deadline
        gone,       // closed before it got there
    };
    State state = State::unobserved;
    AXPoint position{}; // where it stands, when stopped
    AXSize size{};
};

// The options of the trust check; the one key callers pass is axTrustedCheckOptionPrompt.
using AXTrustOptions = std::map<std::string, bool, std::less<>>;
inline constexpr std::string_view axTrustedCheckOptionPrompt = "AXTrustedCheckOptionPrompt";

// Attribute names.
namespace axattr {
inline constexpr std::string_view focusedApplication = "AXFocusedApplication";
inline constexpr std::string_view focusedWindow = "AXFocusedWindow";
inline constexpr std::string_view windows = "AXWindows";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view subrole = "AXSubrole";
} // namespace axattr

// Reads and moves the windows of other applications. Every call is synchronous, made on the main
// thread, and may wait for the application that answers it.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // Whether this process may use the element model at all.
    virtual bool isProcessTrusted() = 0;
    // The same answer; with the prompt option set to true the system may ask the user for access.
    virtual bool isProcessTrusted(const AXTrustOptions& options) = 0;

    virtual AXElement systemWideElement() = 0;
    // Created anew for every use; the process need not exist (reads then fail).
    virtual AXElement applicationElement(std::int32_t pid) = 0;

    virtual AXCopyResult copyAttributeValue(const AXElement& element, std::string_view attribute) = 0;
    // Several attributes of one element, answered in the order asked, as copyAttributeValue answers
    // each; the default reads them one by one.
    virtual std::vector<AXCopyResult> copyAttributeValues(const AXElement& element,
                                                          const std::vector<std::string_view>& attributes) {
        std::vector<AXCopyResult> results;
        results.reserve(attributes.size());
        for (std::string_view attribute : attributes)
            results.push_back(copyAttributeValue(element, attribute));
        return results;
    }
    virtual AXError setAttributeValue(const AXElement& element, std::string_view attribute,
                                      const AXValue& value) = 0;

    // Sets "AXPosition" and "AXSize" of a window as one change where the implementation can; the
    // default sets the position, then the size, whatever the position's code.
    virtual AXFrameResult setFrame(const AXElement& window, AXPoint position, AXSize size) {
        AXFrameResult result;
        result.position = setAttributeValue(window, axattr::position, AXValue(position));
        result.size = setAttributeValue(window, axattr::size, AXValue(size));
        return result;
    }

    // Waits until each window stands at its target or timeoutSeconds have passed, and answers
    // where each went, in the order given. The default watches nothing: every answer is
    // unobserved, and nothing is read.
    virtual std::vector<AXArrival> awaitFrames(const std::vector<AXFrameTarget>& targets,
                                               double timeoutSeconds) {
        (void)timeoutSeconds;
        return std::vector<AXArrival>(targets.size());
    }
};

} // namespace virelo
