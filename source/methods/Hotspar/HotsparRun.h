#pragma once
// One run of local G or local G* over the intervals of a time range: the standardised statistic of
// every object with a value and a neighbour, its permutation p value (by the distance from 0), the
// optional neighbourhood correction and the high and low labels, stored as three datasets in a
// folder below the input dataset.

#include "IntervalMethodRun.h"

// What tells local G* from local G: the statistic, the texts and the default folder.
struct HotsparVariant
{
    int methodId;
    bool star;
    const char* name;
    const char* statisticSuffix;
    const char* labelSuffix;
    const char* statisticDescription;
    const char* pValueDescription;
    const char* labelDescription;
    const char* highLabel;
    const char* lowLabel;
    const char* mapTitle;

    static const HotsparVariant& LocalG();
    static const HotsparVariant& LocalGStar();
};

class HotsparRun : public IntervalMethodRun
{
public:
    HotsparRun(const HotsparVariant& variant, const QVector<MethodParameter>& values, MethodReport* report);

private:
    void CreateOutputs(const QString& folderPath) override;
    Outcome AnalyseInterval(AnalysedInterval& analysed, const QString& intervalText, int index, int count) override;
    void Display(const QVector<Interval>& intervals) override;
    // The observed run and the permutations; false when cancelled.
    template <class Functor>
    bool RunPermutationTest(Functor& functor, const AnalysedInterval& analysed);

    const HotsparVariant& mVariant;
    // Statistic, p values, labels.
    int mOutputs[3] = { -1, -1, -1 };
};
