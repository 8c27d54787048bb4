/*
 * Holds the state drawable objects share, a box in space and time, a pixel rectangle and the
 * drawing attributes, and moves it to and from a QDataStream. Constructors of derived classes set
 * the time from a stamp and then grow the space part point by point. WriteFrame puts a type tag
 * before the fields, so a reader has to call ReadTag first and ReadFrameFields after it.
 */
#include "layers/MObject.h"

#include "layers/ObjectRecordFields.h"
#include "velt_error.h"

#include <QtGlobal>

MObject::MObject() = default;

MObject::MObject(const TimeStamp& stamp) { SetTime(stamp); }

MObject::~MObject() = default;

bool MObject::Save(QDataStream& stream)
{
    ObjectRecordFields::WriteBox(stream, mSpaceTimeBox);
    stream << mRect << mAttributes;
    return true;
}

// The version is ignored: there is one layout, the one Save writes, and both have to change
// together.
bool MObject::Restore(QDataStream& stream, int)
{
    ReadFrameFields(stream);
    return true;
}

QPointF MObject::GetCenter() const
{
    return QPointF((mSpaceTimeBox.xmin + mSpaceTimeBox.xmax) / 2, (mSpaceTimeBox.ymin + mSpaceTimeBox.ymax) / 2);
}

RectInT MObject::GetSpaceTimeBounds() const { return mSpaceTimeBox; }

Rect2D MObject::GetBounds() const { return mSpaceTimeBox.Space(); }

QRectF MObject::GetRect() const { return mRect; }

TimeStamp MObject::GetTimeStamp() const
{
    // Reverses TimeFlags: 0xF0 is above 15 with low bits clear, so only the start is inclusive;
    // 0x0F is not above 15, so only the end is.
    return TimeStamp(TimeStamp::TimeFromDouble(mSpaceTimeBox.tmin), TimeStamp::TimeFromDouble(mSpaceTimeBox.tmax),
                     mSpaceTimeBox.closedEnds > 15, (mSpaceTimeBox.closedEnds & 0x0F) != 0);
}

unsigned char MObject::TimeFlags(const TimeStamp& stamp)
{
    // An instant gets both ends closed whatever the stamp says, since a half-open instant would
    // contain no time at all.
    if (stamp.startTime == stamp.endTime)
        return 0xFF;
    return (stamp.inclusiveStart ? 0xF0 : 0) | (stamp.inclusiveEnd ? 0x0F : 0);
}

void MObject::SetTime(const TimeStamp& stamp)
{
    mSpaceTimeBox.tmin = double(stamp.startTime);
    mSpaceTimeBox.tmax = double(stamp.endTime);
    mSpaceTimeBox.closedEnds = TimeFlags(stamp);
}

void MObject::ExtendSpaceToInclude(const QPointF& point)
{
    mSpaceTimeBox.xmin = qMin(mSpaceTimeBox.xmin, point.x());
    mSpaceTimeBox.xmax = qMax(mSpaceTimeBox.xmax, point.x());
    mSpaceTimeBox.ymin = qMin(mSpaceTimeBox.ymin, point.y());
    mSpaceTimeBox.ymax = qMax(mSpaceTimeBox.ymax, point.y());
}

QRectF MObject::WidenedBounds(const QList<QPolygonF>& polygons, double w)
{
    QRectF bounds;
    for (int i = 0; i < polygons.size(); ++i) {
        const QRectF widened = polygons[i].boundingRect().adjusted(-w, -w, w, w);
        // The first box is taken as it is, because united() ignores a null rectangle. With w = 2,
        // bounds of 5 x 5 at (10, 10) become 9 x 9 at (8, 8); no polygons give a null rectangle.
        bounds = i == 0 ? widened : bounds.united(widened);
    }
    return bounds;
}

bool MObject::ReplaceRect(const QRectF& rect)
{
    // QRectF compares its members fuzzily.
    const bool moved = mRect != rect;
    // Stored even when it compares equal, so the rectangle stays exact while rounding noise is not
    // reported as a move.
    mRect = rect;
    return moved;
}

void MObject::WriteFrame(QDataStream& stream, qint32 tag) const
{
    ObjectRecordFields::WriteTag(stream, tag);
    ObjectRecordFields::WriteBox(stream, mSpaceTimeBox);
    stream << mRect << mAttributes;
}

bool MObject::ReadTag(QDataStream& stream, qint32 tag, const char* condition)
{
    const qint32 objectType = ObjectRecordFields::ReadTag(stream);
    // Tested before the tag is compared, so that a stream that has ended gives false and not an
    // internal error.
    if (stream.status() != QDataStream::Ok)
        return false;
    VELT_ASSERT_MSG(objectType == tag, condition);
    return true;
}

void MObject::ReadFrameFields(QDataStream& stream)
{
    mSpaceTimeBox = ObjectRecordFields::ReadBox(stream);
    stream >> mRect >> mAttributes;
}
