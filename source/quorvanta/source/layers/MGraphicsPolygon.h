#pragma once
// A polygon item: rings in scene coordinates, filled with a colour and brush pattern that keeps
// its size on screen, and outlined segment by segment at a width in device pixels. The box plot
// draws its boxes with it.

#include "layers/MGraphicsBase.h"

#include <QBrush>
#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

struct LayerLook;

class MGraphicsPolygon : public QGraphicsItem, public MGraphicsBase
{
public:
    MGraphicsPolygon(const timeRange& range, MLayer* layer, int objectId, const QRectF& bounds,
                     const QList<QPolygonF>& rings);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QGraphicsItem* AsGraphicsItem() override { return this; }

    // Fill, outline, width and z value from the look for the object's selection and neighbour states.
    bool ApplyLook(const LayerLook& look, const MAttributes* attributes) override;

    QColor GetFillColor() const { return mFillColor; }
    int GetFillStyle() const { return mFillStyle; }
    QColor GetOutlineColor() const { return mOutlineColor; }
    int GetOutlineStyle() const { return mOutlineStyle; }
    int GetLineWidth() const { return mLineWidth; }
    QList<QPolygonF> GetRings() const;

protected:
    // Every ring a closed subpath.
    static QPainterPath RingPath(const QList<QPolygonF>& rings);
    // The rings as one polygon that fills as their path does under the odd-even rule: every ring
    // after the first is followed by the first ring's start, so that each way to a ring and back
    // runs along one line twice and cancels out. One ring is the polygon itself, shared.
    static QPolygonF FillPolygon(const QList<QPolygonF>& rings);
    void PaintPolygon(QPainter* painter) const;

    QColor mFillColor;
    // The solid brush of mFillColor, made once for every paint.
    QBrush mFillBrush;
    QColor mOutlineColor;
    // Qt brush style; 0 fills nothing.
    int mFillStyle = 1;
    // Qt pen style; 0 draws no outline, any other style draws it solid.
    int mOutlineStyle = 1;
    int mLineWidth = 1;
    QString mLabel;
    QList<QPolygonF> mRings;
    // The rings for filling, made once with them: the painter fills a polygon without converting
    // a path every time the item is painted.
    QPolygonF mFill;
    QPainterPath mPath;
};
