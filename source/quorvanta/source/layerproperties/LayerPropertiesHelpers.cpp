/*
 * Turns colours, brush patterns, pen styles and palettes into small pixmaps and icons, and
 * computes the colours of ramps. The functions keep no state between calls; drawing starts from a
 * new pixmap filled with white. SpreadPaletteColors yields a colour list that SetContinuousColors
 * can put on a bar with its values, and MakeGradientPixmap asks GradientColumnColor for the colour
 * of each column. Pattern and style numbers are cast straight to Qt's enums, so they must be valid
 * there.
 */
#include "layerproperties/LayerPropertiesHelpers.h"

#include "schemes/MColorBarWidget.h"
#include "schemes/MClassPalette.h"
#include "schemes/PointSymbols.h"
#include "velt_error.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>
#include <QPen>

#include <algorithm>

namespace {

// Step k of n from a to b; n must not be 0. Multiplying before dividing keeps the precision: from
// 0 to 255, step 1 of 4 is 255 * 1 / 4 = 63.
QColor Between(const QColor& a, const QColor& b, int k, int n)
{
    return QColor(a.red() + (b.red() - a.red()) * k / n, a.green() + (b.green() - a.green()) * k / n,
                  a.blue() + (b.blue() - a.blue()) * k / n, 255);
}

// An invalid QColor has black channels, so without this a class without a colour would be painted
// black.
QColor ShownColor(const QColor& color) { return color.isValid() ? color : QColor(Qt::white); }

} // namespace

void PrepareSymbologyTable(QTableWidget* table, QAbstractItemView::SelectionBehavior selection)
{
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(selection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsMovable(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The size of the cell swatches below, which are therefore shown unscaled.
    table->setIconSize(QSize(40, 20));
    table->setSortingEnabled(false);
}

QList<QColor> SpreadPaletteColors(const ContinuousPalette& palette, int n)
{
    QList<QColor> colors;
    const int m = palette.mColors.size();
    // The result can be shorter than n: an empty palette gives an empty list.
    if (n <= 0 || m == 0)
        return colors;
    // Both divisors below, m - 1 and n - 1, would be 0 in these cases.
    if (m == 1 || n == 1) {
        for (int i = 0; i < n; ++i)
            colors.append(palette.mColors.first());
        return colors;
    }
    // With m = 3 and n = 6 the palette colours land at 0, 2 and 5. Neighbouring segments share an
    // end, so position 2 is written twice, with the same colour.
    if (m < n) {
        for (int i = 0; i < n; ++i)
            colors.append(QColor());
        for (int j = 0; j + 1 < m; ++j) {
            const int from = j * (n - 1) / (m - 1);
            const int to = (j + 1) * (n - 1) / (m - 1);
            for (int p = from; p <= to; ++p)
                colors[p] = to == from ? palette.mColors[j]
                                       : Between(palette.mColors[j], palette.mColors[j + 1], p - from, to - from);
        }
        return colors;
    }
    // Here m >= n, so colours are skipped: m = 6 and n = 4 takes palette colours 0, 1, 3 and 5.
    for (int i = 0; i < n; ++i)
        colors.append(palette.mColors[i * (m - 1) / (n - 1)]);
    return colors;
}

void SetContinuousColors(MColorBarWidget* bar, const QList<QColor>& colors, const QList<double>& values)
{
    VELT_ASSERT(colors.size() == values.size());
    bar->mColors = colors;
    bar->mValues = values;
    bar->mMode = MColorBarWidget::ContinuousRamp;
    bar->update();
}

QPixmap MakeSwatchPixmap(int pattern, const QColor& color)
{
    QPixmap pixmap(40, 40);
    // Hatched brushes leave gaps, which would otherwise show the uninitialised pixmap.
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 0, 40, 40), QBrush(ShownColor(color), Qt::BrushStyle(pattern)));
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A one-pixel outline reaches one pixel past the rectangle's size, so 39 puts the frame on the
    // last row and column.
    painter.drawRect(QRect(0, 0, 39, 39));
    return pixmap;
}

