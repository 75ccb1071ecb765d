#pragma once

#include <exception>
#include <string>

namespace virelo {

// What a window shows when saving a layout failed: the failure in the capture's or the store's own
// terms. File-system errors give the system's reason and the path; a data file that cannot be read
// gives the decoder's description.
std::string saveFailureText(const std::exception& error);

} // namespace virelo
