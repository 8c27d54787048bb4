#pragma once
// One run of the univariate local Moran method over the intervals of a time range: z-scores, the
// neighbours' weighted z-sum (lag), Ii, permutation p values, cluster labels and the global Moran's
// I of each interval, stored as five datasets in a folder below the input dataset.

#include "GlobalResultsTable.h"
#include "IntervalMethodRun.h"

class UnivariateLisaRun : public IntervalMethodRun
{
public:
    static constexpr int MethodId = 100;

    UnivariateLisaRun(const QVector<MethodParameter>& values, MethodReport* report);

private:
    void CreateOutputs(const QString& folderPath) override;
    Outcome AnalyseInterval(AnalysedInterval& analysed, const QString& intervalText, int index, int count) override;
    void AfterIntervals() override;
    void Display(const QVector<Interval>& intervals) override;

    GlobalResultsTable mTable;
    // z-scores, lag, Ii, labels, p values.
    int mOutputs[5] = { -1, -1, -1, -1, -1 };
};
