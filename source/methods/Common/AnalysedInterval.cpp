/*
 * Reads an interval's values at its middle time on construction, and its weight rows and skip
 * record in LoadWeights. rows() dereferences a pointer that stays null until LoadWeights has
 * returned true.
 */
#include "AnalysedInterval.h"

#include "AnalysisIntervals.h"

AnalysedInterval::AnalysedInterval(int datasetId, int geographyId, int objectCount, const Interval& interval)
    : mGeographyId(geographyId), mObjectCount(objectCount), mInterval(interval), mTime(AnalysisTime(interval)),
      mValues(datasetId, mTime, 0, false)
{
}

bool AnalysedInterval::HasValues() const { return mValues.validCount() > 0 && mValues.count() == mObjectCount; }

bool AnalysedInterval::LoadWeights(int weightSetId)
{
    const WeightsAtT handle = VELT_GetSpatialWeightsHandle(weightSetId, mTime, true);
    if (!handle.set)
        return false;
    mRows = std::make_unique<WeightRowsCache>(mGeographyId, handle, WeightRowsCache::DefaultByteBudget, missing());
    // Starts from the missing ids and is then extended, while missing() goes on marking only
    // objects without a value.
    mSkip = missing();
    mAnyNeighbours = mRows->MarkObjectsWithoutNeighbours(mSkip);
    return true;
}
