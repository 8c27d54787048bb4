#pragma once
// One normal-score back transform: the scores of a dataset mapped, interval by interval, to the
// distribution of a reference dataset (optionally weighted), stored in a new decimal dataset beside
// the score dataset.

#include "BackTransform.h"
#include "NewDatasetList.h"
#include "PluginAPI.h"

#include <QVector>

class BackTransformRun
{
public:
    BackTransformRun(const QVector<MethodParameter>& values, MethodReport* report);

    bool Run();

private:
    enum class Outcome { Stored, Skipped, Canceled };

    bool ReadValues();
    QString Description(const DatasetProps& scores) const;
    QVector<Interval> Intervals() const;
    Outcome TransformInterval(const Interval& interval, int outputId);
    // The interval's log line and false when its containers cannot be used.
    bool Usable(const VELT_ConstDataContainer& scores, const VELT_ConstDataContainer& reference,
                const VELT_ConstDataContainer* weights, const QString& intervalText) const;
    static void Skip(const char* reason, const QString& intervalText);

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    NewDatasetList mList;
    int mScoreId = -1;
    int mReferenceId = -1;
    int mWeightId = -1;
    bool mGivenBounds = false;
    BackTransform::Tails mTails;
    GeoProps mGeography;
};
