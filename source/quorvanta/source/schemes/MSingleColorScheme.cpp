/*
 * Gives out one stored colour, brush and pen. GetColor looks at the data just to skip missing
 * objects and then leaves the answer to the virtual GetSingleColor, so a subclass that overrides
 * that one changes both.
 */
#include "schemes/MSingleColorScheme.h"

#include "VELT_ConstDataContainer.h"
#include "schemes/ColorSchemeXmlWriter.h"
#include "schemes/SchemeRecords.h"
#include "schemes/SchemeValues.h"

#include <QDataStream>

MSingleColorScheme::MSingleColorScheme(const QColor& color, int brush, int pen)
    : MColorScheme(Single), mColor(color), mBrush(brush), mPen(pen)
{
}

void MSingleColorScheme::Save(QDataStream& stream) const { stream << mColor << qint32(mBrush) << qint32(mPen); }

void MSingleColorScheme::Restore(QDataStream& stream)
{
    qint32 brush = mBrush, pen = mPen;
    SchemeRecords::ReadColor(stream, mColor);
    stream >> brush >> pen;
    mBrush = brush;
    mPen = pen;
}

QString MSingleColorScheme::WriteXml() const
{
    ColorSchemeXmlWriter writer(QStringLiteral("single"));
    writer.AddColor(writer.Root(), QStringLiteral("color"), mColor);
    writer.AddInt(writer.Root(), QStringLiteral("brush"), mBrush);
    writer.AddInt(writer.Root(), QStringLiteral("pen"), mPen);
    return writer.ToString();
}

QList<LegendEntry> MSingleColorScheme::GetLegendEntries() const
{
    LegendEntry entry;
    entry.label = mColor.isValid() ? QStringLiteral("Single color") : QStringLiteral("Transparent");
    // A transparent scheme shows as white in the legend, while brush and pen keep their stored
    // numbers.
    entry.color = mColor.isValid() ? mColor : QColor(255, 255, 255, 255);
    entry.brush = mBrush;
    entry.pen = mPen;
    return { entry };
}

bool MSingleColorScheme::GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                                  int* pen) const
{
    // The first dataset alone decides; with no dataset bound there is no missing value and the
    // colour applies to each object.
    if (!data.isEmpty() && SchemeValues::IsMissing(data.first(), index))
        return false;
    return GetSingleColor(color, brush, pen);
}

// The zeros for an invalid colour are Qt::NoBrush and Qt::NoPen.
bool MSingleColorScheme::GetSingleColor(QColor* color, int* brush, int* pen) const
{
    *color = mColor;
    *brush = mColor.isValid() ? mBrush : 0;
    *pen = mColor.isValid() ? mPen : 0;
    return true;
}

void MSingleColorScheme::SetSingleColor(const QColor& color, int brush, int pen)
{
    mColor = color;
    mBrush = brush;
    mPen = pen;
}

// Brush and pen stay stored even while the colour is invalid, so they apply again once a valid
// colour is set.
void MSingleColorScheme::SetColor(const QColor& color) { mColor = color; }
