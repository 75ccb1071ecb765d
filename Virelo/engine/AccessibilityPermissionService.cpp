#include "Virelo/engine/AccessibilityPermissionService.h"

#include <stdexcept>
#include <string>

namespace virelo {

std::optional<AccessibilityPermissionState> accessibilityPermissionStateFromRaw(std::string_view raw) {
    if (raw == "unknown")
        return AccessibilityPermissionState::unknown;
    if (raw == "denied")
        return AccessibilityPermissionState::denied;
    if (raw == "granted")
        return AccessibilityPermissionState::granted;
    return std::nullopt;
}

std::string_view rawValue(AccessibilityPermissionState state) {
    switch (state) {
    case AccessibilityPermissionState::unknown:
        return "unknown";
    case AccessibilityPermissionState::denied:
        return "denied";
    case AccessibilityPermissionState::granted:
        return "granted";
    }
    return "unknown";
}

AccessibilityPermissionService::AccessibilityPermissionService(Accessibility& accessibility)
    : AccessibilityPermissionService(
          [ax = &accessibility] { return ax->isProcessTrusted(); },
          [ax = &accessibility](const AXTrustOptions& options) { return ax->isProcessTrusted(options); },
          [ax = &accessibility] { return accessibilityProbe(*ax); }) {}

AccessibilityPermissionService::AccessibilityPermissionService(TrustedCheck trustedCheck,
                                                               PromptCheck promptCheck, ProbeCheck probeCheck)
    : trustedCheck_(std::move(trustedCheck)), promptCheck_(std::move(promptCheck)),
      probeCheck_(std::move(probeCheck)) {
    if (!trustedCheck_ || !promptCheck_ || !probeCheck_)
        throw std::invalid_argument("AccessibilityPermissionService needs all three checks");
}

AccessibilityPermissionState AccessibilityPermissionService::currentState() {
    if (trustedCheck_() || probeCheck_())
        return AccessibilityPermissionState::granted;
    return AccessibilityPermissionState::denied;
}

AccessibilityPermissionState AccessibilityPermissionService::requestAccess() {
    return evaluate(true);
}

AccessibilityPermissionState AccessibilityPermissionService::recheckState() {
    return evaluate(false);
}

AccessibilityPermissionState AccessibilityPermissionService::evaluate(bool prompt) {
    AXTrustOptions options{{std::string(axTrustedCheckOptionPrompt), prompt}};
    if (promptCheck_(options) || probeCheck_())
        return AccessibilityPermissionState::granted;
    return AccessibilityPermissionState::denied;
}

bool accessibilityProbe(Accessibility& accessibility) {
    AXCopyResult focused =
        accessibility.copyAttributeValue(accessibility.systemWideElement(), axattr::focusedApplication);
    if (focused.result != AXError::success || !focused.value || !focused.value->element())
        return false;
    AXElement application = *focused.value->element();

    AXCopyResult window = accessibility.copyAttributeValue(application, axattr::focusedWindow);
    if (window.result == AXError::success && window.value)
        return true;

    AXCopyResult windows = accessibility.copyAttributeValue(application, axattr::windows);
    if (windows.result != AXError::success || !windows.value)
        return false;
    const AXValue::List* list = windows.value->list();
    if (!list || list->empty())
        return false;
    for (const AXValue& item : *list)
        if (!item.element())
            return false;
    return true;
}

} // namespace virelo
