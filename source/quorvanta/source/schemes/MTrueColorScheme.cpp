/*
 * Reads each object's colour directly from the data instead of deriving it from a value. The bit
 * depth only passes through the stream and the XML.
 */
#include "schemes/MTrueColorScheme.h"

#include "VELT_ConstDataContainer.h"
#include "schemes/ColorSchemeXmlWriter.h"
#include "schemes/SchemeValues.h"

#include <QDataStream>

MTrueColorScheme::MTrueColorScheme(int bitDepth) : MColorScheme(TrueColor), mBitDepth(bitDepth) {}

void MTrueColorScheme::Save(QDataStream& stream) const { stream << qint32(mBitDepth); }

void MTrueColorScheme::Restore(QDataStream& stream)
{
    qint32 bitDepth = mBitDepth;
    stream >> bitDepth;
    mBitDepth = bitDepth;
}

QString MTrueColorScheme::WriteXml() const
{
    ColorSchemeXmlWriter writer(QStringLiteral("true-color"));
    writer.AddInt(writer.Root(), QStringLiteral("bit_depth"), mBitDepth);
    return writer.ToString();
}

bool MTrueColorScheme::GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int*, int*) const
{
    // Needs exactly one dataset, and one that holds colours; otherwise the output colour is
    // untouched.
    if (data.size() != 1 || SchemeValues::IsMissing(data.first(), index) || !data.first().isValid()
        || !data.first().isColorData())
        return false;
    // The channels arrive as 16-bit numbers and are capped, not scaled: 300 becomes 255.
    unsigned short alpha = 255, red = 0, green = 0, blue = 0;
    data.first().colorValues(index, alpha, red, green, blue);
    *color = QColor(qMin<int>(red, 255), qMin<int>(green, 255), qMin<int>(blue, 255), qMin<int>(alpha, 255));
    return true;
}
