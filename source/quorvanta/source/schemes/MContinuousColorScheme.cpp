/*
 * Turns a number into a colour by interpolating between the two breaks around it. mColors and
 * mValues are parallel lists, and the legend, the XML and GetColorForValue index both with the
 * same position, so their lengths must stay equal: one constructor asserts it and Restore trims to
 * it. GetColor adds the brush and pen, which are shared by the whole ramp, and leaves the colour
 * to GetColorForValue.
 */
#include "schemes/MContinuousColorScheme.h"

#include "MDatum.h"
#include "VELT_ConstDataContainer.h"
#include "VersionNumbers.h"
#include "schemes/ColorSchemeXmlWriter.h"
#include "schemes/SchemeRecords.h"
#include "schemes/SchemeValues.h"
#include "velt_error.h"

#include <QDataStream>

MContinuousColorScheme::MContinuousColorScheme() : MColorScheme(Continuous), mPaletteName(QStringLiteral("Custom")) {}

MContinuousColorScheme::MContinuousColorScheme(const QString& name, const QColor& color1, const QColor& color2,
                                               double value1, double value2)
    : MColorScheme(Continuous), mColors { color1, color2 }, mValues { value1, value2 }, mPaletteName(name)
{
}

MContinuousColorScheme::MContinuousColorScheme(const QString& name, const QColor& color1, const QColor& color2,
                                               const QColor& color3, double value1, double value2, double value3,
                                               int brush, int pen)
    : MColorScheme(Continuous), mColors { color1, color2, color3 }, mValues { value1, value2, value3 }, mBrush(brush),
      mPen(pen), mPaletteName(name)
{
}

MContinuousColorScheme::MContinuousColorScheme(const QList<double>& values, const QString& name,
                                               const QList<QColor>& colors, int classType, int brush, int pen)
    : MColorScheme(Continuous), mColors(colors), mValues(values), mBrush(brush), mPen(pen), mPaletteName(name),
      mClassType(classType)
{
    VELT_ASSERT_MSG(colors.size() == values.size(), "colors.size() == values.size()");
}

// New fields were placed at the end with their own version limits in Restore, so this order cannot
// change without changing the reads there.
void MContinuousColorScheme::Save(QDataStream& stream) const
{
    SchemeRecords::WriteColors(stream, mColors);
    SchemeRecords::WriteDoubles(stream, mValues);
    stream << qint32(mBrush) << qint32(mPen) << mPaletteName << qint32(mClassType);
}

// Reads by version: up to 106999 a ramp is exactly two colours and two values, later it is two
// lists. Brush and pen follow in both. The palette name is read from 201003 on and the class type
// from 201050 on, so version 201010 has the name but leaves mClassType as it was.
void MContinuousColorScheme::Restore(QDataStream& stream)
{
    if (loadingVersionNumber <= 106999) {
        QColor first, second;
        MDatum low, high;
        SchemeRecords::ReadColor(stream, first);
        SchemeRecords::ReadColor(stream, second);
        stream >> low >> high;
        mColors = { first, second };
        // A missing end value becomes 0, because the ramp needs a number at each break.
        mValues = { low.IsMissing() ? 0.0 : low.toDouble(), high.IsMissing() ? 0.0 : high.toDouble() };
    } else {
        mColors = SchemeRecords::ReadColors(stream);
        mValues = SchemeRecords::ReadDoubles(stream);
    }
    // A damaged record may hold lists of different lengths; the ramp keeps their common part.
    while (mColors.size() > mValues.size())
        mColors.removeLast();
    // At most one of these two loops removes anything.
    while (mValues.size() > mColors.size())
        mValues.removeLast();
    qint32 brush = 1, pen = 1;
    stream >> brush >> pen;
    mBrush = brush;
    mPen = pen;
    if (loadingVersionNumber > 201002)
        stream >> mPaletteName;
    if (loadingVersionNumber > 201049) {
        qint32 classType = 3;
        stream >> classType;
        mClassType = classType;
    }
}

QString MContinuousColorScheme::WriteXml() const
{
    ColorSchemeXmlWriter writer(QStringLiteral("continuous"));
    writer.AddPalette(writer.Root(), mPaletteName);
    QDomElement breaks = writer.AddElement(writer.Root(), QStringLiteral("color_breaks"));
    // The XML puts a brush and a pen on each break, so the ramp's single pair is repeated.
    for (int i = 0; i < mColors.size(); ++i) {
        QDomElement colorBreak = writer.AddElement(breaks, QStringLiteral("color_break"));
        writer.AddDouble(colorBreak, QStringLiteral("value"), mValues[i]);
        writer.AddColor(colorBreak, QStringLiteral("color"), mColors[i]);
        writer.AddInt(colorBreak, QStringLiteral("brush"), mBrush);
        writer.AddInt(colorBreak, QStringLiteral("pen"), mPen);
    }
    return writer.ToString();
}

// One entry per break, labelled with its value. The entries carry brush 1 and pen 1 rather than
// mBrush and mPen.
QList<LegendEntry> MContinuousColorScheme::GetLegendEntries() const
{
    QList<LegendEntry> entries;
    for (int i = 0; i < mColors.size(); ++i)
        entries.append(LegendEntry { FormatNumberToWidth(mValues[i], 10), mColors[i], 1, 1 });
    return entries;
}

bool MContinuousColorScheme::GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                                      int* pen) const
{
    double value = 0.0;
    // The order matters: first() is reached only when there is exactly one container. The empty
    // ramp is refused here, before brush and pen are written.
    if (data.size() != 1 || !SchemeValues::Number(data.first(), index, &value) || mColors.isEmpty())
        return false;
    *brush = mBrush;
    *pen = mPen;
    return GetColorForValue(value, color);
}

// Values outside the ramp take the nearest end's colour, so the search below deals only with
// values between the first and last break.
bool MContinuousColorScheme::GetColorForValue(double value, QColor* color) const
{
    const int n = mValues.size();
    if (n == 0)
        return false;
    if (value < mValues[0]) {
        *color = mColors[0];
        return true;
    }
    if (value > mValues[n - 1]) {
        *color = mColors[n - 1];
        return true;
    }
    // Covers equal end values and also a ramp with a single break, for which the index 1 used
    // below would be out of range.
    if (mValues[n - 1] - mValues[0] == 0) {
        *color = mColors[0];
        return true;
    }
    int i = 1;
    // Stops at the first break not below the value, or at the last. With breaks 0, 10, 30 the
    // value 20 gives i = 2 and f = 0.5, so a red of 100 and 200 at those breaks becomes 150. A
    // value equal to 10 stops at i = 1 with f = 1, which is exactly that break's colour.
    while (i < n - 1 && mValues[i] < value)
        ++i;
    const double span = mValues[i] - mValues[i - 1];
    // Two neighbouring breaks with the same value would divide by zero; the lower one's colour is
    // used instead.
    const double f = span == 0 ? 0.0 : (value - mValues[i - 1]) / span;
    const QColor& low = mColors[i - 1];
    const QColor& high = mColors[i];
    // Breaks out of order can put f outside [0, 1]; the channels stay within 0 .. 255.
    auto channel = [f](int a, int b) { return qBound(0, int(a + (b - a) * f), 255); };
    *color = QColor(channel(low.red(), high.red()), channel(low.green(), high.green()),
                    channel(low.blue(), high.blue()), 255);
    return true;
}
