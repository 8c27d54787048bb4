#pragma once
// The method records of the geostatistics plug-in, one per method; its entry file lists them in
// the order the host shows them.

#include "PluginAPI.h"
#include "varigon/VarigonMethodIds.h"

StatsMethodInfo KrigingMethodInfo();
StatsMethodInfo SGSMethodInfo();
StatsMethodInfo PoissonSmoothingMethodInfo();
StatsMethodInfo NoiseFilteringMethodInfo();
StatsMethodInfo PFieldMethodInfo();
