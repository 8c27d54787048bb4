#pragma once
// The polygon item of a geography on the map canvas: made without geometry, it reads its object's
// rings from the geography's spatial tree on the layer's worker thread and keeps only the vertices
// that fall on a new pixel of the view. A polygon smaller than a pixel shows as a one-pixel dash.

#include "layers/MGraphicsPolygon.h"
#include "layers/TreeGeometry.h"

#include <QTransform>

class HilbertTree;

class MMapPolygon : public MGraphicsPolygon
{
public:
    MMapPolygon(MLayer* layer, const QRectF& bounds, int objectId, const timeRange& range, int recordId,
                const HilbertTree* tree);

    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void Recalculate(const QTransform& transform) override;
    void RecalculateGeometry(const QTransform& transform) override;
    void RecalculateGeometryFrom(const TreeObject* object, const QTransform& transform) override;
    bool ReadsTreeFor(const QTransform& transform) const override;
    void ApplyTransform(const QTransform& transform) override;
    void ReleaseGeometry() override;
    bool RebuildsForView() const override { return true; }
    const TreeGeometry* GetTreeGeometry() const override { return &mGeometry; }

    int GetRecordId() const { return mGeometry.GetRecordId(); }
    QTransform GetTransform() const;
    bool IsCollapsed() const;

    // Rings more than this many times coarser than the view are not drawn while the polygon waits
    // for its recalculation.
    static constexpr double kMaxZoomOfQueuedRings = 5.0;

private:
    // Thinned rings of more than two points, each closed.
    static QList<QPolygonF> ThinRings(const QList<QPolygonF>& rings, const QTransform& transform);
    void PaintCollapsedDash(QPainter* painter) const;
    // Keeps the rings thinned for the transform.
    void KeepThinned(const QList<QPolygonF>& rings, const QTransform& transform);

    QTransform mTransform;
    TreeGeometry mGeometry;
    bool mCollapsed = false;
    // The shape for picking is the bounds (a collapsed polygon), else the rings' path, made when
    // asked: a map thins many more polygons than it picks.
    bool mShapeIsBounds = false;
};
