#pragma once

#include <stdexcept>

namespace virelo::json {

// A value that JSON cannot express (a non-finite number); thrown before anything is written.
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace virelo::json
