#pragma once
// The Janus statistic: for a grid of exposure and latency durations in years, how long the exposure
// windows of every object's neighbours overlap its own, summed over time, with local and global
// P values from relabelled runs. Writes a statistic and a P-value dataset per pair.

#include "ExposureWindows.h"
#include "NewDatasetList.h"

class JanusRun
{
public:
    static constexpr int ValueCount = 12;
    // Pairs of one call; a grid beyond this is refused rather than run for days.
    static constexpr qint64 MaximumPairs = 10000;

    JanusRun(const QVector<MethodParameter>& values, MethodReport* report);

    bool Run();

    // One exposure and latency pair. False when the user cancelled.
    static bool CalculateJanusStatistic(const ExposureNeighbours& neighbours, const QVector<Interval>& intervals,
                                        const QVector<Interval>& windows, int runs, double& global, double& globalP,
                                        QVector<QVector<double>>& local, QVector<QVector<double>>& localP,
                                        int latencyYears, int exposureYears);

private:
    bool ReadValues();

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    NewDatasetList mList;

    int mDatesId = -1;
    bool mUseWeights = false;
    int mWeightsId = -1;
    double mExposureFrom = 0, mExposureTo = 0, mLatencyFrom = 0, mLatencyTo = 0;
    qint64 mExposureStep = 0, mLatencyStep = 0;
    int mRuns = 0;
    int mWeightSetId = -1;
    QString mStem;
};
