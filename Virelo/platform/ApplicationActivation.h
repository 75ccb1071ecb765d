#pragma once

namespace virelo {

// Whether the program presents itself as an ordinary windowed application or as a tray-only one.
// The numbers are the ones the system uses.
enum class ActivationPolicy { regular = 0, accessory = 1 };

// The shared application object's presentation.
class ApplicationActivation {
public:
    virtual ~ApplicationActivation() = default;

    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
};

} // namespace virelo
