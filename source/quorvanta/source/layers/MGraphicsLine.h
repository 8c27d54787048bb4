#pragma once
// A polyline item: the parts it was given, drawn segment by segment in one colour at a width in
// device pixels. The time and parallel-coordinate plots draw their lines with it.

#include "layers/MGraphicsBase.h"

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QPointF>
#include <QVector>

struct LayerLook;

class MGraphicsLine : public QGraphicsItem, public MGraphicsBase
{
public:
    MGraphicsLine(const timeRange& range, MLayer* layer, int objectId, const QRectF& bounds,
                  const QList<QVector<QPointF>>& polylines);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QGraphicsItem* AsGraphicsItem() override { return this; }

    // Colour, pen style, width and z value from the look for the object's selection state.
    bool ApplyLook(const LayerLook& look, const MAttributes* attributes) override;

    QColor GetColor() const { return mColor; }
    int GetLineStyle() const { return mLineStyle; }
    int GetLineWidth() const { return mLineWidth; }
    QList<QVector<QPointF>> GetPolylines() const;

protected:
    void PaintLines(QPainter* painter) const;
    QPainterPath LinePath() const;

    QColor mColor;
    // Qt pen style; 0 draws nothing, any other style draws solid.
    int mLineStyle = 1;
    int mLineWidth = 1;
    QList<QVector<QPointF>> mPolylines;
};
