#pragma once
// The drawable object of one observation of a line geography: the parts in world coordinates (the
// line's geometry) and a copy of them in the pixels of the view it was last mapped to.

#include "KRLine.h"
#include "layers/MVectorObject.h"
#include "layers/ObjectRecordFields.h"

#include <QPen>
#include <QPolygonF>

class MLine : public MVectorObject<MLine, KRLine>
{
public:
    static constexpr qint32 objectId = MakeObjectTag('m', 'l', 'i', 'n');
    static constexpr const char* kTagCondition = "objectType == MLine::objectId";

    MLine(const QList<QVector<QPointF>>& parts, const TimeStamp& stamp);

    TreeObject* Copy() const override;

    bool UpdateAttributes(const LayerLook& look, MAttributes* attributes, int realization, int objectId, qint64 time,
                          bool onlyIfShown) override;
    // A two-vertex part whose ends meet in one pixel is drawn one pixel long; in a world window of no
    // width the parts run from the target's left edge to its right edge.
    void TransformToView(const WorldToPixelMapping& mapping) override;
    void Draw(QPainter* painter) override;
    // The bounds of the pixel parts, widened by the line width.
    void UpdateRect() override;

    QList<QPolygonF> GetPixelParts() const { return mPixelParts; }

protected:
    MLine() = default;

    void SaveExtraFields(QDataStream& stream) const { ObjectRecordFields::WritePolygons(stream, mPixelParts); }
    // The parts read before the stream ended are kept.
    void RestoreExtraFields(QDataStream& stream) { mPixelParts = ObjectRecordFields::ReadPolygons(stream); }
    void SetPixelParts(const QList<QPolygonF>& parts) { mPixelParts = parts; }
    // The line colour as a solid brush, the line width and style, square caps and bevel joins.
    QPen LinePen() const;

private:
    friend class MVectorObject<MLine, KRLine>;

    QList<QPolygonF> mPixelParts;
};
