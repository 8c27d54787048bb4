#pragma once
// The tables of tests/data/qstat: the residences of the baltim persons and the other rows the R
// scripts write.

#include "PluginGeographies.h"
#include "TestPaths.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

// One residence of a person: its location over [start, end).
struct ResidenceRow
{
    int person;
    double x;
    double y;
    qint64 start;
    qint64 end;
};

// The rows of a CSV file of tests/data/qstat, header left out.
inline QList<QStringList> QStatRows(const QString& name)
{
    QFile file(TestPaths::Data(QStringLiteral("qstat/")) + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
    QList<QStringList> rows;
    QTextStream in(&file);
    in.readLine();
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        line.remove(QLatin1Char('"'));
        if (!line.isEmpty())
            rows << line.split(QLatin1Char(','));
    }
    return rows;
}

inline QVector<ResidenceRow> BaltimResidences()
{
    QVector<ResidenceRow> residences;
    for (const QStringList& row : QStatRows(QStringLiteral("persons.csv")))
        residences.append({ row[0].toInt(), row[1].toDouble(), row[2].toDouble(), qint64(row[3].toDouble()),
                            qint64(row[4].toDouble()) });
    return residences;
}

// A date geography of point objects (persons or focus objects), each observation closed at its
// start and open at its end; its time span in start and end.
inline int PointChains(const QVector<ResidenceRow>& rows, qint64& start, qint64& end)
{
    start = std::numeric_limits<qint64>::max();
    end = std::numeric_limits<qint64>::min();
    int objects = 0;
    for (const ResidenceRow& row : rows) {
        start = std::min(start, row.start);
        end = std::max(end, row.end);
        objects = std::max(objects, row.person + 1);
    }
    return BuildGeography(QRectF(-100000, -100000, 200000, 200000), start, end, [&] {
        QVector<int> chains;
        for (int p = 0; p < objects; ++p)
            chains.append(VELT_CreateNewObjectChain());
        for (const ResidenceRow& row : rows)
            if (!VELT_AddPointToChain(unsigned(chains[row.person]), QPointF(row.x, row.y),
                                      Span(row.start, row.end, true, false)))
                return false;
        return true;
    });
}
