#include "Virelo/services/LaunchAtLoginService.h"

namespace virelo {

bool LaunchAtLoginService::isEnabled() const {
    return loginItems_->mainApplicationStatus() == LoginItemStatus::enabled;
}

void LaunchAtLoginService::setEnabled(bool enabled) {
    const LoginItemStatus status = loginItems_->mainApplicationStatus();
    if (enabled && status != LoginItemStatus::enabled)
        loginItems_->registerMainApplication();
    else if (!enabled && status != LoginItemStatus::notRegistered)
        loginItems_->unregisterMainApplication();
}

} // namespace virelo
