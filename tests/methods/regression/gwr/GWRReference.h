#pragma once
// The geographically weighted regression that tests/data/gwr/gwr.R works by hand in R on baltim
// (gwr.txt): the points and their values, and per case the neighbours, weights and local figures of
// every location; the cross-validation scores per candidate and the bandwidth chosen.

#include "TestPaths.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <cmath>

struct GWRLocation
{
    int index = -1;
    double x = 0.0, y = 0.0;
    QVector<int> ids;
    QVector<double> weights;
    bool fitted = false;
    // b0..b3, se0..se3, p0..p3, fitted, residual, r2, ybar, ysd, the fitted value's standard error,
    // the variables' weighted means, deviations and correlations.
    QVector<double> figures;
    double Beta(int j) const { return figures[j]; }
    double Error(int j) const { return figures[4 + j]; }
    double P(int j) const { return figures[8 + j]; }
    double Fitted() const { return figures[12]; }
    double Residual() const { return figures[13]; }
    double RSquare() const { return figures[14]; }
    double Mean() const { return figures[15]; }
    double Deviation() const { return figures[16]; }
    double FittedError() const { return figures[17]; }
    // Of NROOM, AGE and SQFT (j = 0, 1, 2).
    double VariableMean(int j) const { return figures[18 + j]; }
    double VariableDeviation(int j) const { return figures[21 + j]; }
    double Correlation(int j) const { return figures[24 + j]; }
    // Of the terms NROOM, AGE and SQFT: each with the intercept alone.
    double TermRSquare(int j) const { return figures[27 + j]; }
    // Logistic fits: some fitted probability within 1e-8 of 0 or 1.
    bool Separated() const { return figures.value(30) == 1.0; }
};

struct GWRCase
{
    QString kernel, neighbours, family, output;
    double size = 0.0, bandwidth = 0.0;
    QVector<GWRLocation> locations;
};

struct GWRCandidate
{
    double bandwidth;
    double score;
    int leftOut;
};

struct GWRReference
{
    // x, y, PRICE, NROOM, AGE, SQFT, PRICE above the median.
    QVector<QVector<double>> points;
    QVector<double> global, globalWeighted;
    QMap<QString, GWRCase> cases;
    QMap<QString, QVector<GWRCandidate>> candidates;
    QMap<QString, double> best;
    // The search's range when none is given.
    double rangeMinimum = std::nan(""), rangeMaximum = std::nan("");

    QVector<double> Column(int j) const
    {
        QVector<double> values;
        for (const QVector<double>& point : points)
            values << point[j];
        return values;
    }

    static const GWRReference& Get()
    {
        static const GWRReference reference = Read();
        return reference;
    }

private:
    static QVector<double> Numbers(const QStringList& fields, int from)
    {
        QVector<double> values;
        for (int i = from; i < fields.size(); ++i)
            values << (fields[i] == QLatin1String("NA") ? std::nan("") : fields[i].toDouble());
        return values;
    }

    static GWRReference Read()
    {
        GWRReference r;
        QFile file(TestPaths::Data(QStringLiteral("gwr/gwr.txt")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return r;
        QTextStream in(&file);
        GWRCase* current = nullptr;
        while (!in.atEnd()) {
            const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (f.isEmpty())
                continue;
            const QString& key = f[0];
            if (key == QLatin1String("point")) {
                r.points << Numbers(f, 2);
            } else if (key == QLatin1String("global")) {
                r.global = Numbers(f, 1);
            } else if (key == QLatin1String("globalweighted")) {
                r.globalWeighted = Numbers(f, 1);
            } else if (key == QLatin1String("case")) {
                GWRCase c;
                c.kernel = f[2];
                c.neighbours = f[3];
                c.size = f[4].toDouble();
                c.bandwidth = f[5].toDouble();
                c.family = f[6];
                c.output = f[7];
                current = &(r.cases[f[1]] = c);
            } else if (key == QLatin1String("loc") && current) {
                GWRLocation location;
                location.index = f[1].toInt();
                location.x = f[2].toDouble();
                location.y = f[3].toDouble();
                current->locations << location;
            } else if (key == QLatin1String("ids") && current) {
                for (double id : Numbers(f, 1))
                    current->locations.last().ids << int(id);
            } else if (key == QLatin1String("w") && current) {
                current->locations.last().weights = Numbers(f, 1);
            } else if (key == QLatin1String("fit") && current) {
                current->locations.last().fitted = true;
                current->locations.last().figures = Numbers(f, 1);
            } else if (key == QLatin1String("cv")) {
                r.candidates[f[1]] << GWRCandidate { f[2].toDouble(), f[3].toDouble(), f[4].toInt() };
            } else if (key == QLatin1String("best")) {
                r.best[f[1]] = f[2].toDouble();
            } else if (key == QLatin1String("range") && f.size() >= 3) {
                r.rangeMinimum = f[1].toDouble();
                r.rangeMaximum = f[2].toDouble();
            }
        }
        return r;
    }
};
