#pragma once
// One normal-score transform: every interval of a dataset (cut to the intervals of the weight
// dataset when there is one) replaced by its normal scores in a new decimal dataset beside it.

#include "NewDatasetList.h"
#include "PluginAPI.h"

#include <QVector>

class NormalScoreRun
{
public:
    NormalScoreRun(const QVector<MethodParameter>& values, MethodReport* report);

    bool Run();

private:
    enum class Outcome { Stored, Skipped, Canceled, Failed };

    Outcome TransformInterval(const Interval& interval, int outputId);
    // False, with the interval's log line, when a weight is negative or none is above 0.
    bool UsableWeights(const VELT_ConstDataContainer& weights, const QString& intervalText) const;
    QVector<Interval> Intervals() const;
    bool Canceled() const;

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    NewDatasetList mList;
    int mDatasetId = -1;
    int mWeightDatasetId = -1;
    bool mBreakTies = false;
    int mWeightSetId = -1;
    GeoProps mGeography;
};
