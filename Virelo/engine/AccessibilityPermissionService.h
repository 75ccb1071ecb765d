#pragma once

#include "Virelo/platform/Accessibility.h"

#include <functional>
#include <optional>
#include <string_view>

namespace virelo {

enum class AccessibilityPermissionState { unknown, denied, granted };

// Exactly "unknown", "denied" or "granted"; no state for any other text.
std::optional<AccessibilityPermissionState> accessibilityPermissionStateFromRaw(std::string_view raw);
std::string_view rawValue(AccessibilityPermissionState state);

class AccessibilityPermissionServicing {
public:
    virtual ~AccessibilityPermissionServicing() = default;
    // The state now, without any prompt.
    virtual AccessibilityPermissionState currentState() = 0;
    // The state after asking the system to prompt the user for access.
    virtual AccessibilityPermissionState requestAccess() = 0;
    // The state after asking the system again, without a prompt.
    virtual AccessibilityPermissionState recheckState() = 0;
};

// Trust check first; when it says no, a live read through the system-wide element that succeeds
// still counts as access, since the trust answer can lag behind a grant. Never answers unknown.
class AccessibilityPermissionService final : public AccessibilityPermissionServicing {
public:
    using TrustedCheck = std::function<bool()>;
    using PromptCheck = std::function<bool(const AXTrustOptions&)>;
    using ProbeCheck = std::function<bool()>;

    // The platform's checks; accessibility must outlive the service and its copies.
    explicit AccessibilityPermissionService(Accessibility& accessibility);
    // Replaced checks, for use without the platform; throws std::invalid_argument for an empty one.
    AccessibilityPermissionService(TrustedCheck trustedCheck, PromptCheck promptCheck, ProbeCheck probeCheck);

    AccessibilityPermissionState currentState() override;
    AccessibilityPermissionState requestAccess() override;
    AccessibilityPermissionState recheckState() override;

private:
    AccessibilityPermissionState evaluate(bool prompt);

    TrustedCheck trustedCheck_;
    PromptCheck promptCheck_;
    ProbeCheck probeCheck_;
};

// Always unknown; stands in where no real permission state is wired.
class AccessibilityPermissionPreviewService final : public AccessibilityPermissionServicing {
public:
    AccessibilityPermissionState currentState() override { return AccessibilityPermissionState::unknown; }
    AccessibilityPermissionState requestAccess() override { return AccessibilityPermissionState::unknown; }
    AccessibilityPermissionState recheckState() override { return AccessibilityPermissionState::unknown; }
};

// True when the focused application can be read and shows a focused window or at least one
// window element.
bool accessibilityProbe(Accessibility& accessibility);

} // namespace virelo
