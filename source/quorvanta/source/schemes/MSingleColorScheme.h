#pragma once
// One colour for every object; the invalid colour means transparent (no fill, no line).

#include "schemes/MColorScheme.h"

class MSingleColorScheme : public MColorScheme
{
public:
    MSingleColorScheme(const QColor& color, int brush, int pen);

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QString WriteXml() const override;
    QList<LegendEntry> GetLegendEntries() const override;
    // False only for an object whose value is missing in a bound dataset.
    bool GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                  int* pen) const override;

    // The colour with its brush and pen, or brush 0 and pen 0 when transparent.
    virtual bool GetSingleColor(QColor* color, int* brush, int* pen) const;
    virtual void SetSingleColor(const QColor& color, int brush, int pen);
    virtual void SetColor(const QColor& color);

private:
    QColor mColor;
    int mBrush;
    int mPen;
};
