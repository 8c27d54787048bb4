/*
 * Maps discrete data values to a colour, brush and pen through a list of categories. The same list
 * feeds the binary stream, the XML text, the legend and the lookups. Lookups go through
 * SchemeValues::CategoryIndex; GetColor reports a value without a category as false, while the
 * GetCategory overloads treat it as an internal error. Restore depends on the global loading
 * version, which must be set before it runs.
 */
#include "schemes/MCategoricalColorScheme.h"

#include "VELT_ConstDataContainer.h"
#include "VersionNumbers.h"
#include "schemes/ColorSchemeXmlWriter.h"
#include "schemes/SchemeRecords.h"
#include "schemes/SchemeValues.h"
#include "velt_error.h"

#include <QDataStream>

MCategoricalColorScheme::MCategoricalColorScheme() : MColorScheme(Categorical), mPaletteName(QStringLiteral("Custom"))
{
}

MCategoricalColorScheme::MCategoricalColorScheme(const QList<AttributeCategory>& categories, const QString& name)
    : MColorScheme(Categorical), mCategories(categories), mPaletteName(name)
{
}

void MCategoricalColorScheme::Save(QDataStream& stream) const
{
    // Restore reads in this same order, categories first and then the palette name, so the two
    // must change together.
    SchemeRecords::WriteCategories(stream, mCategories);
    stream << mPaletteName;
}

void MCategoricalColorScheme::Restore(QDataStream& stream)
{
    // By the numbering of project versions 179999 is 1.79.999, so files from 1.80.0 on take the
    // current record layout.
    mCategories = loadingVersionNumber <= 179999
                      ? SchemeRecords::ReadOldCategories(stream, SchemeRecords::ColorAndStyle)
                      : SchemeRecords::ReadCategories(stream);
    // Files up to 2.1.2 hold no palette name. Reading one there would consume bytes of whatever
    // follows, so the present name is kept, "Custom" in a default-constructed scheme.
    if (loadingVersionNumber > 201002)
        stream >> mPaletteName;
}

QString MCategoricalColorScheme::DatumKindText(const MDatum& value)
{
    if (value.type() == MDatum::Integer)
        return QStringLiteral("Integer");
    if (value.type() == MDatum::Double)
        return QStringLiteral("Decimal");
    // Every kind other than the two above is labelled "String". The XML reader accepts just these
    // three words, so a new one has to be added there as well.
    return QStringLiteral("String");
}

QString MCategoricalColorScheme::WriteXml() const
{
    ColorSchemeXmlWriter writer(QStringLiteral("categorical"));
    writer.AddPalette(writer.Root(), mPaletteName);
    QDomElement categories = writer.AddElement(writer.Root(), QStringLiteral("categories"));
    // The XML reader requires label, values, color, brush and pen in each category; leaving one
    // out makes it reject the scheme. Size and symbol are not written.
    for (const AttributeCategory& c : mCategories) {
        QDomElement category = writer.AddElement(categories, QStringLiteral("category"));
        writer.AddText(category, QStringLiteral("label"), c.label);
        QDomElement values = writer.AddElement(category, QStringLiteral("values"));
        // The values come from a QSet, so their order in the text is not fixed.
        for (const MDatum& value : c.values) {
            // Decimals in their shortest exact form, so they read back as the same number.
            const QString text = value.type() == MDatum::Double
                                     ? ColorSchemeXmlWriter::DoubleText(static_cast<double>(value))
                                     : value.toString(15);
            writer.AddText(values, QStringLiteral("value"), text);
            // The last child is the value element added just above; the reader needs its type to
            // rebuild the datum.
            values.lastChildElement().setAttribute(QStringLiteral("type"), DatumKindText(value));
        }
        writer.AddColor(category, QStringLiteral("color"), c.color);
        writer.AddInt(category, QStringLiteral("brush"), c.brush);
        writer.AddInt(category, QStringLiteral("pen"), c.pen);
    }
    return writer.ToString();
}

QList<LegendEntry> MCategoricalColorScheme::GetLegendEntries() const
{
    QList<LegendEntry> entries;
    for (const AttributeCategory& c : mCategories)
        entries.append(LegendEntry { c.label, c.color, c.brush, c.pen });
    return entries;
}

bool MCategoricalColorScheme::GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                                       int* pen) const
{
    MDatum value;
    // Exactly one data container is expected. On each false return the three outputs are left
    // untouched, so callers must not read them then.
    if (data.size() != 1 || !SchemeValues::Datum(data.first(), index, &value))
        return false;
    const int i = SchemeValues::CategoryIndex(mCategories, value);
    if (i < 0)
        return false;
    *color = mCategories[i].color;
    *brush = mCategories[i].brush;
    *pen = mCategories[i].pen;
    return true;
}

QList<AttributeCategory> MCategoricalColorScheme::GetCategories() const { return mCategories; }

AttributeCategory MCategoricalColorScheme::GetCategory(int value) const { return CategoryHolding(MDatum(value)); }

AttributeCategory MCategoricalColorScheme::GetCategory(const MDatum& value) const
{
    VELT_ASSERT(!value.IsMissing());
    return CategoryHolding(value);
}

int MCategoricalColorScheme::GetCategoryCount() const { return mCategories.size(); }

AttributeCategory MCategoricalColorScheme::CategoryHolding(const MDatum& value) const
{
    const int i = SchemeValues::CategoryIndex(mCategories, value);
    // A negative index means that no category holds the value. Callers that cannot rule this out
    // should use GetColor, which reports it instead.
    if (i < 0)
        VELT_FAIL("No category associated with data");
    return mCategories[i];
}
