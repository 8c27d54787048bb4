/*
 * Turns the XML text of a colour scheme into a new scheme object. Read bounds the nesting, parses
 * the text and hands the first scheme element to the reader for its type. The readers collect the
 * children they need through Fields, by position in a list of names, and walk repeated records
 * with Repeated. Each one creates its scheme only after its checks have passed, so a rejected text
 * leaves no half-built object behind, and nothing is kept between calls.
 */
#include "schemes/ColorSchemeXmlReader.h"

#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MTrueColorScheme.h"

#include "XmlNesting.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

#include <optional>

namespace {

// The direct child elements that a record needs, each present or the whole record fails.
class Fields
{
public:
    // The order of the names fixes the indices used by the accessors below, so a name inserted in
    // the middle shifts all later ones. Only direct children are looked up, and the first of
    // several with the same name counts.
    Fields(const QDomElement& parent, std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const QDomElement child = parent.firstChildElement(QLatin1String(name));
            if (child.isNull())
                mComplete = false;
            // A missing child is appended as a null element too, so that index i still belongs to
            // the i-th name. Callers test IsComplete before they read a field.
            mElements.append(child);
        }
    }
    bool IsComplete() const { return mComplete; }
    QString Text(int i) const { return mElements[i].text(); }
    int Int(int i) const { return Text(i).toInt(); }
    double Double(int i) const { return Text(i).toDouble(); }
    // Opaque from the number as the plain form gives it; the "alpha" and "invalid" markers bring
    // back what the writer kept of transparency.
    QColor Color(int i) const
    {
        const QDomElement& element = mElements[i];
        if (element.attribute(QStringLiteral("invalid")) == QLatin1String("1"))
            return QColor();
        // The number is unsigned decimal ARGB: 4294901760 is 0xFFFF0000, an opaque red, and too
        // large for a signed int. Text that does not parse gives 0 and so opaque black.
        QColor color(QRgb(element.text().toUInt()));
        color.setAlpha(255);
        // The marker, not the top byte of the number, decides the transparency; values outside the
        // range are clamped, so 300 becomes 255.
        if (element.hasAttribute(QStringLiteral("alpha")))
            color.setAlpha(qBound(0, element.attribute(QStringLiteral("alpha")).toInt(), 255));
        return color;
    }

private:
    QList<QDomElement> mElements;
    bool mComplete = true;
};

QString PaletteName(const QDomElement& root)
{
    const QDomElement palette = root.firstChildElement(QStringLiteral("palette"));
    // Only an absent name falls back to "Custom"; a name that is present but empty is kept as it
    // is.
    if (palette.isNull() || !palette.hasAttribute(QStringLiteral("name")))
        return QStringLiteral("Custom");
    return palette.attribute(QStringLiteral("name"));
}

// The repeated children of a required list element; empty when the list element is missing.
QList<QDomElement> Repeated(const QDomElement& root, const QString& listName, const QString& itemName)
{
    QList<QDomElement> items;
    const QDomElement list = root.firstChildElement(listName);
    // A missing list is a null element, whose first child is null as well, so the loop ends at
    // once. Children with other names are passed over.
    for (QDomElement item = list.firstChildElement(itemName); !item.isNull(); item = item.nextSiblingElement(itemName))
        items.append(item);
    return items;
}

// A category value by its "type"; nothing for an unknown kind. Integers take 64 bits, signed or
// unsigned; a text that is no integer reads as 0.
std::optional<MDatum> CategoryValue(const QDomElement& element)
{
    const QString kind = element.attribute(QStringLiteral("type"));
    const QString text = element.text();
    if (kind == QLatin1String("Integer")) {
        bool ok = false;
        // Signed is tried first so that negative numbers work. 9223372036854775808 is one above
        // the signed maximum, fails here and is then read as unsigned.
        const qlonglong signedValue = text.toLongLong(&ok);
        if (ok)
            return MDatum(static_cast<long long>(signedValue));
        const qulonglong unsignedValue = text.toULongLong(&ok);
        return ok ? MDatum(static_cast<unsigned long long>(unsignedValue)) : MDatum(0);
    }
    if (kind == QLatin1String("Decimal"))
        return MDatum(text.toDouble());
    if (kind == QLatin1String("String"))
        return MDatum(text);
    return std::nullopt;
}

} // namespace

MColorScheme* ColorSchemeXmlReader::Read(const QString& text)
{
    QDomDocument document;
    // The order matters: the depth is measured on the raw text, and setContent runs only when that
    // is within the limit.
    if (XmlNesting::Measure(text, kDeepestNesting) != XmlNesting::Within || !document.setContent(text))
        return nullptr;
    // The search covers the whole document, so the scheme may sit inside other elements; any
    // further schemes are ignored.
    const QDomNodeList schemes = document.elementsByTagName(QStringLiteral("color_scheme"));
    if (schemes.isEmpty())
        return nullptr;
    const QDomElement root = schemes.at(0).toElement();
    if (!root.hasAttribute(QStringLiteral("type")))
        return nullptr;
    // The comparisons are case-sensitive: "HSL" matches only in capitals.
    const QString type = root.attribute(QStringLiteral("type"));
    if (type == QLatin1String("single"))
        return ReadSingle(root);
    if (type == QLatin1String("continuous"))
        return ReadContinuous(root);
    if (type == QLatin1String("HSL"))
        return ReadHueSaturation(root);
    if (type == QLatin1String("classified"))
        return ReadClassified(root);
    if (type == QLatin1String("categorical"))
        return ReadCategorical(root);
    if (type == QLatin1String("true-color"))
        return ReadTrueColor(root);
    return nullptr;
}

