/*
 * Loads the reference figures from two CSV files and builds from them a geography of 49 points,
 * its two datasets and two sets of weights. A test derived from ColumbusTest computes a statistic
 * on these and hands the result to ExpectNear, which compares it object by object with the
 * reference column of the given name. The integer members are -1 until SetUp has filled them.
 */
#pragma once
// spData's columbus polygons as 49 points carrying the crime and income values, with the queen
// weights (row-standardised, with and without each object itself) that columbus.R wrote as GWT
// files, and the figures spdep printed for them (tests/data/localstats/columbus.R).

#include "LocalStatsFixture.h"
#include "TestPaths.h"

#include <QMap>

struct ColumbusReference
{
    // Column name -> one value per object.
    QMap<QString, QVector<double>> local;
    // Statistic name -> value.
    QMap<QString, double> global;
};

inline QString LocalStatsData(const char* name)
{
    return TestPaths::Data(QStringLiteral("localstats/")) + QString::fromLatin1(name);
}

// Blank lines are dropped and cells trimmed. Lines are split at each comma and quotes have no
// meaning, so a cell can't contain a comma.
inline QList<QStringList> CsvRows(const char* name)
{
    QFile file(LocalStatsData(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<QStringList> rows;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty())
            continue;
        QStringList cells = line.split(QLatin1Char(','));
        for (QString& cell : cells)
            cell = cell.trimmed();
        rows << cells;
    }
    return rows;
}

inline ColumbusReference ReadColumbusReference()
{
    ColumbusReference reference;
    const QList<QStringList> local = CsvRows("columbus_local.csv");
    // Row 0 holds the names, which become the keys. Row 1 becomes the value of object 0, so the
    // file must list the objects in the geography's order, with no row shorter than the header.
    for (int row = 1; row < local.size(); ++row)
        for (int column = 0; column < local[0].size(); ++column)
            reference.local[local[0][column]] << local[row][column].toDouble();
    const QList<QStringList> global = CsvRows("columbus_global.csv");
    for (int row = 1; row < global.size(); ++row)
        reference.global[global[row][0]] = global[row][1].toDouble();
    return reference;
}

class ColumbusTest : public LocalStatsTest
{
protected:
    void SetUp() override
    {
        LocalStatsTest::SetUp();
        reference = ReadColumbusReference();
        const int n = reference.local[QStringLiteral("crime")].size();
        ASSERT_EQ(49, n);
        geography = Points(n);
        crime = Dataset(geography, reference.local[QStringLiteral("crime")], 0, 100, QStringLiteral("CRIME"));
        income = Dataset(geography, reference.local[QStringLiteral("income")], 0, 100, QStringLiteral("INC"));
        queen = GwtWeights(geography, LocalStatsData("columbus_queen.gwt"), QStringLiteral("queen"));
        queenWithSelf = GwtWeights(geography, LocalStatsData("columbus_queen_self.gwt"), QStringLiteral("queen self"));
        ASSERT_GE(queen, 0);
        ASSERT_GE(queenWithSelf, 0);
    }

    void ExpectNear(const QVector<double>& actual, const QString& column, double tolerance = 1e-9)
    {
        // Looking up an unknown name inserts an empty column, so a misspelt one fails the size
        // check below, 0 against 49.
        const QVector<double>& expected = reference.local[column];
        ASSERT_EQ(expected.size(), actual.size()) << column.toStdString();
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], actual[i], tolerance) << column.toStdString() << " of object " << i;
    }

    ColumbusReference reference;
    int geography = -1;
    int crime = -1;
    int income = -1;
    int queen = -1;
    int queenWithSelf = -1;
};
