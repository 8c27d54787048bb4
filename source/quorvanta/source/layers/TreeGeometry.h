#pragma once
// The geometry of one object observation as the geography's spatial tree keeps it: the record is
// checked out only while its vertices are copied.

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QVector>

class HilbertTree;

class TreeGeometry
{
public:
    TreeGeometry(const HilbertTree* tree, int recordId);

    // The parts of the record's line; empty when the record holds no line.
    QList<QVector<QPointF>> ReadLineParts() const;
    // The rings of the record's polygon; empty when the record holds no polygon.
    QList<QPolygonF> ReadRings() const;

    const HilbertTree* GetTree() const { return mTree; }
    int GetRecordId() const { return mRecordId; }

private:
    const HilbertTree* mTree;
    int mRecordId;
};
