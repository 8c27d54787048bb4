#pragma once
// The 155 meuse samples of package sp as tests/data/variogram/meuse_points.txt holds them: their
// places, log(zinc) and the trend column; empty when the file cannot be read.

#include "TestPaths.h"

#include <QFile>
#include <QPointF>
#include <QTextStream>
#include <QVector>

struct MeuseSamples
{
    QVector<QPointF> places;
    QVector<double> zinc;
    QVector<double> trend;

    static MeuseSamples Read()
    {
        MeuseSamples samples;
        QFile file(TestPaths::Data(QStringLiteral("variogram/meuse_points.txt")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return samples;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList row = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (row.size() < 4 || row.at(0).startsWith(QLatin1Char('#')))
                continue;
            samples.places.append({ row.at(0).toDouble(), row.at(1).toDouble() });
            samples.zinc.append(row.at(2).toDouble());
            samples.trend.append(row.at(3).toDouble());
        }
        return samples;
    }
};
