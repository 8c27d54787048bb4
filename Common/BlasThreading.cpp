#include "BlasThreading.h"

#include <dlfcn.h>

#include <mutex>

// OpenBLAS's own control; its cblas.h declares it, a reference cblas.h does not.
extern "C" void openblas_set_num_threads(int threads);

namespace {
// One thread from now on, and the pool OpenBLAS started at load ended. OpenBLAS ends its pool this
// way itself before a fork; a build without that entry keeps its pool, idle once its threads time out.
void RunInCallingThread()
{
    openblas_set_num_threads(1);
    typedef int (*Shutdown)();
    if (const auto shutdown = reinterpret_cast<Shutdown>(dlsym(RTLD_DEFAULT, "blas_thread_shutdown_")))
        shutdown();
}

// This library starts after OpenBLAS, which it links.
struct EndPoolAtLoad
{
    EndPoolAtLoad() { BlasThreading::UseCallingThread(); }
} endPoolAtLoad;
} // namespace

void BlasThreading::UseCallingThread()
{
    static std::once_flag once;
    std::call_once(once, RunInCallingThread);
}
