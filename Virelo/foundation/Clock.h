#pragma once

#include "Virelo/foundation/Date.h"

#include <functional>

namespace virelo {

// Where "now" comes from for code that stamps dates; tests pass ManualEventLoop::systemNow.
using Clock = std::function<Date()>;

inline Clock systemClock() {
    return [] { return std::chrono::system_clock::now(); };
}

} // namespace virelo
