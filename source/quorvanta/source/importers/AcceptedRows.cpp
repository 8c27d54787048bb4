/*
 * Fills parallel columns that share one row index; a column not kept stays empty.
 */
#include "importers/AcceptedRows.h"

AcceptedRows::AcceptedRows(bool points, bool stamps, bool ids, const TimeStamp& sharedStamp)
    : mKeepsPoints(points), mKeepsStamps(stamps), mKeepsIds(ids), mSharedStamp(sharedStamp)
{
}

void AcceptedRows::Append(const QPointF& point, const TimeStamp& stamp, const MDatum& id)
{
    if (mKeepsPoints)
        mPoints.append(point);
    if (mKeepsStamps)
        mStamps.append(stamp);
    if (mKeepsIds)
        mIds.append(id);
    ++mCount;
}

void AcceptedRows::SetObject(int row, int object)
{
    // Created at the first call for the rows counted so far, so all rows must be appended before
    // it.
    if (mObjects.isEmpty())
        mObjects.fill(-1, mCount);
    mObjects[row] = object;
}

void AcceptedRows::DropPoints() { QVector<QPointF>().swap(mPoints); }
