#pragma once
// The run of a local statistic over the intervals of a time range, shared by the methods that take
// a dataset, a start and an end time, randomizations, a weight set, an alpha level, the correction
// switch and a folder name: reading the values, creating the outputs in a folder below the input
// dataset, the progress dialog, the loop over the intervals with their skips and cancels, the end
// check for empty outputs and the display requests. Subclasses analyse one interval.

#include "AnalysedInterval.h"
#include "LocalMethodDescriptors.h"
#include "NewDatasetList.h"
#include "RunLog.h"

class IntervalMethodRun
{
public:
    struct Texts
    {
        // As the log lines name the method ("Univariate local Moran").
        const char* methodName;
        // As the warning of an empty run names it ("Local Moran").
        const char* resultName;
        const char* progressTitle;
        const char* progressText;
    };

    IntervalMethodRun(const Texts& texts, const QVector<MethodParameter>& values, MethodReport* report);
    virtual ~IntervalMethodRun() = default;
    IntervalMethodRun(const IntervalMethodRun&) = delete;
    IntervalMethodRun& operator=(const IntervalMethodRun&) = delete;

    // True when the run kept its datasets.
    bool Run();

protected:
    enum class Outcome { Done, Skipped, Canceled };

    virtual void CreateOutputs(const QString& folderPath) = 0;
    // An interval with values; the text names it in log lines.
    virtual Outcome AnalyseInterval(AnalysedInterval& analysed, const QString& intervalText, int index, int count) = 0;
    // After the last interval, before the check for empty outputs.
    virtual void AfterIntervals() {}
    virtual void Display(const QVector<Interval>& intervals) = 0;

    // The weight rows of the interval: Canceled without weights, Skipped (logged) when no object has
    // a neighbour; Done starts the interval's second progress section.
    Outcome LoadNeighbours(AnalysedInterval& analysed, const QString& intervalText, int index, int count) const;
    // z-scores with the population standard deviation; false when the values are all the same.
    bool Standardise(const AnalysedInterval& analysed, QVector<double>& z) const;
    void StoreDecimals(int datasetId, const Interval& interval, const QVector<double>& values,
                       const VELT_MissingData& missing) const;

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    Texts mTexts;
    IntervalMethodInputs mInputs;
    RunLog mLog;
    int mGeographyId = -1;
    GeoProps mGeography;
    DatasetProps mDataset;
    NewDatasetList mList;
};
