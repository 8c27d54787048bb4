#pragma once
// The Vesta statistic: for one exposure and latency, in every evaluation interval that meets an
// object's exposure window, the weighted count of its neighbours whose windows are open at the
// interval's reference time, with local P values and a two-sided global P value from relabelled
// runs. Works in every time format; writes a statistic and a P-value dataset.

#include "ExposureWindows.h"
#include "NewDatasetList.h"

class VestaRun
{
public:
    static constexpr int ValueCount = 8;

    VestaRun(const QVector<MethodParameter>& values, MethodReport* report);

    bool Run();

    // global is the observed total divided by the number of runs. False when the user cancelled.
    static bool CalculateVestaStatistic(const ExposureNeighbours& neighbours, const QVector<Interval>& intervals,
                                        const QVector<Interval>& windows, int runs, double& global, double& globalP,
                                        QVector<QVector<double>>& local, QVector<QVector<double>>& localP);

    // The time unit of exposure and latency: a 365-day year for dates, an hour for times of day, 1
    // for plain numbers.
    static double TimeUnit(TimeFormat format);

private:
    bool ReadValues();
    QVector<qint64> ReadEvents(int objectCount, QSet<int>& missing) const;

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    NewDatasetList mList;

    int mEventsId = -1;
    bool mUseWeights = false;
    int mWeightsId = -1;
    double mExposure = 0.0;
    double mLatency = 0.0;
    int mRuns = 0;
    int mWeightSetId = -1;
    QString mStem;
};
