#pragma once
// The item of one point object: a marker of a fixed size in device pixels at the object's
// location, whatever the zoom, in one of the 22 point symbols. Map points, scatter plots and box
// plots draw their points with it. The item scales with the view like every other item (so that
// the scene's index holds it); it draws its marker in device pixels around the device point of its
// position, and bounds it for the generous pixel span of its scene (MarkerSpan).

#include "layers/MGraphicsBase.h"
#include "layers/TreeGeometry.h"

#include <QColor>
#include <QGraphicsItem>
#include <QPointF>
#include <QSizeF>

struct LayerLook;

class HilbertTree;
class QGraphicsView;

class MGraphicsPoint : public QGraphicsItem, public MGraphicsBase
{
public:
    MGraphicsPoint(const timeRange& range, MLayer* layer, int objectId, double x, double y);
    // A point of a geography, found again through its record of the geography's spatial tree.
    MGraphicsPoint(const timeRange& range, MLayer* layer, int objectId, double x, double y, const HilbertTree* tree,
                   int recordId);

    // The marker's bounds scaled by the pixel span, in scene units around the position.
    QRectF boundingRect() const override;
    // The marker's bounds at the scale of the scene's view (at the pixel span without one).
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QGraphicsItem* AsGraphicsItem() override { return this; }
    bool PaintsMarker() const override { return true; }
    void PaintMarkerAt(QPainter* painter, const QPointF& device) override;
    // The bounds in device pixels around the item's position, in scene units.
    QRectF GetSceneBoundingRect() const override;
    // The drawn marker's bounds in device pixels, around the origin.
    QRectF GetPixelBounds() const;
    // The device pixels around the origin that the bounding rectangle reserves: the marker at its
    // size selected and at its size not selected, so that a change of selection keeps them.
    QRectF GetReservedBounds() const;
    // Scene units of one device pixel that the bounding rectangle allows for.
    void SetPixelSpan(const QSizeF& span);

    // The point's record in a spatial tree; null for a point that has none.
    const TreeGeometry* GetTreeGeometry() const override { return mGeometry.GetTree() ? &mGeometry : nullptr; }

    // Colours, size, symbol, z value and bounds from the look for the object's states.
    bool ApplyLook(const LayerLook& look, const MAttributes* attributes) override;

    // A marker printed at the printer's resolution keeps its size on paper: size times the ratio of
    // the printer's resolution to the screen's, truncated.
    static int PrintedSize(int size, int printerResolution, int screenResolution);

    QColor GetFillColor() const { return mFillColor; }
    QColor GetOutlineColor() const { return mOutlineColor; }
    int GetSymbol() const { return mSymbol; }
    int GetSize() const { return mSize; }

private:
    int SizeFor(const QPainter* painter) const;
    // The view that shows the point: its layer's canvas, else the first view of its scene.
    const QGraphicsView* ShowingView() const;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // A symbol number outside 0 to 21 is an internal fault; it draws nothing and is reported once.
    static void ReportInvalidSymbol(int symbol);
    // The square of a marker of that size: side size + 1, its corner at -((size + 1) div 2).
    static QRectF PixelSquare(int size);

    QColor mFillColor;
    QColor mOutlineColor;
    int mSymbol = 0;
    quint16 mSize = 6;
    // The position in the scene, fixed at construction.
    QPointF mPosition;
    QRectF mMarkerBounds;
    QSizeF mPixelSpan { 1, 1 };
    TreeGeometry mGeometry { nullptr, -1 };
};
