#pragma once
// The description that every dataset of a univariate kriging run receives: the run's date and
// its input parameters, one per line, in the words the method's dialog uses.

#include "varigon/KrigingArguments.h"
#include "PluginAPI.h"

#include <QString>

QString UnivariateKrigingDescription(const KrigingArguments& arguments, const VariogramModelProps& model);
