/*
 * Copies line or polygon vertices out of the spatial tree: the Read methods borrow the record
 * through a loader, and the static methods pick the type by a cast.
 */
#include "layers/TreeGeometry.h"

#include "HilbertTreeRecordLoader.h"
#include "KRLine.h"
#include "KRPolygon.h"

TreeGeometry::TreeGeometry(const HilbertTree* tree, int recordId) : mTree(tree), mRecordId(recordId) {}

QList<QVector<QPointF>> TreeGeometry::ReadLineParts() const
{
    if (!mTree)
        return {};
    // The result is built before the loader is destroyed, so the record is still held while it is
    // read.
    HilbertTreeRecordLoader loan(mTree, mRecordId);
    return LinePartsOf(loan.GetTreeObject());
}

QList<QVector<QPointF>> TreeGeometry::LinePartsOf(const TreeObject* object)
{
    const auto* line = dynamic_cast<const KRLine*>(object);
    // A null object fails the cast too and gives an empty list.
    return line ? line->GetVertices() : QList<QVector<QPointF>>();
}

QList<QPolygonF> TreeGeometry::RingsOf(const TreeObject* object)
{
    const auto* polygon = dynamic_cast<const KRPolygon*>(object);
    return polygon ? polygon->GetVertices() : QList<QPolygonF>();
}

QList<QPolygonF> TreeGeometry::ReadRings() const
{
    if (!mTree)
        return {};
    HilbertTreeRecordLoader loan(mTree, mRecordId);
    return RingsOf(loan.GetTreeObject());
}
