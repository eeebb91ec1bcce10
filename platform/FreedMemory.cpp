// The allocator's trim, on glibc.
#include "platform/FreedMemory.h"

#include <malloc.h>

namespace lv {

void giveFreedMemoryBack()
{
    ::malloc_trim(0);
}

} // namespace lv
