#pragma once
// The method records of the geostatistics plug-in, in the order the host lists them.

#include "PluginAPI.h"

#include <vector>

namespace VarigonMethod
{
constexpr int Kriging = 800;
constexpr int SGS = 810;
constexpr int PoissonSmoothing = 510;
// Never registered by the host: noise filtering is called by its export name only.
constexpr int NoiseFiltering = int(0x80000000u);
constexpr int PField = 815;
} // namespace VarigonMethod

StatsMethodInfo KrigingMethodInfo();
StatsMethodInfo SGSMethodInfo();
StatsMethodInfo PoissonSmoothingMethodInfo();
StatsMethodInfo NoiseFilteringMethodInfo();
StatsMethodInfo PFieldMethodInfo();

std::vector<StatsMethodInfo> VarigonMethodInfos();
