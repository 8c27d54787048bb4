#include "TreeGeometry.h"

#include "HilbertTreeRecordLoader.h"
#include "KRLine.h"
#include "KRPolygon.h"

TreeGeometry::TreeGeometry(const HilbertTree* tree, int recordId) : mTree(tree), mRecordId(recordId) {}

QList<QVector<QPointF>> TreeGeometry::ReadLineParts() const
{
    if (!mTree)
        return {};
    HilbertTreeRecordLoader loan(mTree, mRecordId);
    const auto* line = dynamic_cast<const KRLine*>(loan.GetTreeObject());
    return line ? line->GetVertices() : QList<QVector<QPointF>>();
}

QList<QPolygonF> TreeGeometry::ReadRings() const
{
    if (!mTree)
        return {};
    HilbertTreeRecordLoader loan(mTree, mRecordId);
    const auto* polygon = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
    return polygon ? polygon->GetVertices() : QList<QPolygonF>();
}
