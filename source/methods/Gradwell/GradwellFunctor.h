#pragma once
// The local Geary's C of one object: half the weighted sum of squared differences between its
// z-score and its neighbours' z-scores, the neighbours' values taken under the current conditional
// permutation.

#include "LocalStatisticFunctor.h"

class GradwellFunctor : public LocalStatisticFunctor
{
public:
    GradwellFunctor(const WeightRowsCache* weightRows, const QVector<double>& z, LocalStatisticResults* results);

protected:
    ObjectStatistic Compute(int object, WeightRowsCache::Row row) const override;

private:
    QVector<double> mZ;
};
