#pragma once
// A weighting rule for a vector set with the given neighbour rule, weight type and k.

#include "NeighborWeighting.h"

inline NeighborWeighting Rule(neighborMethodType type, spatialWeightType weights, int k = 0)
{
    NeighborWeighting rule;
    rule.neighborType = type;
    rule.weightType = weights;
    rule.neighborCount = k;
    return rule;
}
