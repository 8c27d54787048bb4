#pragma once
// One run of local Geary's C over the intervals of a time range: z-scores, each object's local C,
// its two-tailed permutation p value, the optional neighbourhood correction and the positive or
// negative autocorrelation labels, stored as four datasets in a folder below the input dataset,
// with the global Geary's C of each interval and its p value in a log table.

#include "GlobalResultsTable.h"
#include "IntervalMethodRun.h"

class GradwellRun : public IntervalMethodRun
{
public:
    static constexpr int MethodId = 140;

    GradwellRun(const QVector<MethodParameter>& values, MethodReport* report);

    // (min(#C_perm <= C, #C_perm >= C) + 1) / (R + 1).
    static double GlobalPValue(int atMost, int atLeast, int permutations);
    // A significant object is "Positive" when the lower tail of its permutations decides its p
    // value (its C is small: like neighbours), else "Negative".
    static QString Label(double p, double alpha, int atLeast, int atMost);

private:
    void CreateOutputs(const QString& folderPath) override;
    Outcome AnalyseInterval(AnalysedInterval& analysed, const QString& intervalText, int index, int count) override;
    void AfterIntervals() override;
    void Display(const QVector<Interval>& intervals) override;

    GlobalResultsTable mTable;
    // z-scores, local C, p values, labels.
    int mOutputs[4] = { -1, -1, -1, -1 };
};
