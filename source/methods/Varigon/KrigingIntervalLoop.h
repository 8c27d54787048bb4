#pragma once
// What a univariate kriging run prepares before its first interval (time intervals, object
// locations, discretizations, containment and the search geometry) and what it sets up at the
// start of each interval: the interval's data, model, missing marks and neighbour sources in
// kSettings and the search settings that the workers of the interval carry.

#include "varigon/KrigingArguments.h"
#include "KrigingDiscretization.h"
#include "KrigingSettings.h"
#include "ObjectLocations.h"
#include "SearchSettings.h"
#include "WeightRowsCache.h"

#include <QVector>

#include <memory>

class KrigingIntervalLoop
{
public:
    enum class Outcome { Ready, NoIntervals, Cancelled, Refused };

    // The model must outlive the loop.
    KrigingIntervalLoop(const KrigingArguments& arguments, const VariogramModelProps& model);
    ~KrigingIntervalLoop();
    KrigingIntervalLoop(const KrigingIntervalLoop&) = delete;
    KrigingIntervalLoop& operator=(const KrigingIntervalLoop&) = delete;

    // Needs the progress service open. Refused carries the reason in Failure(); internal
    // conditions throw std::logic_error with their text.
    Outcome Prepare();
    // Cancelled when the user stopped or the interval's neighbour sources could not be had.
    Outcome BeginInterval(int index);

    const QVector<Interval>& Intervals() const { return mIntervals; }
    const KrigingSettings& Settings() const { return kSettings; }
    const SearchSettings& Search() const { return mSearch; }
    const QString& Failure() const { return mFailure; }
    // The time at which an interval's data, locations and model are read.
    static qint64 EvaluationTime(const Interval& interval);

private:
    bool Step(const char* text);
    Outcome Discretize(bool destination);
    void PrepareRasterSearch();
    bool BuildNeighbourSources(qint64 t);
    void AddCheckers(qint64 t);

    KrigingArguments mArguments;
    const VariogramModelProps& mModel;
    KrigingSettings kSettings;
    SearchSettings mSearch;
    QString mFailure;

    GeoProps mSource;
    GeoProps mDestination;
    QVector<Interval> mSrcObjectTimes;
    QVector<Interval> mDestObjectTimes;
    QVector<Interval> mIntervals;
    LocationMap mSrcCentroids;
    LocationMap mDestCentroids;
    DiscretizationMap mSrcDiscretization;
    DiscretizationMap mDestDiscretization;
    BoundsMap mSrcBounds;
    BoundsMap mDestBounds;
    AreaRecordMap mAreas;
    PT_RotationMatrix mRotation;
    bool mSqueezed = false;

    // The source-geometry interval of the last rebuild of the tree or the weights handle.
    bool mHaveSourceInterval = false;
    TimeStamp mSourceInterval;
    int mPointTree = -1;
    WeightsAtT mWeights;
    std::unique_ptr<WeightRowsCache> mWeightRows;

    // The raster search: radii, template radius and the template of a raster kriged onto itself.
    double mRasterMajor = 0.0;
    double mRasterMinor = 0.0;
    bool mDestinationIsSourceRaster = false;
    QVector<PixelOffset> mTemplate;
};
