#pragma once
// A point tree of a geography's locations at one time, deleted with the handle, and the
// nearest-first walk from one location over it.

#include "PluginAPI.h"

#include <QPointF>
#include <QSet>

class PointTreeHandle
{
public:
    PointTreeHandle(int geographyId, qint64 time);
    ~PointTreeHandle();
    PointTreeHandle(const PointTreeHandle&) = delete;
    PointTreeHandle& operator=(const PointTreeHandle&) = delete;

    // False when the tree could not be built (or the user cancelled while it was).
    bool IsValid() const { return mHandle >= 0; }
    int Handle() const { return mHandle; }

private:
    int mHandle = -1;
};

// The tree's points nearest first from a location, the location's own object left out; the walk's
// state is given back when the walk goes out of scope. Several walks may run on several threads.
class NearestWalk
{
public:
    NearestWalk(int treeHandle, const QPointF& from, int excludedId);
    ~NearestWalk();
    NearestWalk(const NearestWalk&) = delete;
    NearestWalk& operator=(const NearestWalk&) = delete;

    // The next point; false when there is none.
    bool Next(ptTreeQueryResult& hit);

private:
    int mHandle;
    QPointF mFrom;
    QSet<int> mExcluded;
    void* mState = nullptr;
    bool mStarted = false;
    bool mDone = false;
};
