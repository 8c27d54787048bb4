#pragma once
// Permutation p values of the local statistics and the neighbourhood correction for the multiple
// tests of overlapping neighbourhoods.

#include "PluginAPI.h"

#include <vector>

class WeightRowsCache;
struct LocalStatisticResults;

// Both tails: min(1, 2 min(atLeast + 1, atMost + 1) / (R + 1)); never 0, smallest 2 / (R + 1).
double TwoTailedPValue(int atLeast, int atMost, int permutations);
// One tail: (count + 1) / (R + 1).
double UpperTailPValue(int count, int permutations);

// Per object id: the p value of every id the skip record does not mark, 0 for the others.
QVector<double> TwoTailedPValues(const LocalStatisticResults& results, const VELT_MissingData& skip, int permutations);
QVector<double> UpperTailPValues(const LocalStatisticResults& results, const VELT_MissingData& skip, int permutations);

// For every id the skip record does not mark: q = min(1, rank p), rank being 1 plus the entries of
// its neighbour row whose p value is at most its own (ids without a statistic count as p 0). The
// others keep their value.
QVector<double> NeighbourhoodCorrection(const QVector<double>& p, const WeightRowsCache& rows,
                                        const VELT_MissingData& skip);
