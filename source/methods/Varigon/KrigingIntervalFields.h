#pragma once
// The fields of the kriging settings that change with each time interval and follow from the
// interval's model and data alone.

#include "KrigingSettings.h"

// C(v, v) of a destination: the model's sill at a point (its substitute when a power structure
// leaves it without one), the destination cell's average for raster cells, each structure's share
// beside it when spatial components are wanted. Block destinations are left alone: each uses its
// own block's variance.
void SetDestinationVariances(KrigingSettings& k);

// The population-weighted mean rate of the sources that have both a value and a population.
// A population of 0 or less makes its source unusable in srcChecker, since no rate can be weighted
// by it. NaN when no source is left.
void SetMeanRate(KrigingSettings& k);
