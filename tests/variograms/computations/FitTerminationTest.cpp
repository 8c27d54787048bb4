// Fits that must end: whatever the lags, a fit ends within its evaluation limits with a model inside
// its bounds, or says that it fitted nothing. The stored setups (tests/data/variogram/fit_setups) are
// fits that once ran for ever or came back outside their bounds as fitted; the power structure's
// slope box held nothing once the largest lag passed 200,000, and the lag weight N / ln h with a first
// lag one ulp above 1 weighs that lag some 1e15 times the others.

#include "FitSetup.h"
#include "TestPaths.h"
#include "VariogramFunctions.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VariogramFunctions;

namespace {

FitSetup Stored(const QString& name)
{
    FitSetup setup;
    QFile file(TestPaths::Data(QStringLiteral("variogram/fit_setups/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_TRUE(FitSetup::Parse(file.readAll(), setup)) << name.toStdString();
    return setup;
}

// One direction class, lags at the given distances with 500 pairs each (or the counts given), and
// semivariances rising from 0.3 to 1 as 1 - 0.7 exp(-h / h_last).
FitSetup Rising(const QVector<double>& distances, int structures, int type1, int type2, int lagWeight,
                const QVector<double>& counts = {})
{
    FitSetup setup;
    setup.maxLags = distances.size();
    setup.structures = structures;
    setup.types[0] = type1;
    setup.types[1] = type2;
    setup.lagWeight = lagWeight;
    for (int l = 0; l < distances.size(); ++l) {
        setup.pairCounts.append(counts.isEmpty() ? 500.0 : counts.at(l));
        setup.meanDistances.append(distances.at(l));
        setup.semivariances.append(1.0 - 0.7 * std::exp(-distances.at(l) / distances.last()));
    }
    return setup;
}

// A fit ends within its limits inside its bounds, with a finite criterion, and the front end
// returns a valid model.
void ExpectFitted(const FitSetup& setup, const std::string& name)
{
    const NestedFitResult fit = setup.Fit();
    EXPECT_EQ(setup.Problem(fit), QString()) << name;
    EXPECT_TRUE(std::isfinite(fit.objective)) << name;
    VariogramFitReport report;
    const VariogramModelAtT model =
        CalculateBestModel(setup.structures, setup.Empirical(), setup.fitNugget, setup.lagWeight, { setup.types[0] },
                           { setup.types[1] }, 0.0, &report);
    EXPECT_EQ(report.outcome, VariogramFitReport::Fitted) << name;
    EXPECT_TRUE(model.isValid()) << name;
    EXPECT_TRUE(std::isfinite(report.objective)) << name;
}

} // namespace

TEST(FitTermination, StoredSetupsEndInsideTheirBounds)
{
    const QStringList names = QDir(TestPaths::Data(QStringLiteral("variogram/fit_setups")))
                                  .entryList({ QStringLiteral("*.fitsetup") }, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 4);
    for (const QString& name : names)
        ExpectFitted(Stored(name), name.toStdString());
}

// The four directions of lags up to 87 km with two power structures: the search used to run on
// without end (every point outside the empty slope box was free).
TEST(FitTermination, TwoPowerStructuresOnLongLagsEnd)
{
    const FitSetup setup = Stored(QStringLiteral("fit-simplex-hang-power-weightN.fitsetup"));
    const NestedFitResult fit = setup.Fit();
    EXPECT_LE(fit.evaluations, setup.maxEvaluations + 10);
    EXPECT_EQ(setup.Problem(fit), QString());
}

// The power structure's slope box is [1e-05, 2 / hmax] until its upper bound comes within a factor
// 2 of 1e-05, and [1 / hmax, 2 / hmax] from there: never empty, at any largest lag.
TEST(FitTermination, PowerFitsAtAnyLargestLag)
{
    for (double hmax : { 2e5, 2e5 + 1, 1e7 }) {
        QVector<double> distances;
        for (int l = 1; l <= 10; ++l)
            distances.append(hmax * l / 10.0);
        for (int structures : { 1, 2 }) {
            for (int lagWeight : { 1, 4 }) {
                const FitSetup setup = Rising(distances, structures, VariogramBasicModel::Power,
                                              structures == 2 ? VariogramBasicModel::Spherical : 4, lagWeight);
                const std::string name = "hmax " + std::to_string(hmax) + ", " + std::to_string(structures)
                                         + " structures, weight " + std::to_string(lagWeight);
                ExpectFitted(setup, name);
                // Contributions come back in the data's unit, slopes times the largest semivariance.
                const double slope = setup.Fit().contributions[0] / setup.semivariances.last();
                EXPECT_GE(slope, std::min(1e-05, 1.0 / hmax)) << name;
                EXPECT_LE(slope, 2.0 / hmax) << name;
            }
        }
    }
}

// N / ln h with a first lag one ulp above 1, as the first lag of a unit grid comes out: spherical and
// cubic, with the pair counts of a few hundred points and of a raster, fit inside their bounds with a
// positive contribution, as with a first lag of 1.001.
TEST(FitTermination, WeightNOverLnHWithAFirstLagOneUlpAboveOne)
{
    const double aboveOne = std::nextafter(1.0, 2.0);
    for (int type : { VariogramBasicModel::Spherical, VariogramBasicModel::Cubic }) {
        for (double pairScale : { 1.0, 1e4 }) {
            for (double first : { aboveOne, 1.001 }) {
                QVector<double> counts;
                for (int l = 0; l < 8; ++l)
                    counts.append(pairScale * (400 - 20 * l));
                const FitSetup setup = Rising({ first, 2, 3, 4, 5, 6, 7, 8 }, 1, type, type, 5, counts);
                const std::string name = "type " + std::to_string(type) + ", pairs x " + std::to_string(pairScale)
                                         + ", first lag " + std::to_string(first - 1.0) + " above 1";
                ExpectFitted(setup, name);
                EXPECT_GT(setup.Fit().contributions[0], 0.0) << name;
            }
        }
    }
}

// The simplex counts every point it tries, those outside the bounds among them, and stops at its
// limit with its lowest vertex, which lies inside the bounds.
TEST(FitTermination, SimplexCountsEveryPointItTries)
{
    const FitSetup setup = Stored(QStringLiteral("fit-simplex-hang-weight5.fitsetup"));
    const NestedFitResult fit = setup.Fit();
    EXPECT_LE(fit.evaluations, setup.maxEvaluations + 4);
    EXPECT_EQ(setup.Problem(fit), QString());
}

// Lags that are not numbers, or too large to take four and a half times, take no part; a variogram
// of nothing else fits nothing and says so.
TEST(FitTermination, LagsOutOfRangeTakeNoPart)
{
    FitSetup setup = Rising({ 1, 2, 3, 4 }, 1, 1, 1, 1);
    setup.meanDistances[1] = std::numeric_limits<double>::quiet_NaN();
    setup.semivariances[2] = std::numeric_limits<double>::infinity();
    setup.meanDistances[3] = std::numeric_limits<double>::max();
    NestedFitResult fit = setup.Fit();
    EXPECT_EQ(setup.Problem(fit), QString());
    EXPECT_TRUE(std::isfinite(fit.objective));
    EXPECT_GE(fit.maxRanges[0], 1.0);
    setup.meanDistances[0] = std::numeric_limits<double>::quiet_NaN();
    fit = setup.Fit();
    EXPECT_EQ(fit.objective, std::numeric_limits<double>::infinity());
    VariogramFitReport report;
    CalculateBestModel(1, setup.Empirical(), true, 1, { 1 }, {}, 0.0, &report);
    EXPECT_NE(report.outcome, VariogramFitReport::Fitted);
    EXPECT_FALSE(report.Message().isEmpty());
}

// N / ln h is negative below a mean lag of 1: the fit itself fits nothing there, as its front end
// refuses it (the fuzz harness found a negative criterion returned as a fit).
TEST(FitTermination, WeightNOverLnHBelowALagOfOneFitsNothing)
{
    for (double first : { 0.5, 1.0 }) {
        const FitSetup setup = Rising({ first, 2, 3, 4 }, 1, 1, 1, 5);
        const NestedFitResult fit = setup.Fit();
        EXPECT_EQ(fit.objective, std::numeric_limits<double>::infinity()) << first;
        EXPECT_EQ(setup.Problem(fit), QString()) << first;
    }
}
