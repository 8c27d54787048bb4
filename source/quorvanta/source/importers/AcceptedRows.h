#pragma once
// The rows a table import accepted, kept field by field and only as far as the import uses them:
// the point when rows make points, the stamp when rows carry their own, the id when rows are
// matched by id, and the object each row goes to once the geometry is known. A million rows of a
// static import then take their point and object, not a record of every field.

#include "MDatum.h"
#include "TimeStamp.h"

#include <QPointF>
#include <QVector>

class AcceptedRows
{
public:
    // Keeps nothing but the count.
    AcceptedRows() = default;
    // Rows without their own stamp all carry the shared one.
    AcceptedRows(bool points, bool stamps, bool ids, const TimeStamp& sharedStamp);

    // A row; the arguments that the import does not keep are ignored.
    void Append(const QPointF& point, const TimeStamp& stamp, const MDatum& id);

    int Size() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    QPointF Point(int row) const { return mPoints[row]; }
    const TimeStamp& Stamp(int row) const { return mStamps.isEmpty() ? mSharedStamp : mStamps[row]; }
    const MDatum& Id(int row) const { return mIds[row]; }
    // -1 for every row until SetObject says otherwise.
    int Object(int row) const { return mObjects.isEmpty() ? -1 : mObjects[row]; }
    void SetObject(int row, int object);
    // The points are of no more use once the geometry holds them.
    void DropPoints();

private:
    bool mKeepsPoints = false;
    bool mKeepsStamps = false;
    bool mKeepsIds = false;
    TimeStamp mSharedStamp;
    int mCount = 0;
    QVector<QPointF> mPoints;
    QVector<TimeStamp> mStamps;
    QVector<MDatum> mIds;
    QVector<int> mObjects;
};
