#pragma once
// One time-weighted z-score standardisation: every value of a dataset minus the dataset's mean
// over its standard deviation, both taken over all times with each value weighted by the length
// of the interval it covers, stored in a new decimal dataset beside the input dataset.

#include "NewDatasetList.h"
#include "PluginAPI.h"

#include <QVector>

#include <functional>

class TimeWeightedZScoreRun
{
public:
    static constexpr int MethodId = 2;

    TimeWeightedZScoreRun(const QVector<MethodParameter>& values, MethodReport* report);

    bool Run();

private:
    // Called with each present value and the length of its interval.
    using Visit = std::function<void(double value, double length)>;

    using SliceValue = std::function<void(const Interval& interval, int index, double value)>;
    using SliceEnd = std::function<void(const Interval& interval, const VELT_ConstDataContainer& values)>;

    // Each present value of each slice, then the slice's end (when given); progress runs from
    // percent first to first + span. False on cancel.
    bool WalkSlices(int first, int span, const SliceValue& onValue, const SliceEnd& onEnd) const;
    // Visits every value once; progress runs from percent first to first + span. False on cancel.
    bool VisitValues(const Visit& visit, int first, int span) const;
    bool VisitSlices(const Visit& visit, int first, int span) const;
    bool VisitSeries(const Visit& visit, int first, int span) const;
    bool StoreSlices(int outputId) const;
    bool StoreSeries(int outputId) const;
    // False, with the warning, when the dataset has no spread (or no interval of any length).
    bool Refuse() const;

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    NewDatasetList mList;
    int mDatasetId = -1;
    GeoProps mGeography;
    DatasetProps mDataset;
    double mMean = 0.0;
    double mSd = 0.0;
};
