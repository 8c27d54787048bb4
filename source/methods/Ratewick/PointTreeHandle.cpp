/*
 * Ties host point trees and their search states to C++ lifetimes. A NearestWalk keeps only the
 * tree's number, so the PointTreeHandle has to outlive it.
 */
#include "PointTreeHandle.h"

PointTreeHandle::PointTreeHandle(int geographyId, qint64 time)
    : mHandle(VELT_CreatePointTreeFromGeography(geographyId, time, PT_RotationMatrix()))
{
}

PointTreeHandle::~PointTreeHandle()
{
    if (mHandle >= 0)
        VELT_DeletePointTree(mHandle);
}

NearestWalk::NearestWalk(int treeHandle, const QPointF& from, int excludedId)
    : mHandle(treeHandle), mFrom(from), mExcluded({ excludedId })
{
}

NearestWalk::~NearestWalk()
{
    if (mState)
        VELT_DoneWithPointTreeNearestNeighbors(mHandle, mState);
}

bool NearestWalk::Next(ptTreeQueryResult& hit)
{
    if (mDone)
        return false;
    // The first query starts from the location and sets up mState, which later queries continue;
    // once one fails, mDone stops further calls.
    const bool found = mStarted ? VELT_GetPointTreeNextNearestNeighbor(mHandle, mExcluded, hit, mState)
                                : VELT_GetPointTreeFirstNearestNeighbor(mHandle, mFrom, mExcluded, hit, mState);
    mStarted = true;
    mDone = !found;
    return found;
}
