#include "Virelo/platform/posix/FreeMemory.h"

#include <malloc.h>

namespace virelo::memory {

void releaseFreePages() {
    ::malloc_trim(0);
}

} // namespace virelo::memory
