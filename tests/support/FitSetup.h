#pragma once
// One call of the variogram model fit, as the .fitsetup text files of tests/data/variogram/fit_setups
// hold it, and the checks that every fit must pass whatever its input: it ends within its evaluation
// limits, its model lies inside the bounds of its parameters (the table of the fit's bounds, restated
// here in the data's units) and what it returns is finite, or it says that nothing was fitted.

#include "VariogramFunctions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>

struct FitSetup
{
    int directions = 1;
    int maxLags = 0;
    int structures = 1;
    int types[2] = { 1, 1 };
    int lagWeight = 1;
    bool fitNugget = true;
    int maxEvaluations = VariogramFunctions::defaultMaxEvaluations;
    // directions x maxLags, the direction index fastest.
    QVector<double> pairCounts, meanDistances, semivariances;
    // The file gives no direction classes: their centres are spread evenly over half a turn.
    QVector<double> DirectionCentres() const
    {
        QVector<double> centres;
        for (int d = 0; d < directions; ++d)
            centres.append(d * M_PI / directions);
        return centres;
    }

    // The first line "mode M directions D maxLags L structures S types T1 T2 weight W nugget N maxEval E"
    // and one line "lag L dir D: pairs N h H gamma G" per lag and direction; false when the text is
    // not of that form or its counts are out of range.
    static bool Parse(const QByteArray& text, FitSetup& setup)
    {
        const QList<QByteArray> lines = text.split('\n');
        if (lines.isEmpty())
            return false;
        const QStringList head = QString::fromLatin1(lines.first()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (head.size() != 17 || head.at(0) != QLatin1String("mode"))
            return false;
        bool ok = true;
        auto number = [&](int i) {
            bool good = false;
            const int value = head.at(i).toInt(&good);
            ok = ok && good;
            return value;
        };
        setup.directions = number(3);
        setup.maxLags = number(5);
        setup.structures = number(7);
        setup.types[0] = number(9);
        setup.types[1] = number(10);
        setup.lagWeight = number(12);
        setup.fitNugget = number(14) != 0;
        setup.maxEvaluations = number(16);
        if (!ok || setup.directions < 1 || setup.directions > 16 || setup.maxLags < 1 || setup.maxLags > 100
            || setup.maxEvaluations < 1 || setup.maxEvaluations > VariogramFunctions::defaultMaxEvaluations)
            return false;
        const int cells = setup.directions * setup.maxLags;
        setup.pairCounts = QVector<double>(cells, 0.0);
        setup.meanDistances = QVector<double>(cells, 0.0);
        setup.semivariances = QVector<double>(cells, 0.0);
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList row =
                QString::fromLatin1(lines.at(i)).remove(QLatin1Char(':')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (row.isEmpty())
                continue;
            if (row.size() != 10 || row.at(0) != QLatin1String("lag"))
                return false;
            bool goodLag = false, goodDirection = false;
            const int lag = row.at(1).toInt(&goodLag);
            const int direction = row.at(3).toInt(&goodDirection);
            if (!goodLag || !goodDirection || lag < 0 || lag >= setup.maxLags || direction < 0
                || direction >= setup.directions)
                return false;
            const int cell = direction + lag * setup.directions;
            setup.pairCounts[cell] = row.at(5).toDouble();
            setup.meanDistances[cell] = row.at(7).toDouble();
            setup.semivariances[cell] = row.at(9).toDouble();
        }
        return true;
    }

    VariogramFunctions::NestedFitResult Fit() const
    {
        const QVector<double> centres = DirectionCentres();
        return VariogramFunctions::FitNestedModel(directions, maxLags, centres.constData(), structures, types,
                                                  lagWeight, pairCounts.constData(), meanDistances.constData(),
                                                  semivariances.constData(), fitNugget, maxEvaluations);
    }

    // The same lags as an empirical variogram, direction-major, for the fit's front end.
    EmpiricalVariogram Empirical() const
    {
        EmpiricalVariogram empirical;
        for (double centre : DirectionCentres())
            empirical.angles.append({ centre - 0.1, centre + 0.1 });
        for (int l = 0; l < maxLags; ++l)
            empirical.bins.append({ double(l), double(l + 1) });
        for (int d = 0; d < directions; ++d)
            for (int l = 0; l < maxLags; ++l) {
                const int cell = d + l * directions;
                const double pairs = pairCounts.at(cell);
                empirical.binCounts.append(pairs >= 0.0 && pairs < 2e9 ? int(pairs) : 0);
                empirical.values.append({ meanDistances.at(cell), semivariances.at(cell) });
            }
        return empirical;
    }

    // What is wrong with a fit of this setup: empty when it ended within its limits with a finite
    // model inside its bounds, or with nothing fitted (an objective of +infinity).
    QString Problem(const VariogramFunctions::NestedFitResult& fit) const
    {
        const int parameters = (structures == 2 ? 4 : 2) + (directions > 1 ? 2 * structures : 0) + (fitNugget ? 1 : 0);
        // The simplex stops once its count passes the limit, after at most a reflection, a
        // contraction and a shrink of its vertices.
        if (fit.evaluations > maxEvaluations + parameters + 3)
            return QStringLiteral("the simplex took %1 evaluations for a limit of %2")
                .arg(fit.evaluations)
                .arg(maxEvaluations);
        // Each local search takes at most its limit and one evaluation more; the profile at most its grid.
        const int localSearches = 1 + 16 + 10;
        const int searchLimit = localSearches * (2000 + 2) + 4096 + 9;
        if (fit.restartEvaluations > searchLimit)
            return QStringLiteral("the local searches took %1 evaluations").arg(fit.restartEvaluations);
        if (fit.objective == std::numeric_limits<double>::infinity())
            return {};
        if (!std::isfinite(fit.objective) || fit.objective < 0.0)
            return QStringLiteral("objective %1").arg(fit.objective);

        // The usable lags, as the fit keeps them.
        const double largest = std::numeric_limits<double>::max() / 8.0;
        double hmin = std::numeric_limits<double>::infinity(), hmax = 0.0;
        double gmin = std::numeric_limits<double>::infinity(), gmax = 0.0;
        for (int i = 0; i < pairCounts.size(); ++i) {
            if (!(pairCounts.at(i) > 0.0 && pairCounts.at(i) <= largest) || !(meanDistances.at(i) > 0.0)
                || !(meanDistances.at(i) <= largest) || !(std::fabs(semivariances.at(i)) <= largest))
                continue;
            const double g = std::max(semivariances.at(i), 0.0);
            hmin = std::min(hmin, meanDistances.at(i));
            hmax = std::max(hmax, meanDistances.at(i));
            gmin = std::min(gmin, g);
            gmax = std::max(gmax, g);
        }
        if (hmax == 0.0)
            return QStringLiteral("a fit without usable lags");
        const bool two = structures == 2;
        bool anyPower = false;
        for (int s = 0; s < structures; ++s)
            anyPower = anyPower || types[s] == VariogramBasicModel::Power;
        // Bounds hold to rounding: the fit works on ranges in units of the largest lag.
        auto inside = [](double value, double low, double high) {
            // Products near the smallest doubles round to a few of them.
            const double slack =
                1e-12 * std::max(std::fabs(low), std::fabs(high)) + 4.0 * std::numeric_limits<double>::denorm_min();
            return std::isfinite(value) && value >= low - slack && value <= high + slack;
        };
        const double nuggetHigh = anyPower ? 2.0 * gmin : gmax;
        if (fitNugget && !inside(fit.nugget, 0.0, nuggetHigh))
            return QStringLiteral("nugget %1 outside [0, %2]").arg(fit.nugget).arg(nuggetHigh);
        for (int s = 0; s < structures; ++s) {
            const bool power = types[s] == VariogramBasicModel::Power;
            double low, high;
            if (power) {
                low = 1e-05;
                high = 1.9;
            } else if (!two) {
                low = hmin;
                high = 4.0 * hmax;
            } else {
                low = s == 0 ? 0.75 * hmax : hmin;
                high = s == 0 ? 4.5 * hmax : 1.5 * hmax;
            }
            const double range = fit.maxRanges[s];
            if (!inside(range, low, high))
                return QStringLiteral("structure %1: range %2 outside [%3, %4]").arg(s).arg(range).arg(low).arg(high);
            const double ratio = fit.minRanges[s] > 0.0 ? range / fit.minRanges[s] : 0.0;
            if (!inside(ratio, 1.0, directions > 1 ? (two ? 50.0 : 20.0) : 1.0))
                return QStringLiteral("structure %1: ratio %2").arg(s).arg(ratio);
            if (!inside(fit.angles[s], 0.0, directions > 1 ? M_PI - 0.01 : 0.0))
                return QStringLiteral("structure %1: angle %2").arg(s).arg(fit.angles[s]);
            double cLow, cHigh;
            if (power) {
                cHigh = std::min(2.0 / hmax, std::numeric_limits<double>::max());
                cLow = std::min(1e-05, 0.5 * cHigh);
            } else {
                cLow = 0.1;
                cHigh = two ? 3.0 : 2.25;
            }
            const double c = fit.contributions[s];
            if (!inside(c, cLow * gmax, cHigh * gmax))
                return QStringLiteral("structure %1: contribution %2 outside [%3, %4]")
                    .arg(s)
                    .arg(c)
                    .arg(cLow * gmax)
                    .arg(cHigh * gmax);
        }
        return {};
    }
};
