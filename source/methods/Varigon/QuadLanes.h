#pragma once
// Four doubles side by side for the kriging kernels whose lanes must give the scalar code's own
// bits: each lane takes one IEEE operation per operator (no fused multiply-add is asked for), so
// any vector width gives the same doubles. A kernel's body is inlined into two functions, one
// built for AVX, and the processor picks between them once.

#include <cstddef>
#include <cstring>

using Quad = double __attribute__((vector_size(32)));

// The values a buffer holds past its end for a quad that starts at its last value.
constexpr int QuadSlack = 3;

// Through references, so that no function passes a wide vector by value, whose ABI differs with
// and without AVX.
inline __attribute__((always_inline)) void LoadQuad(Quad& v, const double* p) { std::memcpy(&v, p, sizeof v); }
inline __attribute__((always_inline)) void StoreQuad(double* p, const Quad& v) { std::memcpy(p, &v, sizeof v); }

using QuadMask = decltype(Quad {} < Quad {});

// Whether each of the count values is positive (strict) or at least 0; false for NaN.
template <bool Strict>
inline __attribute__((always_inline)) bool AllAboveZero(const double* values, size_t count)
{
    const Quad zero = {};
    QuadMask all = zero == zero;
    size_t m = 0;
    for (; m + 4 <= count; m += 4) {
        Quad v;
        LoadQuad(v, values + m);
        all &= Strict ? v > zero : v >= zero;
    }
    bool above = all[0] && all[1] && all[2] && all[3];
    for (; m < count; ++m)
        above &= Strict ? values[m] > 0.0 : values[m] >= 0.0;
    return above;
}

// Whether the processor runs the bodies built for target("avx").
inline bool ProcessorHasAvx()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}
