#pragma once
// The drawable line of one object's values in a time plot of older projects: a line whose colour
// and pen style are its own instead of coming from its layer's line-colour scheme. Such lines come
// into being only from their stored records and as copies; the time plot itself draws with items of
// its own.

#include "Rect2D.h"
#include "layers/MLine.h"

#include <QColor>
#include <QRect>

class MTimePlotLine : public MLine
{
public:
    static constexpr qint32 objectId = MakeObjectTag('t', 'p', 'l', 'n');
    static constexpr const char* kTagCondition = "objectType == MTimePlotLine::objectId";

    // The registry's creator: a line read from the record at the stream's position.
    static TreeObject* sCreate(QDataStream& stream, int version);

    MTimePlotLine(const QList<QVector<QPointF>>& parts, const TimeStamp& stamp, const QColor& color, int penStyle);

    // The same parts, stamp, colour and pen style; the attributes of a new line.
    TreeObject* Copy() const override;

    // The line's record, then its own colour and pen style; clears the dirty flag.
    bool SaveToStream(QDataStream& stream) override;
    // False when the stream ended early or failed; a record of another class is the internal error
    // named by the condition text.
    bool RestoreFromStream(QDataStream& stream, int version) override;
    bool Restore(QDataStream& stream, int version) override { return RestoreFromStream(stream, version); }

    // A selected line in a layer that draws the selection in its own colour is drawn solid in that
    // colour, any other in the line's own colour and pen style, never in a scheme's. The width is the
    // selection width for a selected line when the layer draws one, else the layer's line-width
    // scheme's value where it has one; otherwise it stays. Dirty exactly when the attributes changed.
    bool UpdateAttributes(const LayerLook& look, MAttributes* attributes, int realization, int objectId, qint64 time,
                          bool onlyIfShown) override;

    // Draws the line mapped from the world window into the device area and leaves the line as it was;
    // with an area that is not valid, draws the parts as they were last mapped.
    void PaintInRect(QPainter* painter, const Rect2D& world, const QRect& area);
    // Draws the parts as they were last mapped, leaving the painter's pen set.
    void PaintLines(QPainter* painter);

    QColor GetOwnColor() const { return mOwnColor; }
    int GetOwnPenStyle() const { return mOwnPenStyle; }

protected:
    MTimePlotLine() = default;

private:
    QColor mOwnColor;
    int mOwnPenStyle = 0;
};
