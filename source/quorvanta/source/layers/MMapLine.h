#pragma once
// The line item of a geography on the map canvas: made without geometry, it reads its object's
// parts from the geography's spatial tree on the layer's worker thread and keeps only the vertices
// that fall on a new pixel of the view.

#include "layers/MGraphicsLine.h"
#include "layers/TreeGeometry.h"

#include <QTransform>

class HilbertTree;

class MMapLine : public MGraphicsLine
{
public:
    MMapLine(MLayer* layer, const QRectF& bounds, int objectId, const timeRange& range, int recordId,
             const HilbertTree* tree);

    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void Recalculate(const QTransform& transform) override;
    void RecalculateGeometry(const QTransform& transform) override;
    void RecalculateGeometryFrom(const TreeObject* object, const QTransform& transform) override;
    bool ReadsTreeFor(const QTransform&) const override { return true; }
    void ApplyTransform(const QTransform& transform) override;
    void ReleaseGeometry() override;
    bool RebuildsForView() const override { return true; }
    const TreeGeometry* GetTreeGeometry() const override { return &mGeometry; }

    int GetRecordId() const { return mGeometry.GetRecordId(); }
    QTransform GetTransform() const;

private:
    // Keeps the parts thinned for the transform.
    void KeepThinned(const QList<QVector<QPointF>>& parts, const QTransform& transform);

    QTransform mTransform;
    TreeGeometry mGeometry;
};
