/*
 * Stores, restores, styles and paints a line that carries its own colour and pen style. The stored
 * form is the frame and the KRLine record with the two own fields at the end. UpdateAttributes
 * settles the look that results from the selection, the layer and the own fields, and painting
 * draws the pixel parts of the last mapping.
 */
#include "layers/MTimePlotLine.h"

#include "MAttributes.h"
#include "layers/LayerLook.h"
#include "layers/WorldToPixelMapping.h"

#include <QMutexLocker>
#include <QPainter>

#include <memory>

TreeObject* MTimePlotLine::sCreate(QDataStream& stream, int version)
{
    // Held by a unique_ptr so that an exception during reading frees the line; after release() the
    // caller owns it.
    std::unique_ptr<MTimePlotLine> line(new MTimePlotLine());
    line->RestoreFromStream(stream, version);
    return line.release();
}

MTimePlotLine::MTimePlotLine(const QList<QVector<QPointF>>& parts, const TimeStamp& stamp, const QColor& color,
                             int penStyle)
    : MLine(parts, stamp), mOwnColor(color), mOwnPenStyle(penStyle)
{
}

TreeObject* MTimePlotLine::Copy() const
{
    return new MTimePlotLine(GetVertices(), GetTimeStamp(), mOwnColor, mOwnPenStyle);
}

bool MTimePlotLine::SaveToStream(QDataStream& stream)
{
    {
        QMutexLocker locker(&Lock());
        WriteFrame(stream, objectId);
        KRLine::SaveToStream(stream);
        SaveExtraFields(stream);
        // RestoreFromStream reads these two last and in this order, so both methods have to change
        // together.
        stream << mOwnColor << qint32(mOwnPenStyle);
    }
    SetDirty(false);
    return true;
}

bool MTimePlotLine::RestoreFromStream(QDataStream& stream, int version)
{
    if (!ReadTag(stream, objectId, kTagCondition))
        return false;
    ReadFrameFields(stream);
    if (stream.status() != QDataStream::Ok || !KRLine::RestoreFromStream(stream, version))
        return false;
    RestoreExtraFields(stream);
    // Read into locals first, so that a record cut short here leaves the line's own colour and
    // style as they were.
    QColor color;
    qint32 penStyle = 0;
    stream >> color >> penStyle;
    if (stream.status() != QDataStream::Ok)
        return false;
    mOwnColor = color;
    mOwnPenStyle = penStyle;
    return true;
}

bool MTimePlotLine::UpdateAttributes(const LayerLook& look, MAttributes* attributes, int, int objectId, qint64,
                                     bool onlyIfShown)
{
    QMutexLocker locker(&Lock());
    const MObjectAttributes before = mAttributes;
    // Without attributes, or with a list too short, the defaults make the line count as shown and
    // not selected.
    const QList<bool> states = attributes ? attributes->GetObjectAttributes(unsigned(objectId)) : QList<bool>();
    const bool included = states.value(0, true);
    const bool selected = states.value(1, false);
    if (onlyIfShown && !included)
        return true;
    if (selected && look.mUseSelectedOutlineColor) {
        mAttributes.mLineColor = look.mSelectedOutlineColor;
        mAttributes.mLineStyle = Qt::SolidLine;
    } else {
        mAttributes.mLineColor = mOwnColor;
        mAttributes.mLineStyle = mOwnPenStyle;
    }
    // Width is settled apart from colour, so a selected line may take the selection width while
    // keeping its own colour, or the reverse.
    int width = 0;
    if (selected && look.mUseSelectedLineWidth)
        mAttributes.mLineWidth = look.mSelectedLineWidth;
    else if (look.LineWidthOf(objectId, &width))
        mAttributes.mLineWidth = width;
    UpdateRect();
    if (mAttributes != before)
        SetDirty(true);
    return true;
}

void MTimePlotLine::PaintInRect(QPainter* painter, const Rect2D& world, const QRect& area)
{
    if (!area.isValid()) {
        PaintLines(painter);
        return;
    }
    // Mapping to another area overwrites the pixel parts and the rectangle and may touch the dirty
    // flag. All three are saved here and put back after painting; the rectangle is restored after
    // the parts, and the flag last.
    const QList<QPolygonF> parts = GetPixelParts();
    const QRectF rect = GetRect();
    const bool dirty = IsDirty();
    TransformToView(WorldToPixelMapping(world, QRectF(area.left(), area.top(), area.width(), area.height())));
    PaintLines(painter);
    SetPixelParts(parts);
    ReplaceRect(rect);
    SetDirty(dirty);
}

void MTimePlotLine::PaintLines(QPainter* painter)
{
    painter->setPen(LinePen());
    for (const QPolygonF& part : GetPixelParts())
        painter->drawPolyline(part);
}
