#pragma once

#include "Virelo/platform/LoginItems.h"

namespace virelo {

// The program's only contact with the login item. It stores nothing: the user's wish lives in the
// settings, and callers keep that in step with what isEnabled reports. Copies are interchangeable.
class LaunchAtLoginService {
public:
    // loginItems must outlive the service and its copies.
    explicit LaunchAtLoginService(LoginItems& loginItems) : loginItems_(&loginItems) {}

    // True only for an enabled item; a registration waiting for approval is not enabled.
    bool isEnabled() const;
    // Registers unless enabled; unregisters unless not registered, so an item waiting for approval
    // or not found is still removed. Throws the system's LoginItemError unchanged.
    void setEnabled(bool enabled);

private:
    LoginItems* loginItems_;
};

} // namespace virelo
