#pragma once
// The refusals of a kriging call before anything is made: geographies that have no locations to
// krige, discretizations without points, and variogram models without structures.

#include "varigon/KrigingArguments.h"
#include "PluginAPI.h"

#include <QString>

// Empty when the call can go on, else the reason.
QString KrigingInputProblem(const KrigingArguments& arguments, const GeoProps& source, const GeoProps& destination,
                            const VariogramModelProps* model);
