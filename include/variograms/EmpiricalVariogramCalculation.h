#pragma once
// The empirical variogram of values already read: every pair of objects (by their positions) or of
// pixels (by the grid's offset tables) within the largest lag is weighed by the estimator and added
// to each lag bin and angle class that holds it. Nothing here knows of datasets or dialogs: progress
// and cancellation go through a small interface.
//
// Without thinning the egos are worked in blocks on several threads; each block sums on its own and
// the blocks are added in their order, so that the figures do not depend on the number of threads.
// Thinning draws from the program's random generator in the order of a single pass, on the caller.

#include "EmpiricalVariogram.h"

#include <QPointF>
#include <QString>

class VariogramProgress
{
public:
    virtual ~VariogramProgress() = default;
    // False when the user asked to stop.
    virtual bool Continue(int percent) = 0;
};

struct VariogramPairInput
{
    int estimator = Traditional;
    VariogramBounds bins;
    VariogramBounds angles;
    QSet<quint64> excluded;
    // 1 (or less) uses every pair; s keeps an ego, and then each of its pairs, one draw in s.
    int skip = 1;
    // The Poisson estimator's bias: population denominator x population-weighted mean.
    double bias = 0.0;
    // Per object, or per pixel (row x columns + column).
    QVector<double> values;
    // Means, weights or populations; empty for the estimators that read none.
    QVector<double> secondValues;
    // The object has its value (and its second value when one is read).
    QVector<bool> present;
    // Pairs by positions: one per object; a position that is not finite, or beyond the list, means
    // the object has no place at the time.
    QVector<QPointF> positions;
    // A raster grid: point pairs follow the grid's column order; with pixelOffsets the pairs come
    // from the offset tables (entry row offset x columns + column offset) and the search extents.
    int columns = 0;
    int rows = 0;
    bool pixelOffsets = false;
    QVector<float> offsetDistances;
    QVector<float> offsetAngles;
    QVector<int> searchExtents;
    // Threads for the unthinned pass; 0 takes the pool's size.
    int threads = 0;
};

class EmpiricalVariogramCalculation
{
public:
    // Fills bin counts and (mean distance, semivariance) per entry and marks the egos found without a
    // value or place in missing. False only when the progress asked to stop; what was summed until
    // then is finished all the same. Input that cannot be computed gives zero counts, bin midpoints
    // and a problem text, and true.
    static bool Run(const VariogramPairInput& input, VariogramProgress* progress, QVector<int>& binCounts,
                    QVector<QPair<double, double>>& values, VELT_MissingData& missing, QString* problem = nullptr);

    // The level of the variance line: the population variance of the values (of value minus mean for
    // Residuals; weighted by the second values for Weighted and Poisson) over the objects present,
    // 1 for Standardized, 0 when no object is present.
    static double DataVariance(int estimator, const QVector<double>& values, const QVector<double>& secondValues,
                               const QVector<bool>& present);
};
