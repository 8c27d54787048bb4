#pragma once
// The rate-disparity method: for every interval of a time range and every object of a geography,
// the rate difference and/or rate ratio of a target rate against a reference rate, their z
// statistics and p values, significance after a correction for multiple tests, and maps of the
// significance labels.

#include "DisparityStatistic.h"
#include "MultipleTesting.h"
#include "NewDatasetList.h"
#include "PluginAPI.h"
#include "RateDisparity.h"

#include <QVector>

class ZodederozRun
{
public:
    static constexpr int MethodId = 600;
    static constexpr int ValueCount = 14;

    ZodederozRun(const QVector<MethodParameter>& values, MethodReport* report);

    bool Run();

private:
    // The four input values of every object at one time.
    struct InputSlice
    {
        QVector<double> values;
        QSet<int> missing;

        InputSlice(int datasetId, qint64 time);
        bool Has(int object) const;
    };

    bool ReadInputs();
    void CreateOutputs();
    QVector<Interval> AnalysisIntervals() const;
    // False when the user cancelled.
    bool AnalyseInterval(const Interval& interval, int index, int count);
    void LogUndefined(const DisparityStatistic& statistic, const char* outputs, const QString& intervalText) const;
    void StoreMatches(const Interval& interval) const;
    qint64 DisplayTime(const QVector<Interval>& intervals) const;
    void ShowMaps(qint64 time) const;

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    NewDatasetList mList;

    int mReferenceRateId = -1;
    int mReferencePopulationId = -1;
    int mTargetRateId = -1;
    int mTargetPopulationId = -1;
    bool mDifferenceAsked = false;
    bool mRatioAsked = false;
    qint64 mStartTime = 0;
    qint64 mEndTime = 0;
    int mMultiplier = 1;
    bool mTwoTailed = true;
    double mDifferenceThreshold = 0.0;
    double mRatioThreshold = 0.0;
    double mAlpha = 0.05;
    MultipleTesting::Correction mCorrection = MultipleTesting::None;
    QString mFolderName;

    int mGeographyId = -1;
    GeoProps mGeography;
    int mObjectCount = 0;
    DisparityStatistic mDifference { "RD", 0.0 };
    DisparityStatistic mRatio { "RR", 1.0 };
    int mMatchesId = -1;
};
