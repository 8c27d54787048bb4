#pragma once
// What the simulation tests compare with gstat's ensembles (tests/data/simulation/simulation.R):
// the script's tables, the per-cell means and variances of an ensemble, and the variogram of its
// realizations.

#include "TestPaths.h"

#include <QFile>
#include <QPointF>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>

// Rows of tests/data/simulation/<name> after the header; the first column may be text.
inline QVector<QStringList> SimulationCsv(const QString& name)
{
    QFile file(TestPaths::Data(QStringLiteral("simulation/%1").arg(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    file.readLine();
    QVector<QStringList> rows;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine().trimmed());
        if (!line.isEmpty())
            rows.append(line.split(QLatin1Char(',')));
    }
    return rows;
}

struct Ensemble
{
    QVector<double> means;
    QVector<double> variances;
};

inline Ensemble Moments(const QVector<QVector<double>>& realizations)
{
    const int cells = realizations.first().size();
    const int count = realizations.size();
    Ensemble e { QVector<double>(cells, 0.0), QVector<double>(cells, 0.0) };
    for (int c = 0; c < cells; ++c) {
        double sum = 0, squares = 0;
        for (const QVector<double>& r : realizations) {
            sum += r[c];
            squares += r[c] * r[c];
        }
        e.means[c] = sum / count;
        e.variances[c] = (squares - sum * sum / count) / (count - 1);
    }
    return e;
}

// The classical estimator in bins of 100 m to 1000 m over the first 40 realizations, on every
// fourth cell, as simulation.R computes it.
inline QVector<double> Variogram10(const QVector<QPointF>& cells, const QVector<QVector<double>>& realizations)
{
    QVector<double> sums(10, 0.0);
    QVector<double> counts(10, 0.0);
    for (int r = 0; r < 40; ++r)
        for (int i = 0; i < cells.size(); i += 4)
            for (int j = i + 4; j < cells.size(); j += 4) {
                const double h = std::hypot(cells[i].x() - cells[j].x(), cells[i].y() - cells[j].y());
                const int bin = int(std::ceil(h / 100)) - 1;
                if (bin < 0 || bin >= 10)
                    continue;
                const double d = realizations[r][i] - realizations[r][j];
                sums[bin] += d * d / 2;
                counts[bin] += 1;
            }
    for (int b = 0; b < 10; ++b)
        sums[b] /= counts[b];
    return sums;
}

inline double MeanAbsoluteDifference(const QVector<double>& a, const QVector<double>& b)
{
    double sum = 0;
    for (int i = 0; i < a.size(); ++i)
        sum += std::fabs(a[i] - b[i]);
    return sum / a.size();
}
