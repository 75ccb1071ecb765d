#pragma once

#include "Virelo/data/AppSettings.h"

namespace virelo {

// A source of the user settings, so the engine can be given any settings without a file.
class SettingsProviding {
public:
    virtual ~SettingsProviding() = default;
    // The settings now; throws when they cannot be read.
    virtual AppSettings load() const = 0;
};

} // namespace virelo
