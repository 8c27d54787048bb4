#include "FreeMemoryRelease.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void FreeMemoryRelease::Now()
{
#if defined(__GLIBC__)
    // A pad of 0 keeps nothing spare at the top of the heap; pages in use stay as they are.
    malloc_trim(0);
#endif
}
