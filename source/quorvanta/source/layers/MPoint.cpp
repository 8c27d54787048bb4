/*
 * Maps a point to its pixel position and draws it there as a symbol. TransformToView sets the
 * position that both UpdateRect and Draw use, so it has to run before them when the view changes;
 * a change of symbol size needs only UpdateRect.
 */
#include "layers/MPoint.h"

#include "layers/WorldToPixelMapping.h"
#include "schemes/PointSymbols.h"

#include <QPainter>

MPoint::MPoint(const TimeStamp& stamp, double x, double y) : MVectorObject(stamp, x, y)
{
    ExtendSpaceToInclude(QPointF(x, y));
}

TreeObject* MPoint::Copy() const { return new MPoint(GetTimeStamp(), x(), y()); }

bool MPoint::UpdateAttributes(const LayerLook& look, MAttributes* attributes, int, int objectId, qint64,
                              bool onlyIfShown)
{
    return UpdateFromLook(look, attributes, objectId, onlyIfShown, AttributeUpdate::Kind::Point);
}

void MPoint::TransformToView(const WorldToPixelMapping& mapping)
{
    // UpdateRect locks again while this lock is held, which relies on a recursive mutex.
    QMutexLocker locker(&Lock());
    mPixelPos = mapping.Map(QPointF(x(), y()));
    UpdateRect();
    SetDirty(true);
}

void MPoint::UpdateRect()
{
    QMutexLocker locker(&Lock());
    // Integer division: sizes 4 and 5 both give d = 4, a square of 9 x 9 pixels.
    const int d = mAttributes.mSymbolSize / 2 + 2;
    SetRect(QRectF(mPixelPos.x() - d, mPixelPos.y() - d, 2 * d + 1, 2 * d + 1));
}

void MPoint::Draw(QPainter* painter)
{
    // Keeps the painter changes made for this symbol from reaching the next object.
    painter->save();
    DrawSymbol(painter, mPixelPos, mAttributes.mLabel, mAttributes.mSymbol, mAttributes.mSymbolSize,
               mAttributes.mLineStyle, mAttributes.mFillStyle, mAttributes.mFillColor, mAttributes.mLineColor);
    painter->restore();
}

void MPoint::DrawSymbol(QPainter* painter, const QPointF& position, QString label, int symbol, int size, int lineStyle,
                        int fillStyle, const QColor& fillColor, const QColor& lineColor)
{
    PointSymbols::Draw(painter, position, label, symbol, size, lineStyle, fillStyle, fillColor, lineColor);
}

QList<QPixmap> MPoint::GetSymbolList(QList<int>& ids, QStringList& names, QList<QPixmap>& pixmaps)
{
    return PointSymbols::GetSymbolList(ids, names, pixmaps);
}
