#pragma once
// The colour legend of a two-dimensional histogram, in the strip right of its cells: the colour
// classes stacked from the lowest at the bottom to the highest at the top, the values at the
// class bounds beside them where the labels have room, and the title of what the colours show
// written upwards along the strip's right edge.

#include "schemes/AttributeClass.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>

class QPaintDevice;
class QPainter;
class QRectF;

class CellColourLegend
{
public:
    struct Label
    {
        QString text;
        QPointF origin;
        QRect box;
    };

    CellColourLegend(const QList<AttributeClass>& classes, const QString& title, const QFont& labelFont,
                     const QFont& titleFont);

    // The strip's width on the device; a narrow margin while there are no classes.
    int Width(QPaintDevice* device) const;
    // Where the classes are drawn in a strip of that rectangle.
    QRect Bar(QPaintDevice* device, const QRectF& rect) const;
    // The bound values written beside the bar, measured on the device.
    QVector<Label> Labels(QPaintDevice* device, const QRectF& rect) const;
    void Draw(QPainter* painter, const QRectF& rect) const;

private:
    static constexpr int kBarWidth = 12;
    static constexpr int kTickLength = 3;
    static constexpr int kPlaces = 5;

    QList<AttributeClass> mClasses;
    QString mTitle;
    QFont mLabelFont;
    QFont mTitleFont;
};
