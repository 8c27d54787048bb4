#pragma once
// How the program runs OpenBLAS: every BLAS and LAPACK call runs in the thread that makes it. The
// matrices are small and the calls are often made from the threads of a parallel map over objects,
// where a BLAS pool of its own would compete with the map's threads. OpenBLAS starts such a pool
// when it is loaded (the libraries load it for their matrices and through GDAL), and its threads spin
// waiting for work that most processes never give; the pool is ended as soon as the geometry
// library starts.

#include "common_export.h"

class COMMON_EXPORT BlasThreading
{
public:
    // Each BLAS or LAPACK call site asks for this before its calls; cheap after the first time.
    static void UseCallingThread();
};
