#pragma once
// The local G and G* statistics of one object in their standardised form, from the raw values of
// the analysed time. Local G leaves the object's own value out of the reference mean and variance;
// local G* takes every value as reference and meets the object's own value through a weight set
// that includes it. Permuted and observed statistics are compared by their distance from 0.

#include "LocalStatisticFunctor.h"

class HotsparFunctor : public LocalStatisticFunctor
{
public:
    // values: one per object id (0 where missing); sum and sumOfSquares over the validCount values.
    HotsparFunctor(const WeightRowsCache* weightRows, const QVector<double>& values, int validCount, double sum,
                   double sumOfSquares, LocalStatisticResults* results);

protected:
    struct RowSums
    {
        double weights = 0.0;
        double squaredWeights = 0.0;
        double weightedValues = 0.0;
    };

    ObjectStatistic Compute(int object, WeightRowsCache::Row row) const override;
    double Comparable(double statistic) const override;
    // The statistic from the row sums; 0 when its denominator is not positive.
    virtual double Standardised(double ownValue, const RowSums& sums) const;

    QVector<double> mValues;
    double mValidCount;
    double mSum;
    double mSumOfSquares;
};

class HotsparStarFunctor : public HotsparFunctor
{
public:
    using HotsparFunctor::HotsparFunctor;

protected:
    double Standardised(double ownValue, const RowSums& sums) const override;
};
