#pragma once

#include "Virelo/platform/ApplicationActivation.h"

namespace virelo {

// On X11 a tray-only program has no taskbar entry and each open window brings its own, so the
// policy changes nothing there; it is kept only to be read back.
class QtApplicationActivation final : public ApplicationActivation {
public:
    void setActivationPolicy(ActivationPolicy policy) override { policy_ = policy; }
    ActivationPolicy activationPolicy() const { return policy_; }

private:
    ActivationPolicy policy_ = ActivationPolicy::regular;
};

} // namespace virelo
