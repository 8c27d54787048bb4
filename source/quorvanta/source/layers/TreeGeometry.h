#pragma once
// The geometry of one object observation as the geography's spatial tree keeps it: the record is
// checked out only while its vertices are copied.

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QVector>

class HilbertTree;
class TreeObject;

class TreeGeometry
{
public:
    TreeGeometry(const HilbertTree* tree, int recordId);

    // The parts of the record's line; empty when the record holds no line.
    QList<QVector<QPointF>> ReadLineParts() const;
    // The rings of the record's polygon; empty when the record holds no polygon.
    QList<QPolygonF> ReadRings() const;

    // The same of an object read already; empty when it is not a line or not a polygon.
    static QList<QVector<QPointF>> LinePartsOf(const TreeObject* object);
    static QList<QPolygonF> RingsOf(const TreeObject* object);

    const HilbertTree* GetTree() const { return mTree; }
    int GetRecordId() const { return mRecordId; }

private:
    const HilbertTree* mTree;
    int mRecordId;
};
