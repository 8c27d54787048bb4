#pragma once
// The method records of the geostatistics plug-in, in the order the host lists them.

#include "PluginAPI.h"
#include "varigon/VarigonMethodIds.h"

#include <vector>

StatsMethodInfo KrigingMethodInfo();
StatsMethodInfo SGSMethodInfo();
StatsMethodInfo PoissonSmoothingMethodInfo();
StatsMethodInfo NoiseFilteringMethodInfo();
StatsMethodInfo PFieldMethodInfo();

std::vector<StatsMethodInfo> VarigonMethodInfos();
