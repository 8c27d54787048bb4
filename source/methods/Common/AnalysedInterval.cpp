#include "AnalysedInterval.h"

#include "AnalysisIntervals.h"

AnalysedInterval::AnalysedInterval(int datasetId, int geographyId, int objectCount, const Interval& interval)
    : mGeographyId(geographyId), mObjectCount(objectCount), mInterval(interval), mTime(AnalysisTime(interval)),
      mValues(datasetId, mTime, 0, false)
{
}

bool AnalysedInterval::HasValues() const
{
    return mValues.validCount() > 0 && mValues.count() == mObjectCount;
}

bool AnalysedInterval::LoadWeights(int weightSetId, int index, int count)
{
    VELT_Progress::SetProgressBarSubSection(100 * index / count, (100 * index + 50) / count);
    const WeightsAtT handle = VELT_GetSpatialWeightsHandle(weightSetId, mTime, true);
    if (!handle.set)
        return false;
    mRows = std::make_unique<WeightRowsCache>(mGeographyId, handle, WeightRowsCache::DefaultByteBudget, missing());
    mSkip = missing();
    mAnyNeighbours = mRows->MarkObjectsWithoutNeighbours(mSkip);
    return true;
}
