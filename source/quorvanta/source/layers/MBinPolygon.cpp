/*
 * Restores, places and paints histogram cells. RestoreExtraFields reads the colours, counts and
 * corners; UpdateAttributes copies the bar and frame settings into the object's attributes;
 * TransformToView turns the first ring into pixel corners. Draw works from those corners and the
 * cell's own fields, not from the attributes, so the corners must be current before it runs.
 */
#include "layers/MBinPolygon.h"

#include "layers/ObjectRecordFields.h"
#include "layers/WorldToPixelMapping.h"
#include "velt_error.h"

#include <QIODevice>
#include <QMutexLocker>
#include <QPainter>

namespace {
QPen BlackCosmeticPen(Qt::PenCapStyle cap)
{
    // Width 0 makes the pen cosmetic: it stays one pixel wide whatever the painter's scale.
    return QPen(QBrush(QColor(0, 0, 0), Qt::SolidPattern), 0, Qt::SolidLine, cap, Qt::BevelJoin);
}

// The ints of a list whose count the bytes left must back; the stream fails (and the list is kept as
// it was) otherwise.
void ReadIntList(QDataStream& stream, QVector<int>& list)
{
    qint32 count = 0;
    stream >> count;
    // Each int takes four bytes, so a count of 1000 with 100 bytes left is refused before anything
    // is read. The product is taken in 64 bits because a large count would overflow 32. A
    // sequential device cannot be checked this way, so there the loop stops at the first failed
    // read.
    const QIODevice* device = stream.device();
    if (stream.status() != QDataStream::Ok || count < 0
        || (device && !device->isSequential() && qint64(count) * 4 > device->bytesAvailable())) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    QVector<int> values;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 value = 0;
        stream >> value;
        values.append(value);
    }
    if (stream.status() == QDataStream::Ok)
        list = values;
}
} // namespace

void MBinPolygon::SaveExtraFields(QDataStream& stream) const
{
    // The fields carry no tags or version, so their order and widths here must match
    // RestoreExtraFields exactly.
    ObjectRecordFields::WriteColor(stream, mBarColor);
    ObjectRecordFields::WriteColor(stream, mSubColor);
    stream << qint8(mFramed ? 1 : 0);
    ObjectRecordFields::WriteColor(stream, mFrameColor);
    stream << qint32(mFrameWidth) << qint32(mTotalCount) << qint32(mSubCount) << mValue1 << mValue2;
    for (double value : mValues)
        stream << value;
    // Corners are written in the order of the Corner enum, which makes that order part of the
    // record: renumbering it would swap corners in stored cells.
    for (const QPointF& corner : mPixelCorners)
        stream << corner.x() << corner.y();
    stream << mRowValue << mColumnValue << qint32(mIntList.size());
    for (int value : mIntList)
        stream << qint32(value);
}

void MBinPolygon::RestoreExtraFields(QDataStream& stream)
{
    // A failure shows only in the stream's status: QDataStream zeroes numbers it cannot read, so
    // fields other than the int list may already have been overwritten.
    mBarColor = ObjectRecordFields::ReadColor(stream);
    mSubColor = ObjectRecordFields::ReadColor(stream);
    qint8 framed = 0;
    stream >> framed;
    mFramed = framed != 0;
    mFrameColor = ObjectRecordFields::ReadColor(stream);
    qint32 frameWidth = 0;
    qint32 totalCount = 0;
    qint32 subCount = 0;
    stream >> frameWidth >> totalCount >> subCount >> mValue1 >> mValue2;
    mFrameWidth = frameWidth;
    mTotalCount = totalCount;
    mSubCount = subCount;
    for (double& value : mValues)
        stream >> value;
    for (QPointF& corner : mPixelCorners) {
        double x = 0;
        double y = 0;
        stream >> x >> y;
        corner = QPointF(x, y);
    }
    stream >> mRowValue >> mColumnValue;
    ReadIntList(stream, mIntList);
}

TreeObject* MBinPolygon::Copy() const { VELT_FAIL("Invalid operation"); }