QPixmap MakeLineSwatchPixmap(int style, const QColor& color)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QBrush(ShownColor(color)), 3, Qt::PenStyle(style), Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(0, 0, 40, 40);
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(QRect(0, 0, 39, 39));
    return pixmap;
}

QPixmap MakeCellFillSwatch(const QColor& color, int pattern)
{
    QPixmap pixmap(40, 20);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 0, 40, 20), QBrush(ShownColor(color), Qt::BrushStyle(pattern)));
    painter.end();
    return pixmap;
}

QPixmap MakeCellLineSwatch(const QColor& color, int style)
{
    QPixmap pixmap(40, 20);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QBrush(ShownColor(color)), 2, Qt::PenStyle(style), Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(0, 0, 40, 20);
    painter.end();
    return pixmap;
}

QPixmap MakeSymbolPreview(int symbol)
{
    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    PointSymbols::GetSymbolList(ids, names, pixmaps);
    const int at = ids.indexOf(symbol);
    // The position is -1 for an unknown id; the second test covers a pixmap list shorter than the
    // id list.
    if (at >= 0 && at < pixmaps.size())
        return pixmaps[at];
    QPixmap blank(16, 16);
    blank.fill(Qt::white);
    return blank;
}

QIcon MakePatternIcon(int pattern)
{
    QPixmap pixmap(100, 16);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 0, 100, 16), QBrush(Qt::black, Qt::BrushStyle(pattern)));
    painter.end();
    return QIcon(pixmap);
}

QIcon MakeLineStyleIcon(int style)
{
    QPixmap pixmap(100, 16);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QBrush(Qt::black), 3, Qt::PenStyle(style), Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(0, 7, 99, 7);
    painter.end();
    return QIcon(pixmap);
}

QIcon MakePaletteIcon(MPalette& palette)
{
    // A class palette holds the items of its class count; another palette the items it has.
    const auto* classes = dynamic_cast<const MClassPalette*>(&palette);
    // At least 1, as a pixmap of width 0 would be null.
    const int k = std::max(1, std::min(10, classes ? classes->GetClassCount() : palette.GetItemCount()));
    QPixmap pixmap(10 * k, 16);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    for (int i = 0; i < k; ++i) {
        const PaletteItem item = palette.GetPaletteItem(i);
        painter.fillRect(QRect(10 * i, 0, 10, 16), QBrush(ShownColor(item.color), Qt::BrushStyle(item.brush)));
    }
    painter.end();
    return QIcon(pixmap);
}

QColor GradientColumnColor(const QList<QColor>& colors, int x)
{
    const int n = colors.size();
    if (n == 0)
        return QColor(Qt::white);
    if (n == 1)
        return QColor(colors.first().red(), colors.first().green(), colors.first().blue(), 255);
    // Columns 0 to 99 give t from 0 to 0.99. With three colours, column 75 has t = 0.75, the loop
    // stops at i = 2 and f = 2 * 0.75 - 1 = 0.5: halfway between the second and third colour.
    const double t = 0.01 * x;
    int i = 1;
    while (i < n - 1 && t > double(i) / (n - 1))
        ++i;
    const double f = (n - 1) * t - (i - 1);
    const QColor& a = colors[i - 1];
    const QColor& b = colors[i];
    return QColor(int(a.red() + f * (b.red() - a.red())), int(a.green() + f * (b.green() - a.green())),
                  int(a.blue() + f * (b.blue() - a.blue())), 255);
}

QPixmap MakeGradientPixmap(const QList<QColor>& colors)
{
    QPixmap pixmap(100, 16);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    for (int x = 0; x < 100; ++x) {
        painter.setPen(GradientColumnColor(colors, x));
        painter.drawLine(x, 0, x, 15);
    }
    return pixmap;
}

// The order of the arguments can matter by one: 0 and 255 give 127, 255 and 0 give 128.
QColor MidpointColor(const QColor& a, const QColor& b)
{
    return QColor(a.red() + (b.red() - a.red()) / 2, a.green() + (b.green() - a.green()) / 2,
                  a.blue() + (b.blue() - a.blue()) / 2, 255);
}
