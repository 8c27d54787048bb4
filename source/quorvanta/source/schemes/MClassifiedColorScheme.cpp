/*
 * Colours an object by the class its number falls into. GetColor reduces the object's data to one
 * number and hands it to GetColorForValue, which asks SchemeValues for the class index and copies
 * that class's colour, brush and pen. The intervals, class type and palette name are what Save,
 * Restore and WriteXml carry; the stream's field order is fixed by Save and has to be matched in
 * Restore.
 */
#include "schemes/MClassifiedColorScheme.h"

#include "VELT_ConstDataContainer.h"
#include "VersionNumbers.h"
#include "schemes/ColorSchemeXmlWriter.h"
#include "schemes/SchemeRecords.h"
#include "schemes/SchemeValues.h"
#include "velt_error.h"

#include <QDataStream>

#include <cmath>

MClassifiedColorScheme::MClassifiedColorScheme() : MColorScheme(Classified), mPaletteName(QStringLiteral("Custom")) {}

MClassifiedColorScheme::MClassifiedColorScheme(const QString& name, const QList<AttributeClass>& intervals)
    : MColorScheme(Classified), mIntervals(intervals), mPaletteName(name)
{
}

void MClassifiedColorScheme::Save(QDataStream& stream) const
{
    stream << qint32(mClassType);
    SchemeRecords::WriteClasses(stream, mIntervals);
    stream << mPaletteName;
}

// Two version limits apply independently. Version 180000 has the class type and the newer class
// records but no palette name; the name is read from 201003 on. A field that the data lacks keeps
// the value the object already had.
void MClassifiedColorScheme::Restore(QDataStream& stream)
{
    if (loadingVersionNumber <= 179999) {
        // These records are read without a class type in front, unlike the newer ones.
        mIntervals = SchemeRecords::ReadOldClasses(stream, SchemeRecords::ColorAndStyle);
    } else {
        qint32 classType = 3;
        stream >> classType;
        mClassType = classType;
        mIntervals = SchemeRecords::ReadClasses(stream);
    }
    if (loadingVersionNumber > 201002)
        stream >> mPaletteName;
}

QString MClassifiedColorScheme::WriteXml() const
{
    ColorSchemeXmlWriter writer(QStringLiteral("classified"));
    writer.AddPalette(writer.Root(), mPaletteName);
    writer.AddInt(writer.Root(), QStringLiteral("class_type"), mClassType);
    QDomElement intervals = writer.AddElement(writer.Root(), QStringLiteral("intervals"));
    // Intervals are written in list order, each with its bounds and look.
    for (const AttributeClass& c : mIntervals) {
        QDomElement interval = writer.AddElement(intervals, QStringLiteral("interval"));
        writer.AddText(interval, QStringLiteral("label"), c.label);
        writer.AddDouble(interval, QStringLiteral("minimum_value"), c.minimum);
        writer.AddDouble(interval, QStringLiteral("maximum_value"), c.maximum);
        writer.AddColor(interval, QStringLiteral("color"), c.color);
        writer.AddInt(interval, QStringLiteral("brush"), c.brush);
        writer.AddInt(interval, QStringLiteral("pen"), c.pen);
        // Readers that do not know it take the last class alone as inclusive.
        writer.AddInt(interval, QStringLiteral("inclusive"), c.inclusive ? 1 : 0);
    }
    return writer.ToString();
}

QList<LegendEntry> MClassifiedColorScheme::GetLegendEntries() const
{
    QList<LegendEntry> entries;
    for (const AttributeClass& c : mIntervals)
        entries.append(LegendEntry { c.label, c.color, c.brush, c.pen });
    return entries;
}

bool MClassifiedColorScheme::GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                                      int* pen) const
{
    double value = 0.0;
    // The size test must come first: first() may not be called on an empty list, and || stops
    // before it. More than one container is refused too.
    if (data.size() != 1 || !SchemeValues::Number(data.first(), index, &value))
        return false;
    return GetColorForValue(value, color, brush, pen);
}

// The outputs are written only on success, so a caller's colour, brush and pen survive a false
// result.
bool MClassifiedColorScheme::GetColorForValue(double value, QColor* color, int* brush, int* pen) const
{
    // NaN and the infinities belong to no class and are turned away before the bounds are
    // compared.
    if (!std::isfinite(value))
        return false;
    const int i = SchemeValues::ClassIndex(mIntervals, value);
    // A negative index means that no class holds the value.
    if (i < 0)
        return false;
    *color = mIntervals[i].color;
    *brush = mIntervals[i].brush;
    *pen = mIntervals[i].pen;
    return true;
}

AttributeClass MClassifiedColorScheme::GetInterval(int i) const
{
    // An index outside the list is a caller's error here, not a case with an empty result; check
    // GetIntervalCount first.
    VELT_ASSERT(i >= 0 && i < mIntervals.size());
    return mIntervals[i];
}

QList<AttributeClass> MClassifiedColorScheme::GetIntervals() const { return mIntervals; }

int MClassifiedColorScheme::GetIntervalCount() const { return mIntervals.size(); }

int MClassifiedColorScheme::GetClassType() const { return mClassType; }

// Stores the number only; the intervals are not recomputed from it.
void MClassifiedColorScheme::SetClassType(int classType) { mClassType = classType; }
