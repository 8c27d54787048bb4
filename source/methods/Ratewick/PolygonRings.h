#pragma once
// The contiguity rings of a polygon geography's objects at one time, grown one order at a time
// from the first-order (queen) neighbours of every object, read once: ring r of an object holds
// the objects whose shortest path of shared borders or corners to it has r steps.

#include <QVector>

class PolygonRings
{
public:
    // The first-order neighbours of every object of the geography at the time.
    PolygonRings(int geographyId, qint64 time, int objectCount);
    // From given first-order neighbours (for tests and other callers that know them).
    explicit PolygonRings(QVector<QVector<int>> firstOrder);

    // The walk outward from one object; each call of NextRing gives the next order's ring, empty
    // once every reachable object has been given.
    class Walk
    {
    public:
        Walk(const PolygonRings& rings, int object);
        const QVector<int>& NextRing();

    private:
        const PolygonRings& mRings;
        QVector<int> mRing;
        // The objects met so far, as a stamp per object, for walks that reuse the vector.
        QVector<char> mSeen;
    };

    int Count() const { return mFirstOrder.size(); }
    const QVector<int>& Neighbours(int object) const { return mFirstOrder[object]; }

private:
    QVector<QVector<int>> mFirstOrder;
};
