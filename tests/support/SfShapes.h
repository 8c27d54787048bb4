/*
 * Turns a line-based text file into named shapes: Lines drops blank and "#" lines, Words splits
 * the rest, and ReadShapes sorts them by first word. Ring lines go to the polygon line last read,
 * so their order matters. A file that cannot be opened gives empty maps, not an error.
 */
#pragma once
// The polygons and rectangles of tests/data/sf/polygons.txt and the lines of reference.txt, which
// reference.R computed from them once with R's sf (GEOS).

#include <QFile>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QTextStream>
#include "TestPaths.h"

namespace {

struct Shapes
{
    QMap<QString, QList<QList<QPointF>>> polygons;
    QMap<QString, QRectF> rects;
};

inline QStringList Lines(const QString& name)
{
    QFile file(TestPaths::Data(QStringLiteral("sf/")) + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Lines kept here hold at least one word, which lets ReadShapes take w[0] unchecked.
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.append(line);
    }
    return lines;
}

inline QStringList Words(const QString& line) { return line.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

inline Shapes ReadShapes()
{
    Shapes shapes;
    QString current;
    for (const QString& line : Lines(QStringLiteral("polygons.txt"))) {
        const QStringList w = Words(line);
        if (w[0] == QLatin1String("polygon")) {
            current = w[1];
        } else if (w[0] == QLatin1String("ring")) {
            QList<QPointF> ring;
            // "ring 0 0 4 0 4 3" gives three points; an unpaired last number is dropped.
            for (int i = 1; i + 1 < w.size(); i += 2)
                ring.append(QPointF(w[i].toDouble(), w[i + 1].toDouble()));
            shapes.polygons[current].append(ring);
        } else if (w[0] == QLatin1String("rect")) {
            // The last two numbers are width and height: "rect a 1 2 3 4" spans x 1 to 4, y 2 to
            // 6.
            shapes.rects[w[1]] = QRectF(w[2].toDouble(), w[3].toDouble(), w[4].toDouble(), w[5].toDouble());
        }
    }
    return shapes;
}

} // namespace
