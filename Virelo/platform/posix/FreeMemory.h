#pragma once

namespace virelo::memory {

// Gives the pages of freed heap memory back to the system. The C library keeps them for the
// process: after reading a large data file or building the menu over it, most of the heap is free
// but still resident, several times what the records themselves take.
void releaseFreePages();

} // namespace virelo::memory
