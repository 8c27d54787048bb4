#pragma once
// Reads texts out of a grabbed item view or header: the text a cell should show is drawn once more
// in the view's font and its ink, column by column, compared with the ink inside the cell of the
// grabbed picture. A blank cell, another text or a cut-off text leaves other columns inked.

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cstdlib>

namespace GridReading {

// Which pixel columns of the rectangle hold ink: a pixel whose lightness lies more than half the
// way from the rectangle's most common lightness, its background, to the lightness farthest from
// it (dark text on a plain row, light text on a selected one). A rectangle without any pixel far
// from its background holds no ink.
inline QVector<bool> InkColumns(const QImage& image, const QRect& area)
{
    const QRect inside = area.intersected(image.rect());
    QVector<int> counts(256, 0);
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            ++counts[image.pixelColor(x, y).lightness()];
    const int background = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    int contrast = 0;
    for (int lightness = 0; lightness < 256; ++lightness)
        if (counts[lightness] > 0)
            contrast = std::max(contrast, std::abs(lightness - background));
    QVector<bool> inked(inside.width(), false);
    if (contrast < 60)
        return inked;
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom() && !inked[x - inside.left()]; ++y)
            inked[x - inside.left()] = 2 * std::abs(image.pixelColor(x, y).lightness() - background) > contrast;
    return inked;
}

// The inked columns from the first to the last, or empty when there is no ink.
inline QVector<bool> Trimmed(const QVector<bool>& columns)
{
    const int first = columns.indexOf(true);
    const int last = columns.lastIndexOf(true);
    return first < 0 ? QVector<bool>() : columns.mid(first, last - first + 1);
}

// The ink of the text as the font draws it, black on white.
inline QVector<bool> TextInk(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QImage canvas(metrics.horizontalAdvance(text) + 8, metrics.height() + 4, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(4, 2 + metrics.ascent()), text);
    painter.end();
    return Trimmed(InkColumns(canvas, canvas.rect()));
}

// Whether the rectangle of the picture shows the text: its inked columns, trimmed, span the width
// of the text drawn in the font and follow its gaps between glyphs. Glyphs placed at other
// fractions of a pixel move a gap by a column here and there, so one column in ten may differ.
inline bool Shows(const QImage& picture, const QRect& cell, const QString& text, const QFont& font)
{
    const QVector<bool> seen = Trimmed(InkColumns(picture, cell));
    const QVector<bool> wanted = TextInk(text, font);
    if (wanted.isEmpty() || std::abs(seen.size() - wanted.size()) > 2)
        return false;
    int differing = 0;
    for (int i = 0; i < std::min(seen.size(), wanted.size()); ++i)
        differing += seen[i] != wanted[i];
    return differing <= std::max(2, wanted.size() / 10);
}

// Whether the grabbed viewport shows the text in the cell of the index, its grid line and focus frame left out.
inline bool CellShows(QAbstractItemView* view, const QImage& viewport, const QModelIndex& index, const QString& text)
{
    return Shows(viewport, view->visualRect(index).adjusted(3, 3, -3, -3), text, view->font());
}

// Whether the grabbed header shows the text in the section of the logical index.
inline bool SectionShows(QHeaderView* header, const QImage& picture, int logical, const QString& text)
{
    const int start = header->sectionViewportPosition(logical);
    const QRect section = header->orientation() == Qt::Horizontal
                              ? QRect(start, 0, header->sectionSize(logical), header->height())
                              : QRect(0, start, header->width(), header->sectionSize(logical));
    return Shows(picture, section.adjusted(2, 2, -3, -3), text, header->font());
}

} // namespace GridReading
