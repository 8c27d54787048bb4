#pragma once
// The method ids of the geostatistics plug-in: the keys of its records in the host's method list,
// which the program uses to find the plug-in's library.

namespace VarigonMethod {
constexpr int Kriging = 800;
constexpr int SGS = 810;
constexpr int PoissonSmoothing = 510;
// Never registered by the host: noise filtering is called by its export name only.
constexpr int NoiseFiltering = int(0x80000000u);
constexpr int PField = 815;
} // namespace VarigonMethod
