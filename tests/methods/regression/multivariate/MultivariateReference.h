/*
 * Parses the reference file once per process into a map from case name to columns and figures, and
 * hands out cases by reference. A "case" line selects the entry that the following lines fill, so
 * anything before the first one is dropped. An unreadable file gives an empty map and an unknown
 * name an empty case, which the tests see as zero rows and empty figures.
 */
#pragma once
// The figures R's stats and MASS wrote to tests/data/multivariate/multivariate.txt
// (multivariate.R): per case its data columns and named figures, matrices row by row.

#include "TestPaths.h"

#include "velt_matrix.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <cmath>
#include <limits>

struct MultivariateCase
{
    QStringList columnNames;
    QVector<QVector<double>> columns;
    QMap<QString, QVector<double>> figures;

    // value(0) is an empty column when the case has none, which makes this 0.
    int rows() const { return columns.value(0).size(); }
    velt_matrix X() const
    {
        velt_matrix x(rows(), columns.size());
        for (int j = 0; j < columns.size(); ++j)
            for (int i = 0; i < rows(); ++i)
                x(i, j) = columns[j][i];
        return x;
    }
    QVector<double> Figure(const QString& key) const { return figures.value(key); }
    // Row r of a figure written row by row with the given row length.
    QVector<double> Row(const QString& key, int r, int length) const
    {
        // With length 10, row 2 is elements 20 to 29.
        return figures.value(key).mid(r * length, length);
    }
};

inline const QMap<QString, MultivariateCase>& MultivariateCases()
{
    static const QMap<QString, MultivariateCase> cases = [] {
        QMap<QString, MultivariateCase> read;
        QFile file(TestPaths::Data(QStringLiteral("multivariate/multivariate.txt")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return read;
        QTextStream in(&file);
        MultivariateCase* current = nullptr;
        while (!in.atEnd()) {
            const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.isEmpty() || fields[0].startsWith(QLatin1Char('#')))
                continue;
            if (fields[0] == QLatin1String("case")) {
                // Creates the case if its name is new. The pointer stays good while later cases
                // are inserted, since map nodes do not move.
                current = &read[fields.value(1)];
                continue;
            }
            if (!current)
                continue;
            QVector<double> values;
            // A "col" line carries its column name in the second field, so its numbers start one
            // field later than those of a figure.
            const int from = fields[0] == QLatin1String("col") ? 2 : 1;
            for (int i = from; i < fields.size(); ++i)
                values << (fields[i] == QLatin1String("NaN") ? std::numeric_limits<double>::quiet_NaN()
                                                             : fields[i].toDouble());
            if (from == 2) {
                current->columnNames << fields.value(1);
                current->columns << values;
            } else {
                current->figures[fields[0]] = values;
            }
        }
        return read;
    }();
    return cases;
}

inline const MultivariateCase& ReferenceCase(const char* name)
{
    // Static, because the function returns a reference that must outlive the call.
    static const MultivariateCase none;
    const auto& cases = MultivariateCases();
    const auto it = cases.find(QString::fromLatin1(name));
    return it == cases.end() ? none : *it;
}
