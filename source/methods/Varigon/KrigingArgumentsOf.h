#pragma once
// The kriging run's arguments that prepare a simulation's locations, intervals and searches.

#include "varigon/KrigingArguments.h"
#include "varigon/SimulationArguments.h"

// The kriging arguments that give the same intervals, locations, discretizations and data
// search; the kriging-only settings stay at their defaults.
KrigingArguments KrigingArgumentsOf(const SimulationArguments& arguments);
