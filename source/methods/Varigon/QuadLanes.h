#pragma once
// Four doubles side by side for the kriging kernels whose lanes must give the scalar code's own
// bits: each lane takes one IEEE operation per operator (no fused multiply-add is asked for), so
// any vector width gives the same doubles. A kernel's body is inlined into two functions, one
// built for AVX, and the processor picks between them once.

#include <cstring>

using Quad = double __attribute__((vector_size(32)));

// The values a buffer holds past its end for a quad that starts at its last value.
constexpr int QuadSlack = 3;

// Through references, so that no function passes a wide vector by value, whose ABI differs with
// and without AVX.
inline __attribute__((always_inline)) void LoadQuad(Quad& v, const double* p) { std::memcpy(&v, p, sizeof v); }
inline __attribute__((always_inline)) void StoreQuad(double* p, const Quad& v) { std::memcpy(p, &v, sizeof v); }

// Whether the processor runs the bodies built for target("avx").
inline bool ProcessorHasAvx()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}
