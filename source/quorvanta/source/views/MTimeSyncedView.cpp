/*
 * The list is stored before the time moves, so SetCurrentTime already sees the new ids.
 */
#include "MTimeSyncedView.h"

void MTimeSyncedView::SetTimeSyncWindows(const QList<int>& viewIds, qint64 time)
{
    mTimeSyncWindows = viewIds;
    if (!viewIds.isEmpty())
        SetCurrentTime(time);
}
