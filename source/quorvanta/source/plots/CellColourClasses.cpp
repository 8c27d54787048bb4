/*
 * Turns ascending cell values into coloured classes, and looks up the colour of a single value in
 * a scheme. Both builders first set the palette to the number of classes and then read its items,
 * since the items depend on that number. Empty input gives no classes and leaves the palette as it
 * was.
 */
#include "plots/CellColourClasses.h"

#include "quantiles.h"

namespace {

AttributeClass Coloured(const PaletteItem& item, double minimum, double maximum, bool inclusive)
{
    AttributeClass range;
    range.color = item.color;
    range.brush = item.brush;
    range.pen = item.pen;
    range.minimum = minimum;
    range.maximum = maximum;
    range.inclusive = inclusive;
    return range;
}

} // namespace

QList<AttributeClass> CellColourClasses::EqualIntervals(const QList<double>& ascending, int classCount,
                                                        MClassPalette& palette)
{
    QList<AttributeClass> classes;
    if (ascending.isEmpty() || classCount < 1)
        return classes;
    palette.SetClassCount(classCount);
    const QList<PaletteItem> items = palette.GetPaletteItems();
    const double smallest = ascending.first();
    const double step = (ascending.last() - smallest) / classCount;
    // The classes are adjacent: values from 0 to 10 in four classes have a step of 2.5, and only
    // the last, 7.5 to 10, is inclusive. If the palette offers fewer items than asked for, the
    // upper classes are left out.
    for (int j = 0; j < classCount && j < items.size(); ++j) {
        const bool last = j == classCount - 1;
        // The last class ends at the largest value itself, not at a sum that may round below it.
        classes.append(
            Coloured(items[j], smallest + j * step, last ? ascending.last() : smallest + (j + 1) * step, last));
    }
    return classes;
}

QList<AttributeClass> CellColourClasses::Quantiles(const QList<double>& ascending, int classCount,
                                                   MClassPalette& palette)
{
    QList<AttributeClass> classes;
    QMap<quantile, int> bins;
    // Too few distinct values for the count still give one class per distinct value.
    CalculateQuantileClasses(ascending, bins, classCount);
    if (bins.isEmpty())
        return classes;
    // The number of bins found, not classCount, goes to the palette, so that its colours are
    // spread over the classes that exist.
    palette.SetClassCount(bins.size());
    const QList<PaletteItem> items = palette.GetPaletteItems();
    int j = 0;
    // QMap iterates in key order, which pairs the palette's items with the bins in that order.
    for (auto bin = bins.constBegin(); bin != bins.constEnd() && j < items.size(); ++bin, ++j)
        classes.append(Coloured(items[j], bin.key().lower, bin.key().upper, true));
    return classes;
}

QColor CellColourClasses::Fill(const MClassifiedColorScheme& scheme, double value)
{
    QColor colour;
    int brush = 0, pen = 0;
    if (scheme.GetColorForValue(value, &colour, &brush, &pen))
        return colour;
    // Reached when the scheme finds no class for the value.
    return QColor(255, 255, 255);
}
