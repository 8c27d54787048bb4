#pragma once
// The drawable object of one observation of a point geography: a point with a time stamp, drawn as
// a symbol of the point-symbol catalogue at its pixel position.

#include "KRPoint.h"
#include "layers/MVectorObject.h"

class MPoint : public MVectorObject<MPoint, KRPoint>
{
public:
    static constexpr qint32 objectId = MakeObjectTag('m', 'p', 'n', 't');
    static constexpr const char* kTagCondition = "objectType == MPoint::objectId";

    MPoint(const TimeStamp& stamp, double x, double y);

    // Same place and time, default attributes, pixel position (0, 0).
    TreeObject* Copy() const override;

    bool UpdateAttributes(const LayerLook& look, MAttributes* attributes, int realization, int objectId, qint64 time,
                          bool onlyIfShown) override;
    void TransformToView(const WorldToPixelMapping& mapping) override;
    void Draw(QPainter* painter) override;
    // A square of 2d + 1 pixels around the pixel position, d = size / 2 + 2.
    void UpdateRect() override;

    QPointF GetPixelPos() const { return mPixelPos; }

    static void DrawSymbol(QPainter* painter, const QPointF& position, QString label, int symbol, int size,
                           int lineStyle, int fillStyle, const QColor& fillColor, const QColor& lineColor);
    static QList<QPixmap> GetSymbolList(QList<int>& ids, QStringList& names, QList<QPixmap>& pixmaps);

private:
    friend class MVectorObject<MPoint, KRPoint>;

    MPoint() = default;

    void SaveExtraFields(QDataStream& stream) const { stream << mPixelPos; }
    void RestoreExtraFields(QDataStream& stream) { stream >> mPixelPos; }

    QPointF mPixelPos;
};
