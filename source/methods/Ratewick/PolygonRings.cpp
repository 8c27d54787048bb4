/*
 * A breadth-first search over neighbour lists: the constructors fill the lists once, and each Walk
 * keeps its own ring and marks but only refers to the PolygonRings, which must outlive it.
 */
#include "PolygonRings.h"

#include "PluginAPI.h"

#include <algorithm>

PolygonRings::PolygonRings(int geographyId, qint64 time, int objectCount) : mFirstOrder(objectCount)
{
    for (int i = 0; i < objectCount; ++i) {
        QVector<QVector<unsigned>> rings;
        if (!VELT_GetPolygonNeighborRings(geographyId, unsigned(i), time, 1, true, rings) || rings.isEmpty())
            continue;
        for (unsigned id : rings.first())
            if (id < unsigned(objectCount) && int(id) != i)
                mFirstOrder[i].append(int(id));
    }
}

PolygonRings::PolygonRings(QVector<QVector<int>> firstOrder) : mFirstOrder(std::move(firstOrder)) {}

PolygonRings::Walk::Walk(const PolygonRings& rings, int object) : mRings(rings), mSeen(rings.Count(), 0)
{
    mRing = { object };
    mSeen[object] = 1;
}

const QVector<int>& PolygonRings::Walk::NextRing()
{
    QVector<int> next;
    for (int object : mRing)
        for (int neighbour : mRings.Neighbours(object))
            if (neighbour >= 0 && neighbour < mSeen.size() && !mSeen[neighbour]) {
                // Marked when found, not when expanded: a neighbour shared by two objects of the
                // ring would otherwise be listed twice.
                mSeen[neighbour] = 1;
                next.append(neighbour);
            }
    // Ascending, as the data library lists a ring.
    std::sort(next.begin(), next.end());
    mRing = std::move(next);
    // The reference is to the walk's own ring, which the next call overwrites.
    return mRing;
}
