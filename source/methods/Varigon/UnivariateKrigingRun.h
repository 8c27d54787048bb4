#pragma once
// The univariate kriging run behind the plug-in's UniKriging export, which the smoothing methods
// call as well.

#include "varigon/KrigingArguments.h"
#include "PluginAPI.h"

// False after a refusal, a warning or a cancellation, each logged.
bool RunUnivariateKriging(const KrigingArguments& arguments, const VariogramModelProps* vmProps, MethodReport* report);