MColorScheme* ColorSchemeXmlReader::ReadSingle(const QDomElement& root)
{
    const Fields f(root, { "color", "brush", "pen" });
    if (!f.IsComplete())
        return nullptr;
    return new MSingleColorScheme(f.Color(0), f.Int(1), f.Int(2));
}

MColorScheme* ColorSchemeXmlReader::ReadContinuous(const QDomElement& root)
{
    QList<double> values;
    QList<QColor> colors;
    int brush = 1, pen = 1;
    for (const QDomElement& colorBreak :
         Repeated(root, QStringLiteral("color_breaks"), QStringLiteral("color_break"))) {
        const Fields f(colorBreak, { "value", "color", "brush", "pen" });
        if (!f.IsComplete())
            return nullptr;
        // The scheme has one brush and one pen for all its breaks, so the first break supplies
        // them. Later breaks must still carry both elements, but their numbers are not used.
        if (values.isEmpty()) {
            brush = f.Int(2);
            pen = f.Int(3);
        }
        values.append(f.Double(0));
        colors.append(f.Color(1));
    }
    // This also catches a missing color_breaks element, which arrives here as an empty list.
    if (values.size() < 2)
        return nullptr;
    return new MContinuousColorScheme(values, PaletteName(root), colors, 3, brush, pen);
}

MColorScheme* ColorSchemeXmlReader::ReadHueSaturation(const QDomElement& root)
{
    const Fields f(root,
                   { "minimum_hue", "maximum_hue", "minimum_saturation", "maximum_saturation", "minimum_hue_value",
                     "maximum_hue_value", "minimum_sat_value", "maximum_sat_value", "brush", "pen" });
    if (!f.IsComplete())
        return nullptr;
    // Hues and saturations are whole numbers, while the data values they are tied to, fields 4 to
    // 7, are doubles.
    return new MHSLColorScheme(f.Int(0), f.Int(1), f.Int(2), f.Int(3), f.Double(4), f.Double(5), f.Double(6),
                               f.Double(7), f.Int(8), f.Int(9));
}

MColorScheme* ColorSchemeXmlReader::ReadClassified(const QDomElement& root)
{
    QList<AttributeClass> classes;
    bool flagsWritten = true;
    for (const QDomElement& interval : Repeated(root, QStringLiteral("intervals"), QStringLiteral("interval"))) {
        const Fields f(interval, { "label", "minimum_value", "maximum_value", "color", "brush", "pen" });
        if (!f.IsComplete())
            return nullptr;
        // Size and symbol keep their defaults, as a colour scheme's text does not carry them.
        AttributeClass c;
        c.label = f.Text(0);
        c.minimum = f.Double(1);
        c.maximum = f.Double(2);
        c.color = f.Color(3);
        c.brush = f.Int(4);
        c.pen = f.Int(5);
        // Optional, hence read outside Fields. A single interval without it clears flagsWritten
        // for the whole list.
        const QDomElement inclusive = interval.firstChildElement(QStringLiteral("inclusive"));
        flagsWritten = flagsWritten && !inclusive.isNull();
        c.inclusive = inclusive.text().toInt() != 0;
        classes.append(c);
    }
    if (classes.size() < 2)
        return nullptr;
    // Texts without the flags: the last class alone takes its upper bound.
    if (!flagsWritten) {
        // The flags that were present are overwritten too: three intervals with 1, none and 1 end
        // up as false, false and true.
        for (int i = 0; i < classes.size(); ++i)
            classes[i].inclusive = i == classes.size() - 1;
    }
    const QDomElement classType = root.firstChildElement(QStringLiteral("class_type"));
    auto* scheme = new MClassifiedColorScheme(PaletteName(root), classes);
    // Only a missing element gives 3; one whose text is no number gives 0.
    scheme->SetClassType(classType.isNull() ? 3 : classType.text().toInt());
    return scheme;
}

MColorScheme* ColorSchemeXmlReader::ReadCategorical(const QDomElement& root)
{
    QList<AttributeCategory> categories;
    for (const QDomElement& category : Repeated(root, QStringLiteral("categories"), QStringLiteral("category"))) {
        const Fields f(category, { "label", "values", "color", "brush", "pen" });
        if (!f.IsComplete())
            return nullptr;
        AttributeCategory c;
        c.label = f.Text(0);
        // Fields has only proved that the "values" element exists; its entries are read here. The
        // set merges equal values into one.
        for (const QDomElement& element : Repeated(category, QStringLiteral("values"), QStringLiteral("value"))) {
            const std::optional<MDatum> value = CategoryValue(element);
            // One value of unknown kind rejects the whole scheme rather than dropping that value
            // from its category.
            if (!value)
                return nullptr;
            c.values.insert(*value);
        }
        // A category without values could never match any data, so it counts as a defect.
        if (c.values.isEmpty())
            return nullptr;
        c.color = f.Color(2);
        c.brush = f.Int(3);
        c.pen = f.Int(4);
        categories.append(c);
    }
    if (categories.size() < 2)
        return nullptr;
    return new MCategoricalColorScheme(categories, PaletteName(root));
}

MColorScheme* ColorSchemeXmlReader::ReadTrueColor(const QDomElement& root)
{
    const Fields f(root, { "bit_depth" });
    if (!f.IsComplete())
        return nullptr;
    return new MTrueColorScheme(f.Int(0));
}
