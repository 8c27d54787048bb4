#pragma once
// The local results of a Moran run once its permutations are counted: p values (both tails; a lag
// of 0 gives 1), the optional neighbourhood correction, cluster labels and Ii, and the folded
// global p value.

#include "ClusterMap.h"
#include "LocalStatisticResults.h"
#include "PluginAPI.h"

class WeightRowsCache;

struct MoranSignificance
{
    // Over the ids the skip record does not mark; the others keep 0 and empty labels.
    MoranSignificance(const LocalStatisticResults& results, const QVector<double>& egoZ, const VELT_MissingData& skip,
                      const WeightRowsCache& rows, int permutations, double alpha, bool simes);

    // (min(c, R - c) + 1) / (R + 1) for c permutations whose global I was at least the observed.
    static double GlobalPValue(int count, int permutations);
    static QString Label(double p, double alpha, double lag, double z);
    static const QVector<ClusterCategory>& Categories();

    QVector<double> lag;
    QVector<double> ii;
    QVector<double> p;
    QVector<QString> labels;
};
