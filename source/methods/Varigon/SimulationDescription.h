#pragma once
// The long description of a simulation's dataset: when it was made and every setting of the run,
// with the names of the geographies and datasets involved, one setting a line.

#include "PluginAPI.h"
#include "varigon/SimulationArguments.h"

#include <QString>

// Throws std::logic_error "Invalid estimation type" for an estimation type other than 0 and 1.
QString SimulationDescription(const SimulationArguments& arguments, const VariogramModelProps& model);
