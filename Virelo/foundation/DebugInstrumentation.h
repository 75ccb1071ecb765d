#pragma once

#include <string_view>
#include <utility>

namespace virelo {

// A measuring hook handed to several services. It runs the measured work and records nothing;
// it exists so that a build with real measurements can be wired in one place.
struct DebugInstrumentation {
    template <typename Work> decltype(auto) measure(std::string_view /*label*/, Work&& work) const {
        return std::forward<Work>(work)();
    }
};

} // namespace virelo
