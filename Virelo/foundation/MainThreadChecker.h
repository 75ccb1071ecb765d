#pragma once

#include <cassert>
#include <thread>

namespace virelo {

// Remembers the thread that built its owner; debug builds abort when another thread touches it.
class MainThreadChecker {
public:
    void check() const { assert(std::this_thread::get_id() == owner_ && "used off its owning thread"); }

private:
    std::thread::id owner_ = std::this_thread::get_id();
};

} // namespace virelo
