#pragma once
// The binned empirical variogram of one dataset at one time stamp, and the types it is made of:
// lag bins and angle classes as (low, high) pairs, the estimators, and the pairs a user left out.

#include "TimeStamp.h"
#include "VELT_MissingData.h"

#include <QMap>
#include <QPair>
#include <QSet>
#include <QVector>

// Lag bins (distance low, high) or angle classes (from, to in radians counter-clockwise from east).
using VariogramBounds = QVector<QPair<double, double>>;

// Per time stamp, the keys ego index x 2^32 + neighbour index of the pairs left out.
using ExcludedPairs = QMap<TimeStamp, QSet<quint64>>;

enum VariogramEstimator : int { Traditional = 0, Standardized = 1, Residuals = 2, Weighted = 3, Poisson = 4 };

// Residuals, Weighted and Poisson read a second dataset (mean, weight or population values).
inline bool EstimatorNeedsSecondDataset(int estimator) { return estimator >= Residuals && estimator <= Poisson; }

inline quint64 VariogramPairKey(quint64 ego, quint64 neighbour) { return (ego << 32) + neighbour; }

// Entry i x bins + k holds class i and bin k.
struct EmpiricalVariogram
{
    VariogramBounds angles;
    VariogramBounds bins;
    // (mean pair distance, semivariance); (bin midpoint, 0) for an entry without pair weight.
    QVector<QPair<double, double>> values;
    QVector<int> binCounts;
    VELT_MissingData missingData;
    QSet<quint64> excludedPairs;
};
