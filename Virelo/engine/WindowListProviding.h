#pragma once

#include "Virelo/engine/WindowInfo.h"

#include <vector>

namespace virelo {

// A source of the on-screen application windows, so capture, restore and the views can be given
// any list of windows.
class WindowListProviding {
public:
    virtual ~WindowListProviding() = default;
    // Never fails: an empty list means nothing was readable.
    virtual std::vector<WindowInfo> currentWindows() const = 0;
};

} // namespace virelo
