/*
 * Compares the look of a map object and streams it. The two stream operators mirror each other
 * field by field, so a change of order or type in one has to be made in the other.
 */
#include "layers/MObjectAttributes.h"

#include "layers/ObjectRecordFields.h"

// Colours compare by QColor's own equality, which tells an invalid colour from a valid one.
// Attributes with the default fill colour therefore differ from their copy read back from a
// stream.
bool MObjectAttributes::operator==(const MObjectAttributes& other) const
{
    return mFillColor == other.mFillColor && mLineColor == other.mLineColor && mExtraColor == other.mExtraColor
           && mFillStyle == other.mFillStyle && mLineStyle == other.mLineStyle && mSymbol == other.mSymbol
           && mSymbolSize == other.mSymbolSize && mLineWidth == other.mLineWidth && mLabel == other.mLabel;
}

QDataStream& operator<<(QDataStream& stream, const MObjectAttributes& attributes)
{
    ObjectRecordFields::WriteColor(stream, attributes.mFillColor);
    ObjectRecordFields::WriteColor(stream, attributes.mLineColor);
    ObjectRecordFields::WriteColor(stream, attributes.mExtraColor);
    // The casts fix each number at 32 bits in the record, whatever the size of int.
    stream << qint32(attributes.mFillStyle) << qint32(attributes.mLineStyle) << qint32(attributes.mSymbol)
           << qint32(attributes.mSymbolSize) << qint32(attributes.mLineWidth) << attributes.mLabel;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, MObjectAttributes& attributes)
{
    attributes.mFillColor = ObjectRecordFields::ReadColor(stream);
    attributes.mLineColor = ObjectRecordFields::ReadColor(stream);
    attributes.mExtraColor = ObjectRecordFields::ReadColor(stream);
    // A stream that ends early leaves zeros here, and these replace the defaults: the symbol size
    // becomes 0, not 5.
    qint32 values[5] = {};
    for (qint32& value : values)
        stream >> value;
    attributes.mFillStyle = values[0];
    attributes.mLineStyle = values[1];
    attributes.mSymbol = values[2];
    attributes.mSymbolSize = values[3];
    attributes.mLineWidth = values[4];
    stream >> attributes.mLabel;
    return stream;
}
