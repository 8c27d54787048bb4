#pragma once
// The least-squares minima of the variogram model fit's criterion that
// tests/data/variogram/fit_minima.R and fit_profile_minima.R computed in R: the empirical variograms
// they fitted (rows in direction-major order) and, per case, the fit's choices, R's minimum of the
// criterion in the fit's normalised units and the parameters there; empty when the file cannot be read.

#include "EmpiricalVariogram.h"
#include "TestPaths.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <string>

struct FitMinimaReference
{
    struct Case
    {
        QString variogram;
        int structures = 1;
        int types[2] = { 1, 1 };
        int lagWeight = 1;
        bool fitNugget = true;
        double nugget = 0.0;
        double minimum = 0.0;
        // Ranges in distance units, contributions and nugget over the largest semivariance.
        QMap<QString, double> parameters;

        std::string Name() const
        {
            return QStringLiteral("%1, %2 structure(s) of types %3 %4, lag weight %5, nugget %6")
                .arg(variogram)
                .arg(structures)
                .arg(types[0])
                .arg(types[1])
                .arg(lagWeight)
                .arg(fitNugget ? QStringLiteral("fitted") : QStringLiteral("held at %1").arg(nugget))
                .toStdString();
        }
    };

    QMap<QString, EmpiricalVariogram> variograms;
    QVector<Case> cases;

    // The largest semivariance of a variogram's bins with pairs: the fit's unit.
    double Scale(const QString& name) const
    {
        const EmpiricalVariogram empirical = variograms.value(name);
        double scale = 0.0;
        for (int i = 0; i < empirical.values.size(); ++i)
            if (empirical.binCounts.at(i) > 0)
                scale = std::max(scale, empirical.values.at(i).second);
        return scale;
    }

    // The case of one structure of the type with a fitted nugget; nullptr when there is none.
    const Case* OneStructure(const QString& name, int type, int lagWeight) const
    {
        for (const Case& c : cases)
            if (c.variogram == name && c.structures == 1 && c.types[0] == type && c.lagWeight == lagWeight
                && c.fitNugget)
                return &c;
        return nullptr;
    }

    // The value at lag h of R's minimiser of a case of one spherical structure with a fitted
    // nugget, in data units: c0 + c (1.5 h / a - 0.5 (h / a)^3) below the range a, c0 + c beyond.
    double SphericalValue(const Case& c, double h) const
    {
        const double s = h / c.parameters.value(QStringLiteral("a1"));
        const double shape = s >= 1.0 ? 1.0 : 1.5 * s - 0.5 * s * s * s;
        return Scale(c.variogram)
               * (c.parameters.value(QStringLiteral("c0")) + c.parameters.value(QStringLiteral("c1")) * shape);
    }

    // fit_minima.txt: jura's cadmium, a Gaussian field and meuse log(zinc).
    static const FitMinimaReference& Get()
    {
        static const FitMinimaReference reference = Read(QStringLiteral("variogram/fit_minima.txt"));
        return reference;
    }

    // fit_profile_minima.txt: oxford's elevation, jura's copper, sic97's rainfall, narrow basins,
    // minima on the bounds and an anisotropic variogram.
    static const FitMinimaReference& Hard()
    {
        static const FitMinimaReference reference = Read(QStringLiteral("variogram/fit_profile_minima.txt"));
        return reference;
    }

    // fit_step_minima.txt: random anisotropic variograms on which a search without one of its steps
    // stopped above the minimum.
    static const FitMinimaReference& Steps()
    {
        static const FitMinimaReference reference = Read(QStringLiteral("variogram/fit_step_minima.txt"));
        return reference;
    }

    // The case of the variogram, structures, types, lag weight and a fitted nugget; nullptr when there is none.
    const Case* Find(const QString& name, int structures, int type1, int type2, int lagWeight) const
    {
        for (const Case& c : cases)
            if (c.variogram == name && c.structures == structures && c.types[0] == type1
                && (structures == 1 || c.types[1] == type2) && c.lagWeight == lagWeight && c.fitNugget)
                return &c;
        return nullptr;
    }

private:
    static FitMinimaReference Read(const QString& name)
    {
        FitMinimaReference reference;
        QFile file(TestPaths::Data(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return reference;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList row = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (row.size() == 11 && row.at(0) == QLatin1String("bin")) {
                EmpiricalVariogram& empirical = reference.variograms[row.at(1)];
                const int direction = row.at(2).toInt();
                if (direction == empirical.angles.size())
                    empirical.angles.append({ row.at(4).toDouble(), row.at(5).toDouble() });
                if (direction == 0)
                    empirical.bins.append({ row.at(6).toDouble(), row.at(7).toDouble() });
                empirical.binCounts.append(row.at(8).toInt());
                empirical.values.append({ row.at(9).toDouble(), row.at(10).toDouble() });
            } else if (row.size() >= 9 && row.at(0) == QLatin1String("case")) {
                Case c;
                c.variogram = row.at(1);
                c.structures = row.at(2).toInt();
                c.types[0] = row.at(3).toInt();
                c.types[1] = row.at(4).toInt();
                c.lagWeight = row.at(5).toInt();
                c.fitNugget = row.at(6) == QLatin1String("1");
                c.nugget = row.at(7).toDouble();
                c.minimum = row.at(8).toDouble();
                for (int i = 9; i < row.size(); ++i) {
                    const QStringList pair = row.at(i).split(QLatin1Char('='));
                    c.parameters.insert(pair.at(0), pair.value(1).toDouble());
                }
                reference.cases.append(c);
            }
        }
        return reference;
    }
};