bool MBinPolygon::UpdateAttributes(const LayerLook&, MAttributes*, int, int, qint64, bool)
{
    QMutexLocker locker(&Lock());
    // The copy allows the object to be marked dirty only when its look really changes, although
    // the attributes are rewritten on each call.
    const MObjectAttributes before = mAttributes;
    mAttributes.mFillColor = mBarColor;
    mAttributes.mFillStyle = 1;
    mAttributes.mLineColor = mFrameColor;
    mAttributes.mLineStyle = 1;
    mAttributes.mLineWidth = mFrameWidth;
    // UpdateRect takes Lock() again while this method holds it, so the mutex must allow relocking
    // by the same thread.
    UpdateRect();
    if (mAttributes != before)
        SetDirty(true);
    return true;
}

void MBinPolygon::TransformToView(const WorldToPixelMapping& mapping)
{
    QMutexLocker locker(&Lock());
    const QList<QPolygonF> rings = GetVertices();
    // The first ring's corners run bottom-left, bottom-right, top-right, top-left.
    static const Corner order[4] = { BottomLeft, BottomRight, TopRight, TopLeft };
    // Ring positions and enum values differ: ring corner 2 is TopRight, stored at index 3, and
    // ring corner 3 is TopLeft, stored at index 2. Each corner moves one pixel left and up, so
    // (100, 50) becomes (99, 49). A ring with fewer than four corners leaves the earlier pixel
    // corners in place.
    if (!rings.isEmpty() && rings.first().size() >= 4)
        for (int i = 0; i < 4; ++i)
            mPixelCorners[order[i]] = mapping.Map(rings.first()[i]) - QPointF(1, 1);
    UpdateRect();
    SetDirty(true);
}

void MBinPolygon::UpdateRect()
{
    QMutexLocker locker(&Lock());
    const QPointF& topLeft = mPixelCorners[TopLeft];
    const QPointF& bottomRight = mPixelCorners[BottomRight];
    // Pixel y grows downwards, so corners (10, 20) and (30, 80) give a rectangle 20 wide and 60
    // high.
    SetRect(QRectF(topLeft, QSizeF(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
}

void MBinPolygon::Draw(QPainter* painter)
{
    const QPointF& bottomLeft = mPixelCorners[BottomLeft];
    const QRectF bar(bottomLeft.x(), mPixelCorners[TopLeft].y(), mPixelCorners[BottomRight].x() - bottomLeft.x(),
                     bottomLeft.y() - mPixelCorners[TopLeft].y());
    const bool frameShown = mFramed && mFrameColor.isValid();
    // A framed cell is first filled whole; the part that the inset bar leaves uncovered then shows
    // as the frame.
    if (mFramed) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(mFrameColor.isValid() ? mFrameColor : mBarColor, Qt::SolidPattern));
        painter->drawRect(bar);
    }
    QRectF inner = bar;
    if (frameShown) {
        // Integer division: a frame width of 3 insets the bar by 1 + 1 = 2 pixels on each side.
        const int m = mFrameWidth / 2 + 1;
        inner.adjust(m, m, -m, -m);
    }
    QRectF upper = inner;
    QRectF lower;
    // A sub-count is a share of the total: none without a total, never more than all of it.
    if (mSubCount > 0 && mTotalCount > 0) {
        // The height is a double, so the share is not cut to an integer: a height of 60 with 5 of
        // 20 gives a lower part of 15 and an upper of 45. A sub-count of 25 is capped at 20 and
        // fills the whole bar.
        const double lowerHeight = inner.height() * qMin(mSubCount, mTotalCount) / mTotalCount;
        upper.setHeight(inner.height() - lowerHeight);
        lower = QRectF(inner.left(), upper.bottom(), inner.width(), lowerHeight);
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(frameShown ? BlackCosmeticPen(Qt::SquareCap) : QPen(Qt::NoPen));
    painter->setBrush(QBrush(mBarColor, Qt::SolidPattern));
    painter->drawRect(upper);
    if (mSubCount > 0 && mTotalCount > 0) {
        painter->setPen(BlackCosmeticPen(Qt::SquareCap));
        painter->setBrush(QBrush(mSubColor, Qt::SolidPattern));
        painter->drawRect(lower);
    }
    // The outline of the full bar comes last, so that no fill covers it.
    painter->setPen(BlackCosmeticPen(Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(bar);
}
