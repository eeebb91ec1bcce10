// Hands memory the program has freed back to the system. The allocator keeps freed blocks for later
// allocations, so a cache that once held a few hundred megabytes would keep the process that large after it
// was dropped; a holder of large caches calls this when it drops one.
#pragma once

namespace lv {

void giveFreedMemoryBack();

} // namespace lv
