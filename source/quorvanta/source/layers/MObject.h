#pragma once
// The base of the drawable objects a map layer builds from a geography: the object's place in space
// and time, its rectangle in the pixels of the view it was last mapped to, and the attributes it
// draws with. Points, lines, polygons and histogram bins are also tree objects of the geometry
// library, which stores them as records that begin with the frame written here.

#include "Rect2D.h"
#include "RectInT.h"
#include "TimeStamp.h"
#include "layers/MObjectAttributes.h"

#include <QDataStream>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class MAttributes;
class QPainter;
class WorldToPixelMapping;
struct LayerLook;

class MObject
{
public:
    // An empty box, a zero rectangle, default attributes.
    MObject();
    // Time bounds from the stamp; the space part stays empty.
    explicit MObject(const TimeStamp& stamp);
    virtual ~MObject();

    // The box, rectangle and attributes, without a type tag; true (stream errors are the stream's).
    virtual bool Save(QDataStream& stream);
    virtual bool Restore(QDataStream& stream, int version);

    virtual QPointF GetCenter() const;
    virtual RectInT GetSpaceTimeBounds() const;
    virtual Rect2D GetBounds() const;
    virtual QRectF GetRect() const;

    // Takes the attributes for the object from its layer's look and its geography's attribute layers;
    // the vector objects read neither the realization nor the time.
    virtual bool UpdateAttributes(const LayerLook& look, MAttributes* attributes, int realization, int objectId,
                                  qint64 time, bool onlyIfShown) = 0;
    // Maps the world geometry into the view's pixels, recomputes the rectangle, marks the object dirty.
    virtual void TransformToView(const WorldToPixelMapping& mapping) = 0;
    // Paints from the pixel geometry and the attributes.
    virtual void Draw(QPainter* painter) = 0;

    const MObjectAttributes& GetAttributes() const { return mAttributes; }
    // The time stamp the box stands for: inclusive start when the flags are above 15, inclusive end
    // when their low four bits are set.
    TimeStamp GetTimeStamp() const;
    // 0xFF for an instant, else 0xF0 for an inclusive start plus 0x0F for an inclusive end.
    static unsigned char TimeFlags(const TimeStamp& stamp);

protected:
    void SetTime(const TimeStamp& stamp);
    void ExtendSpaceToInclude(const QPointF& point);
    // The union of the polygons' bounds, each widened by w on every side.
    static QRectF WidenedBounds(const QList<QPolygonF>& polygons, double w);
    // True when the rectangle moved (fuzzy comparison of its four members).
    bool ReplaceRect(const QRectF& rect);

    // The tag, box, rectangle and attributes that begin every tree record.
    void WriteFrame(QDataStream& stream, qint32 tag) const;
    // Reads the tag; a tag other than the class's is the internal error named by the condition text.
    // False when the stream ended before the tag.
    static bool ReadTag(QDataStream& stream, qint32 tag, const char* condition);
    // The box, rectangle and attributes after the tag.
    void ReadFrameFields(QDataStream& stream);

    RectInT mSpaceTimeBox;
    QRectF mRect;
    MObjectAttributes mAttributes;
};
