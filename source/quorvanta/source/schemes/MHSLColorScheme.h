#pragma once
// Hue from one dataset and saturation from a second, at full value.

#include "schemes/MColorScheme.h"

class MHSLColorScheme : public MColorScheme
{
public:
    MHSLColorScheme();
    MHSLColorScheme(int minimumHue, int maximumHue, int minimumSaturation, int maximumSaturation,
                    double minimumHueValue, double maximumHueValue, double minimumSatValue, double maximumSatValue,
                    int brush, int pen);

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QString WriteXml() const override;
    QList<LegendEntry> GetLegendEntries() const override;
    bool GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                  int* pen) const override;

    // The colour for a hue value and a saturation value, both finite.
    QColor ColorForValues(double hueValue, double satValue) const;

    int minimumHue = 0, maximumHue = 0;
    int minimumSaturation = 0, maximumSaturation = 0;
    double minimumHueValue = 0.0, maximumHueValue = 0.0;
    double minimumSatValue = 0.0, maximumSatValue = 0.0;
    int brush = 1, pen = 1;
};
