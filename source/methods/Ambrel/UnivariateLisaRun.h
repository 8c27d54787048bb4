#pragma once
// One run of the univariate local Moran method over the intervals of a time range: z-scores, the
// neighbours' weighted z-sum (lag), Ii, permutation p values, cluster labels and the global Moran's
// I of each interval, stored as five datasets in a folder below the input dataset.

#include "LocalMethodDescriptors.h"
#include "NewDatasetList.h"
#include "RunLog.h"

class UnivariateLisaRun
{
public:
    static constexpr int MethodId = 100;

    UnivariateLisaRun(const QVector<MethodParameter>& values, MethodReport* report);
    // True when the run kept its datasets.
    bool Run();

private:
    enum class Outcome { Done, Skipped, Canceled };

    void CreateOutputs();
    Outcome AnalyseInterval(const Interval& interval, int index, int count);
    void Display(const QVector<Interval>& intervals) const;

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    IntervalMethodInputs mInputs;
    RunLog mLog;
    int mGeographyId = -1;
    GeoProps mGeography;
    DatasetProps mDataset;
    NewDatasetList mList;
    // z-scores, lag, Ii, labels, p values.
    int mOutputs[5] = { -1, -1, -1, -1, -1 };
    QString mTable;
    int mTableRows = 0;
};
