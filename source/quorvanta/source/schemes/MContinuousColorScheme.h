#pragma once
// A colour ramp: colours at ascending break values, interpolated in RGB between them.

#include "schemes/MColorScheme.h"

class MContinuousColorScheme : public MColorScheme
{
public:
    MContinuousColorScheme();
    MContinuousColorScheme(const QString& name, const QColor& color1, const QColor& color2, double value1,
                           double value2);
    MContinuousColorScheme(const QString& name, const QColor& color1, const QColor& color2, const QColor& color3,
                           double value1, double value2, double value3, int brush, int pen);
    // The lists must be as long as each other.
    MContinuousColorScheme(const QList<double>& values, const QString& name, const QList<QColor>& colors, int classType,
                           int brush, int pen);

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QString WriteXml() const override;
    QList<LegendEntry> GetLegendEntries() const override;
    bool GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                  int* pen) const override;

    // The ramp's colour at a finite value; false for a ramp without breaks.
    bool GetColorForValue(double value, QColor* color) const;

    QList<QColor> GetColors() const { return mColors; }
    QList<double> GetValues() const { return mValues; }
    QString GetPaletteName() const { return mPaletteName; }
    int GetBrush() const { return mBrush; }
    int GetPen() const { return mPen; }
    int GetClassType() const { return mClassType; }
    void SetClassType(int classType) { mClassType = classType; }

private:
    QList<QColor> mColors;
    QList<double> mValues;
    int mBrush = 1;
    int mPen = 1;
    QString mPaletteName;
    int mClassType = 3;
};
