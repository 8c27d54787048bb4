#pragma once
// Gives the system back the pages that freed memory leaves inside the heap. A large build frees much
// of what it held at once, in many small pieces among the allocations that stay; the allocator keeps
// those pages resident and, when threads made the pieces, keeps them in arenas that the threads that
// come after do not use. Releasing them after such a step keeps the pages that the next step touches
// from adding to those already held.

#include "common_export.h"

class COMMON_EXPORT FreeMemoryRelease
{
public:
    // Releases the free pages of every arena; does nothing where the allocator offers no such call.
    static void Now();
};
