#pragma once
// The base of the one item that paints a graph layer's objects: it paints into an image of the
// exposed device pixels, with a square, bar or prepainted symbol per object written straight into
// the image, as a million QPainter calls would take too long; and it reads the selection's bytes
// directly.

#include "Rect2D.h"

#include <QGraphicsItem>
#include <QImage>

class MAttributes;

class GraphLayerItem : public QGraphicsItem
{
public:
    // The layer's data bounds changed.
    virtual void BoundsChanged() = 0;
    // The layer's points or their look changed: the picture of the unselected objects is drawn anew.
    void Invalidate() { ++mVersion; }

protected:
    // Paints the exposed part: the objects all drawn unselected, kept from the last paint for the
    // same stamp, view and area, with the selected objects drawn over them. A change of the
    // selection so repaints only the selected objects.
    void PaintLayers(QPainter* painter, const QStyleOptionGraphicsItem* option, const void* stamp, int margin);
    virtual void DrawUnselected(QImage& image, const QRect& area, const QTransform& toDevice) const = 0;
    virtual void DrawSelected(QImage& image, const QRect& area, const QTransform& toDevice) const = 0;

    // The exposed part of the device, widened by margin pixels, and a transparent image of its
    // size; false when nothing is exposed.
    static bool BeginImage(QPainter* painter, const QStyleOptionGraphicsItem* option, const QRectF& bounds, int margin,
                           QRect& area, QImage& image);
    // Bounds round the data for marks a few pixels wide, however far the view zooms out: ten
    // times the data's size on every side; empty without data.
    static QRectF BoundsAround(const Rect2D& data);
    // Draws the image at its area, in device pixels.
    static void EndImage(QPainter* painter, const QRect& area, const QImage& image);
    // The rectangle from (left, top) to (right, bottom) inclusive: a one-pixel outline round the
    // fill, cut to the image.
    static void DrawBox(QImage& image, int left, int top, int right, int bottom, QRgb fill, QRgb outline);

private:
    QImage mUnselected;
    QRect mArea;
    QTransform mTransform;
    const void* mStamp = nullptr;
    quint64 mVersion = 0;
    quint64 mDrawnVersion = ~quint64(0);
};

// Whether an object is selected, read straight from the selection's bytes where it has them.
class SelectionBytes
{
public:
    explicit SelectionBytes(MAttributes* attributes);
    // Inline: the graphs ask it for each of a million objects per repaint and per statistics pass.
    bool IsSelected(int object) const
    {
        if (mBytes)
            return unsigned(object) < mCount && mBytes[object] != 0;
        return IsSelectedBit(object);
    }

private:
    bool IsSelectedBit(int object) const;

    MAttributes* mAttributes;
    const uchar* mBytes = nullptr;
    unsigned mCount = 0;
};
