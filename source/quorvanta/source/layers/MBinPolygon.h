#pragma once
// The drawable object of one cell of a two-dimensional histogram: a bar with an optional frame whose
// lower part shows, in a second colour, the share of a sub-count in the cell's count. Cells come into
// being only from their stored records.

#include "KRPolygon.h"
#include "layers/MVectorObject.h"

#include <QColor>
#include <QVector>

class MBinPolygon : public MVectorObject<MBinPolygon, KRPolygon>
{
public:
    static constexpr qint32 objectId = MakeObjectTag('m', 'b', 'i', 'n');
    static constexpr const char* kTagCondition = "objectType == MBinPolygon::objectId";

    // Cells are not copied: the internal error "Invalid operation".
    TreeObject* Copy() const override;

    // Ignores the layer: fill from the bar colour, outline from the frame.
    bool UpdateAttributes(const LayerLook& look, MAttributes* attributes, int realization, int objectId, qint64 time,
                          bool onlyIfShown) override;
    void TransformToView(const WorldToPixelMapping& mapping) override;
    void Draw(QPainter* painter) override;
    // From the top-left pixel corner to the bottom-right one.
    void UpdateRect() override;

    enum Corner { BottomLeft, BottomRight, TopLeft, TopRight };

    QColor mBarColor;
    QColor mSubColor;
    // Invalid: the frame takes the bar colour and the bar is not inset.
    QColor mFrameColor;
    int mFrameWidth = 0;
    int mTotalCount = 0;
    bool mFramed = false;
    double mValue1 = 0;
    double mValue2 = 0;
    int mSubCount = 0;
    double mValues[4] = {};
    // Read by the two-dimensional histogram's report.
    double mRowValue = 0;
    double mColumnValue = 0;
    // In Corner order.
    QPointF mPixelCorners[4];
    QVector<int> mIntList;

protected:
    MBinPolygon() = default;

private:
    friend class MVectorObject<MBinPolygon, KRPolygon>;

    void SaveExtraFields(QDataStream& stream) const;
    // A value list whose count the bytes left do not back fails the stream and is not kept.
    void RestoreExtraFields(QDataStream& stream);
};
