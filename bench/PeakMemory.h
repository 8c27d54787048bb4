#pragma once
// Peak resident memory, in MiB, of this process (RUSAGE_SELF) or of the largest of the children it
// has waited for (RUSAGE_CHILDREN: a peer run through std::system), as the kernel counts it.

#include <sys/resource.h>

inline double PeakMiB(int who)
{
    rusage usage {};
    if (getrusage(who, &usage) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}
