/*
 * Blends two datasets into one colour. GetColor reads both numbers of an object and hands them to
 * ColorForValues, which maps each from its value range to its colour range. The result passes
 * through Hsv, as do the legend colours, so both keep to the same limits. Save and Restore are a
 * binary pair that depends on field order, while WriteXml names its fields.
 */
#include "schemes/MHSLColorScheme.h"

#include "MDatum.h"
#include "VELT_ConstDataContainer.h"
#include "schemes/ColorSchemeXmlWriter.h"
#include "schemes/SchemeValues.h"

#include <QDataStream>

#include <cmath>

MHSLColorScheme::MHSLColorScheme() : MColorScheme(HueSaturation) {}

MHSLColorScheme::MHSLColorScheme(int minimumHue, int maximumHue, int minimumSaturation, int maximumSaturation,
                                 double minimumHueValue, double maximumHueValue, double minimumSatValue,
                                 double maximumSatValue, int brush, int pen)
    : MColorScheme(HueSaturation), minimumHue(minimumHue), maximumHue(maximumHue), minimumSaturation(minimumSaturation),
      maximumSaturation(maximumSaturation), minimumHueValue(minimumHueValue), maximumHueValue(maximumHueValue),
      minimumSatValue(minimumSatValue), maximumSatValue(maximumSatValue), brush(brush), pen(pen)
{
}

void MHSLColorScheme::Save(QDataStream& stream) const
{
    stream << qint32(minimumHue) << qint32(maximumHue) << qint32(minimumSaturation) << qint32(maximumSaturation)
           << minimumHueValue << maximumHueValue << minimumSatValue << maximumSatValue << qint32(brush) << qint32(pen);
}

void MHSLColorScheme::Restore(QDataStream& stream)
{
    // Read in the order Save writes, through qint32 variables that match the stored width. A field
    // added to one method must go in the same place in the other.
    qint32 ints[4] = { 0, 0, 0, 0 };
    qint32 brushValue = 1, penValue = 1;
    stream >> ints[0] >> ints[1] >> ints[2] >> ints[3] >> minimumHueValue >> maximumHueValue >> minimumSatValue
        >> maximumSatValue >> brushValue >> penValue;
    minimumHue = ints[0];
    maximumHue = ints[1];
    minimumSaturation = ints[2];
    maximumSaturation = ints[3];
    brush = brushValue;
    pen = penValue;
}

QString MHSLColorScheme::WriteXml() const
{
    ColorSchemeXmlWriter writer(QStringLiteral("HSL"));
    const QDomElement root = writer.Root();
    writer.AddInt(root, QStringLiteral("minimum_hue"), minimumHue);
    writer.AddDouble(root, QStringLiteral("minimum_hue_value"), minimumHueValue);
    writer.AddInt(root, QStringLiteral("maximum_hue"), maximumHue);
    writer.AddDouble(root, QStringLiteral("maximum_hue_value"), maximumHueValue);
    writer.AddInt(root, QStringLiteral("minimum_saturation"), minimumSaturation);
    writer.AddDouble(root, QStringLiteral("minimum_sat_value"), minimumSatValue);
    writer.AddInt(root, QStringLiteral("maximum_saturation"), maximumSaturation);
    writer.AddDouble(root, QStringLiteral("maximum_sat_value"), maximumSatValue);
    writer.AddInt(root, QStringLiteral("brush"), brush);
    writer.AddInt(root, QStringLiteral("pen"), pen);
    return writer.ToString();
}

namespace {

// Hue and saturation kept inside what QColor accepts, so damaged settings give a colour, not none.
QColor Hsv(int hue, int saturation)
{
    return QColor::fromHsv(qBound(0, hue, 359), qBound(0, saturation, 255), 255, 255);
}

} // namespace

QList<LegendEntry> MHSLColorScheme::GetLegendEntries() const
{
    // Each end of one range is shown with the other quantity held fixed: hues at full saturation,
    // saturations at hue 255.
    return { LegendEntry { FormatNumberToWidth(minimumHueValue, 10), Hsv(minimumHue, 255), 1, 1 },
             LegendEntry { FormatNumberToWidth(maximumHueValue, 10), Hsv(maximumHue, 255), 1, 1 },
             LegendEntry { FormatNumberToWidth(minimumSatValue, 10), Hsv(255, minimumSaturation), 1, 1 },
             LegendEntry { FormatNumberToWidth(maximumSatValue, 10), Hsv(255, maximumSaturation), 1, 1 } };
}

bool MHSLColorScheme::GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brushOut,
                               int* penOut) const
{
    double hueValue = 0.0, satValue = 0.0;
    // Exactly two datasets are needed, hue first. Both numbers are read before an output is
    // written, so on false the caller's colour, brush and pen are unchanged.
    if (data.size() != 2 || !SchemeValues::Number(data[0], index, &hueValue)
        || !SchemeValues::Number(data[1], index, &satValue))
        return false;
    *brushOut = brush;
    *penOut = pen;
    *color = ColorForValues(hueValue, satValue);
    return true;
}

QColor MHSLColorScheme::ColorForValues(double hueValue, double satValue) const
{
    int hue = minimumHue;
    // An empty value range would divide by zero, so the hue then stays at its minimum. Otherwise
    // the scale is linear, and the hue range may run downwards: with values 0 to 10 and hues 240
    // to 0, value 5 gives 0.5 * -240 + 240 = 120.
    if (maximumHueValue - minimumHueValue != 0) {
        const double v = qBound(minimumHueValue, hueValue, maximumHueValue);
        hue = SchemeValues::Truncate(
            (v - minimumHueValue) / (maximumHueValue - minimumHueValue) * (maximumHue - minimumHue) + minimumHue);
    }
    // Stays 0 when the value range is empty, which at full value is white, whatever
    // minimumSaturation holds.
    int saturation = 0;
    if (maximumSatValue - minimumSatValue != 0) {
        // The clamp also keeps the root's argument between 0 and 1. With values 0 to 100 and
        // saturations 0 to 200, value 25 gives sqrt(0.25) * 200 = 100, where a linear scale would
        // give 50.
        const double v = qBound(minimumSatValue, satValue, maximumSatValue);
        // The square root lifts low saturations.
        saturation = SchemeValues::Truncate(std::sqrt((v - minimumSatValue) / (maximumSatValue - minimumSatValue))
                                                * (maximumSaturation - minimumSaturation)
                                            + minimumSaturation);
    }
    return Hsv(hue, saturation);
}
