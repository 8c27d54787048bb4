/*
 * Builds scheme objects from plain request structures and binds them to their datasets. The
 * request's type number picks the builder, and requests that depend on numeric values first look
 * up the dataset's global range, falling back to a plain scheme when there is none. The builders
 * return schemes fresh from new without owning them, so each result has to go straight into a
 * binding, as the two public functions at the end do.
 */
#include "schemes/SchemesFromInfo.h"

#include "MDataSource.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MCategoricalSymbolScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MClassifiedSymbolScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "schemes/MTrueColorScheme.h"
#include "schemes/ProjectDatasets.h"
#include "velt_error.h"

#include <optional>

namespace {
constexpr QRgb FallbackGrey = 0xFF969696;

struct ValueRange
{
    double minimum;
    double maximum;
};

// The dataset's global range (realization 0) when it is numeric and holds values.
std::optional<ValueRange> NumericRange(int datasetId)
{
    if (datasetId < 0)
        return std::nullopt;
    MDataSource* source = ProjectDatasets::DataSource(DataId(datasetId));
    if (!source || !source->IsNumeric(datasetId))
        return std::nullopt;
    MDatum minimum, maximum;
    // Both ends are needed: if either one cannot be fetched or is missing, there is no range at
    // all.
    if (!source->GetGlobalMin(datasetId, 0, minimum) || !source->GetGlobalMax(datasetId, 0, maximum)
        || minimum.IsMissing() || maximum.IsMissing())
        return std::nullopt;
    return ValueRange { minimum.toDouble(), maximum.toDouble() };
}

MDatum ToMDatum(const datum& value)
{
    switch (value.type) {
    case datum::Decimal: return MDatum(value.decimal);
    case datum::Integer: return MDatum(static_cast<long long>(value.integer));
    case datum::Text: return MDatum(value.text);
    // Any other type becomes a default MDatum.
    default: return MDatum();
    }
}

QSet<MDatum> ToMDatums(const QVector<datum>& values)
{
    // Duplicates collapse, and so do values that convert to equal datums.
    QSet<MDatum> set;
    for (const datum& value : values)
        set.insert(ToMDatum(value));
    return set;
}

// Ignores the alpha byte, so 0x00FF0000 comes out as solid red. Use it where a colour must show,
// and OptionalColor where alpha 0 means that none was given.
QColor Opaque(QRgb color) { return QColor::fromRgb(qRgb(qRed(color), qGreen(color), qBlue(color))); }

// A colour with alpha 0 is no colour.
QColor OptionalColor(QRgb color) { return qAlpha(color) == 0 ? QColor() : QColor::fromRgba(color); }

MColorScheme* ContinuousScheme(const ColorSchemeInfo& info, const ValueRange& range)
{
    QList<double> values(info.values.begin(), info.values.end());
    // Needs at least one break, which ColorScheme checks beforehand. The outer breaks give way to
    // the dataset's range and the inner ones stay: 0, 50, 100 over data from 12 to 80 becomes 12,
    // 50, 80. A single break ends up as the maximum, since that is assigned last.
    values.first() = range.minimum;
    values.last() = range.maximum;
    QList<QColor> colors;
    for (QRgb color : info.colors)
        colors.append(Opaque(color));
    return new MContinuousColorScheme(values, QStringLiteral("Custom"), colors, 3, info.fillPattern, info.lineStyle);
}

MColorScheme* ClassifiedScheme(const ColorSchemeInfo& info)
{
    QList<AttributeClass> classes;
    for (const ColorClassInfo& entry : info.classes) {
        AttributeClass item;
        // An entry with alpha 0 gets an invalid QColor rather than a transparent one.
        item.color = OptionalColor(entry.color);
        item.brush = entry.fillPattern;
        item.pen = entry.lineStyle;
        item.label = entry.label;
        // The bounds are taken as requested and not fitted to the dataset's range; size, symbol
        // and inclusive keep their defaults.
        item.minimum = entry.minimum;
        item.maximum = entry.maximum;
        classes.append(item);
    }
    return new MClassifiedColorScheme(QStringLiteral("Custom"), classes);
}

MColorScheme* CategoricalScheme(const ColorSchemeInfo& info)
{
    QList<AttributeCategory> categories;
    for (const ColorCategoryInfo& entry : info.categories) {
        AttributeCategory item;
        item.color = OptionalColor(entry.color);
        item.label = entry.label;
        item.values = ToMDatums(entry.values);
        item.brush = entry.fillPattern;
        item.pen = entry.lineStyle;
        categories.append(item);
    }
    return new MCategoricalColorScheme(categories, QStringLiteral("Custom"));
}

MColorScheme* HueSaturationScheme(const ColorSchemeInfo& info)
{
    VELT_ASSERT(info.dataIds.size() == 2);
    // The four hue and saturation ends and their four values.
    VELT_ASSERT(info.colors.size() >= 4 && info.values.size() >= 4);
    // In this kind of request the entries of colors are plain numbers, not packed colours, so they
    // are passed on as int and must not go through Opaque.
    return new MHSLColorScheme(int(info.colors[0]), int(info.colors[1]), int(info.colors[2]), int(info.colors[3]),
                               info.values[0], info.values[1], info.values[2], info.values[3], info.fillPattern,
                               info.lineStyle);
}

MColorScheme* ColorScheme(const ColorSchemeInfo& info)
{
    // A request without datasets yields id -1 here, which NumericRange answers with no range.
    const std::optional<ValueRange> range = NumericRange(info.dataIds.value(0, -1));
    // Single, categorical and true colour (0, 3 and 4) work without a numeric range. An unknown
    // type counts as by value: it is drawn in grey without a range and reaches the null default
    // with one.
    const bool byValue = info.type != 0 && info.type != 3 && info.type != 4;
    // A ramp needs at least one break to put the range on; its colours and breaks pair up.
    const bool rampUsable = info.type != 1 || !info.values.isEmpty();
    // This has to come before the switch: it guarantees that the range dereferenced for type 1
    // exists and that its first and last breaks do too. A ramp without breaks turns grey here and
    // never reaches the check that pairs colours with breaks.
    if (byValue && (!range || !rampUsable))
        return new MSingleColorScheme(Opaque(FallbackGrey), info.fillPattern, info.lineStyle);
    switch (info.type) {
    case 0: return new MSingleColorScheme(Opaque(info.color), info.fillPattern, info.lineStyle);
    case 1: VELT_ASSERT(info.colors.size() == info.values.size()); return ContinuousScheme(info, *range);
    case 2: return ClassifiedScheme(info);
    case 3: return CategoricalScheme(info);
    case 4: return new MTrueColorScheme(info.bitDepth);
    case 5: return HueSaturationScheme(info);
    default: return nullptr;
    }
}

MSymbolScheme* SymbolScheme(const SymbolSchemeInfo& info)
{
    // Only the classified type compares numbers. Categories match whole datums, which may be text,
    // so they need no range.
    if (info.type == 1 && !NumericRange(info.dataId))
        return new MSingleSymbolScheme(0);
    switch (info.type) {
    case 0: return new MSingleSymbolScheme(info.symbol);
    case 1: {
        QList<AttributeClass> classes;
        for (const SymbolClassInfo& entry : info.classes) {
            AttributeClass item;
            // Only the symbol and the bounds come from the request; colour, size, label and styles
            // keep the defaults of AttributeClass.
            item.symbol = entry.symbol;
            item.minimum = entry.minimum;
            item.maximum = entry.maximum;
            classes.append(item);
        }
        return new MClassifiedSymbolScheme(classes);
    }
    case 2: {
        QList<AttributeCategory> categories;
        for (const SymbolCategoryInfo& entry : info.categories) {
            AttributeCategory item;
            item.symbol = entry.symbol;
            // Converted the same way as for colour categories, so a request's values give equal
            // datums in both kinds of scheme.
            item.values = ToMDatums(entry.values);
            categories.append(item);
        }
        return new MCategoricalSymbolScheme(categories);
    }
    default: return nullptr;
    }
}
} // namespace

MLayerColorScheme CreateColorSchemeFromInfo(const ColorSchemeInfo& info)
{
    // The ids are all bound in the order given, although only the first one decides in ColorScheme
    // whether the grey fallback applies.
    QList<DataId> ids;
    for (int id : info.dataIds)
        ids.append(DataId(id));
    // The binding takes the scheme's first owner at once.
    return MLayerColorScheme(ColorScheme(info), ids, false);
}

MLayerSymbolScheme CreateSymbolSchemeFromInfo(const SymbolSchemeInfo& info)
{
    MSymbolScheme* scheme = SymbolScheme(info);
    // An unknown type leaves nothing to bind, so the dataset id is dropped along with it.
    if (!scheme)
        return MLayerSymbolScheme();
    return MLayerSymbolScheme(DataId(info.dataId), scheme, false);
}
