#pragma once
// What an animated view offers to time synchronisation: its current time and the list of views
// it follows. Animating windows (tables and other time-stepped views) and animated canvas windows
// (maps, animated graphs) both have it; other views do not.

#include <QList>
#include <QtGlobal>

class MTimeSyncedView
{
public:
    virtual ~MTimeSyncedView() = default;

    virtual qint64 GetCurrentTime() const = 0;
    virtual void SetCurrentTime(qint64 time) = 0;

    // Replaces the list of synchronised view ids; a view with a list moves to the time.
    virtual void SetTimeSyncWindows(const QList<int>& viewIds, qint64 time);
    const QList<int>& GetTimeSyncWindows() const { return mTimeSyncWindows; }
    // A view that closed leaves the list.
    void RemoveTimeSyncWindow(int viewId) { mTimeSyncWindows.removeAll(viewId); }

private:
    QList<int> mTimeSyncWindows;
};
