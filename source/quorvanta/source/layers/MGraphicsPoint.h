#pragma once
// The item of one point object: a marker of a fixed size in device pixels at the object's
// location, whatever the zoom, in one of the 22 point symbols. Map points, scatter plots and box
// plots draw their points with it.

#include "MGraphicsBase.h"

#include <QColor>
#include <QGraphicsItem>
#include <QPointF>

struct LayerLook;

class MGraphicsPoint : public QGraphicsItem, public MGraphicsBase
{
public:
    MGraphicsPoint(const timeRange& range, MLayer* layer, int objectId, double x, double y);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // The bounds around the item's position, in scene units.
    QRectF GetSceneBoundingRect() const override;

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
    // A symbol number outside 0 to 21 is an internal fault; it draws nothing and is reported once.
    static void ReportInvalidSymbol(int symbol);

    QColor mFillColor;
    QColor mOutlineColor;
    int mSymbol = 0;
    quint16 mSize = 6;
    // The position in the scene, fixed at construction.
    QPointF mPosition;
};
