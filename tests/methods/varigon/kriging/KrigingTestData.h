#pragma once
// Fixtures of the kriging tests: point geographies and decimal datasets of one slice over the
// times 0 to 100 (read at 50, NaN standing for a missing value), the tables R wrote into
// tests/data/kriging, and variogram structures.

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"
#include "TestPaths.h"
#include "VariogramBasicModelProps.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

inline int DecimalDataset(int geography, const QVector<double>& values)
{
    const int id = VELT_NewVectorDataset(geography, QStringLiteral("z"), MVectorDataset::TimeSlice,
                                         DataTypeCode::Decimal, 1, QString());
    QSet<int> missing;
    for (int i = 0; i < values.size(); ++i)
        if (std::isnan(values[i]))
            missing.insert(i);
    EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100), values, missing, false, false));
    return id;
}

// One point object per point, each over the times 0 to 100, in a box around them.
inline int PointsAround(const QVector<QPointF>& points)
{
    QRectF box;
    for (const QPointF& p : points)
        box = box.united(QRectF(p, QSizeF(1, 1)));
    return BuildGeography(box.adjusted(-10, -10, 10, 10), 0, 100, [&] {
        for (const QPointF& p : points)
            if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), p, Span(0, 100)))
                return false;
        return true;
    });
}

// The rows of tests/data/kriging/<name> after its header, as numbers.
inline QVector<QVector<double>> KrigingCsv(const QString& name)
{
    QFile file(TestPaths::Data(QStringLiteral("kriging/%1").arg(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    file.readLine();
    QVector<QVector<double>> rows;
    while (!file.atEnd()) {
        const QList<QByteArray> cells = file.readLine().trimmed().split(',');
        QVector<double> row;
        for (const QByteArray& cell : cells)
            row.append(cell.toDouble());
        if (!cells.isEmpty() && !cells[0].isEmpty())
            rows.append(row);
    }
    return rows;
}

// Whether a sample lies on one of the 4 x 4 points at fifths of the 40 m cell around the centre,
// where the engine discretizes a raster cell: there gstat's block kriging differs from the
// engine's by the nugget.
inline bool SampleOnACellPoint(const QVector<QPointF>& samples, const QPointF& centre)
{
    for (const QPointF& p : samples)
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                if (p == centre + QPointF((i / 5.0 - 0.5) * 40, (j / 5.0 - 0.5) * 40))
                    return true;
    return false;
}

// Type 0 nugget, 1 spherical; one range in every direction.
inline VariogramBasicModelProps KrigingStructure(int type, double sill, double range)
{
    VariogramBasicModelProps s;
    s.modelType = type;
    s.sill = sill;
    s.minRange = s.maxRange = s.effectiveRange = range;
    return s;
}
