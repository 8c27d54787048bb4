#pragma once
// The drawable object of one observation of a polygon geography: the rings in world coordinates (the
// polygon's geometry, kept as given) and a copy of them in the pixels of the view it was last mapped
// to. Holes are drawn as holes by clipping to a region built from the rings.

#include "KRPolygon.h"
#include "layers/MVectorObject.h"
#include "layers/ObjectRecordFields.h"

#include <QPolygonF>
#include <QRegion>

class MPolygon : public MVectorObject<MPolygon, KRPolygon>
{
public:
    static constexpr qint32 objectId = MakeObjectTag('m', 'p', 'o', 'l');
    static constexpr const char* kTagCondition = "objectType == MPolygon::objectId";

    // The rings must not be empty, nor the first ring; otherwise an internal error.
    MPolygon(const QList<QPolygonF>& rings, const TimeStamp& stamp);

    TreeObject* Copy() const override;

    bool UpdateAttributes(const LayerLook& look, MAttributes* attributes, int realization, int objectId, qint64 time,
                          bool onlyIfShown) override;
    void TransformToView(const WorldToPixelMapping& mapping) override;
    void Draw(QPainter* painter) override;
    // The bounds of the pixel rings, widened by the line width.
    void UpdateRect() override;
    // The label in black, centred on the point.
    virtual void DrawLabel(QPainter* painter, const QPointF& centre, QString label);

    QList<QPolygonF> GetPixelRings() const { return mPixelRings; }

    // A ring is a hole when it turns clockwise (y up) or not at all at its leftmost vertex (the first
    // of equal ones): with p the vertex before it and n the one after, (m - p) x (n - p) <= 0.
    static bool IsHole(const QPolygonF& worldRing);

protected:
    MPolygon() = default;

private:
    friend class MVectorObject<MPolygon, KRPolygon>;

    void SaveExtraFields(QDataStream& stream) const { ObjectRecordFields::WritePolygons(stream, mPixelRings); }
    // The rings read before the stream ended are kept.
    void RestoreExtraFields(QDataStream& stream) { mPixelRings = ObjectRecordFields::ReadPolygons(stream); }

    // The region the rings enclose, holes cut out, within the bounds.
    QRegion RingRegion(const QRectF& bounds) const;

    QList<QPolygonF> mPixelRings;
};
