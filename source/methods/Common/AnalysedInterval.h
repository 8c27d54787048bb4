#pragma once
// What every analysed interval of a local statistic over a time range prepares: the values at the
// interval's analysis time, then the weight rows of that time and the ids that take part (those
// with a value and at least one neighbour).

#include "WeightRowsCache.h"

#include <memory>

class AnalysedInterval
{
public:
    AnalysedInterval(int datasetId, int geographyId, int objectCount, const Interval& interval);

    // Some value is present (and the values are one per object).
    bool HasValues() const;
    // Reads the rows; false when the weight set has no weights at the time (the set is gone or
    // their computation was cancelled).
    bool LoadWeights(int weightSetId);
    // False when no object has a neighbour; valid after LoadWeights.
    bool AnyNeighbours() const { return mAnyNeighbours; }

    const Interval& interval() const { return mInterval; }
    qint64 time() const { return mTime; }
    int objectCount() const { return mObjectCount; }
    const VELT_ConstDataContainer& values() const { return mValues; }
    const VELT_MissingData& missing() const { return mValues.getMissingData(); }
    const WeightRowsCache& rows() const { return *mRows; }
    // The missing ids and those without neighbours.
    const VELT_MissingData& skip() const { return mSkip; }

private:
    int mGeographyId;
    int mObjectCount;
    Interval mInterval;
    qint64 mTime;
    VELT_ConstDataContainer mValues;
    std::unique_ptr<WeightRowsCache> mRows;
    VELT_MissingData mSkip;
    bool mAnyNeighbours = false;
};
