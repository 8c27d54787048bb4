// The fit reaches the least-squares minimum of its criterion inside its bounds: every fit of
// tests/data/variogram/fit_minima.txt (one and two structures of every type, every lag weight,
// one direction class and four, the nugget fitted and held) and of fit_profile_minima.txt (narrow
// basins, minima on the bounds, distances in metres and in kilometres, every ordered pair of types
// with every lag weight) against the minimum of the same criterion that R found by L-BFGS-B from
// many starts and from the best points of a fine profile over the ranges (the R scripts there).

#include "FitMinimaReference.h"
#include "VariogramFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace VariogramFunctions;
using Case = FitMinimaReference::Case;

namespace {

const FitMinimaReference& Reference() { return FitMinimaReference::Get(); }
const FitMinimaReference& Hard() { return FitMinimaReference::Hard(); }

VariogramModelAtT Fit(const Case& c, VariogramFitReport& report, const FitMinimaReference& reference = Reference())
{
    return CalculateBestModel(c.structures, reference.variograms.value(c.variogram), c.fitNugget, c.lagWeight,
                              { c.types[0] }, { c.types[1] }, c.nugget, &report);
}

// Within 1e-6 of R's minimum, and not below it by more: R's minimum is the minimum.
void ExpectMinima(const FitMinimaReference& reference)
{
    for (const Case& c : reference.cases) {
        VariogramFitReport report;
        const VariogramModelAtT model = Fit(c, report, reference);
        ASSERT_EQ(report.outcome, VariogramFitReport::Fitted) << c.Name();
        EXPECT_EQ(report.unconvergedSearches, 0) << c.Name();
        EXPECT_NEAR(report.objective, c.minimum, 1e-6 * c.minimum) << c.Name();
        EXPECT_EQ(model.basicModels.size(), c.structures + 1) << c.Name();
    }
}

} // namespace

TEST(FitMinima, ReferenceIsComplete)
{
    ASSERT_EQ(Reference().variograms.size(), 4);
    for (const EmpiricalVariogram& empirical : Reference().variograms) {
        EXPECT_EQ(empirical.values.size(), empirical.angles.size() * empirical.bins.size());
        EXPECT_EQ(empirical.binCounts.size(), empirical.values.size());
    }
    EXPECT_EQ(Reference().variograms.value(QStringLiteral("jura")).values.size(), 10);
    EXPECT_EQ(Reference().variograms.value(QStringLiteral("field4")).angles.size(), 4);
    EXPECT_EQ(Reference().cases.size(), 159);
}

TEST(FitMinima, EveryFitReachesTheMinimumOfItsCriterion) { ExpectMinima(Reference()); }

TEST(FitMinima, HardFitsReachTheMinimumOfTheirCriterion)
{
    ASSERT_EQ(Hard().variograms.size(), 6);
    ASSERT_EQ(Hard().cases.size(), 407);
    ExpectMinima(Hard());
}

// Each step of the search finds the minimum where the others stop above it: on the variograms of
// fit_step_minima.txt, two Gaussian structures and a Gaussian with a cubic one with the weights
// 1 / g*^2 need the local search from the simplex's point, an exponential with a spherical and a
// cubic with a spherical with N weights the local searches from the spread starts; the profile is
// needed by the narrow basins below and by most hard fits, the distances in units of the largest lag
// by the fits in other units of distance.
TEST(FitMinima, EveryStepOfTheSearchIsNeeded)
{
    ASSERT_EQ(FitMinimaReference::Steps().cases.size(), 4);
    ExpectMinima(FitMinimaReference::Steps());
}

// A narrow basin: oxford's elevation with a Gaussian then a spherical structure and N weights, where
// a search from spread starts stops at a criterion 7.9 % higher (a nugget of 0, Sph(451.7, 1062.7) and
// Gau(178.2, 1963.7)); and jura's copper with one spherical structure, whose least-squares range of
// 2.0 km lies beyond a local minimum at 0.33 km 3.5 % higher. The model is R's minimiser.
TEST(FitMinima, NarrowBasinsAreFound)
{
    struct Basin
    {
        const char* variogram;
        int structures;
        int types[2];
    };
    for (const Basin& basin : { Basin { "oxford", 2, { 3, 1 } }, Basin { "juracu", 1, { 1, 1 } } }) {
        const Case* c =
            Hard().Find(QLatin1String(basin.variogram), basin.structures, basin.types[0], basin.types[1], 4);
        ASSERT_NE(c, nullptr) << basin.variogram;
        VariogramFitReport report;
        const VariogramModelAtT model = Fit(*c, report, Hard());
        ASSERT_EQ(model.basicModels.size(), basin.structures + 1) << c->Name();
        const double scale = Hard().Scale(c->variogram);
        EXPECT_NEAR(model.basicModels.at(0).contribution, scale * c->parameters.value(QStringLiteral("c0")),
                    1e-4 * scale)
            << c->Name();
        for (int s = 0; s < basin.structures; ++s) {
            const QString index = QString::number(s + 1);
            const double range = c->parameters.value(QStringLiteral("a") + index);
            const double sill = scale * c->parameters.value(QStringLiteral("c") + index);
            // The structures come shorter range first.
            const VariogramBasicModel* structure = nullptr;
            for (int m = 1; m < model.basicModels.size(); ++m)
                if (model.basicModels.at(m).type == basin.types[s])
                    structure = &model.basicModels.at(m);
            ASSERT_NE(structure, nullptr) << c->Name();
            EXPECT_NEAR(structure->maximumRange, range, 1e-4 * range) << c->Name() << ", structure " << s;
            EXPECT_NEAR(structure->contribution, sill, 1e-4 * sill) << c->Name() << ", structure " << s;
        }
    }
}

// Sills and ranges on their bounds come back on them: every fit of one structure of the hard cases
// whose minimiser in R lies on a bound (nugget 0, a contribution of 0.1 or 2.25 times the largest
// semivariance, a range of 4 times the largest lag, a ratio of 1 or 20, ...) reports that bound.
TEST(FitMinima, MinimaOnTheBoundsAreReportedOnThem)
{
    int onBounds = 0;
    for (const Case& c : Hard().cases) {
        if (c.structures != 1 || !c.fitNugget)
            continue;
        const EmpiricalVariogram& empirical = Hard().variograms.value(c.variogram);
        double hmin = std::numeric_limits<double>::infinity(), hmax = 0.0,
               gmin = std::numeric_limits<double>::infinity();
        for (int i = 0; i < empirical.values.size(); ++i)
            if (empirical.binCounts.at(i) > 0 && empirical.values.at(i).first > 0.0) {
                hmin = std::min(hmin, empirical.values.at(i).first);
                hmax = std::max(hmax, empirical.values.at(i).first);
                gmin = std::min(gmin, empirical.values.at(i).second);
            }
        const double scale = Hard().Scale(c.variogram);
        const bool power = c.types[0] == VariogramBasicModel::Power;
        struct Bound
        {
            QString role;
            double low, high;
        };
        const double slopeHigh = 2.0 / hmax;
        const QVector<Bound> bounds = {
            { QStringLiteral("a1"), power ? 1e-05 : hmin, power ? 1.9 : 4.0 * hmax },
            { QStringLiteral("c1"), power ? std::min(1e-05, 0.5 * slopeHigh) : 0.1, power ? slopeHigh : 2.25 },
            { QStringLiteral("c0"), 0.0, power ? 2.0 * gmin / scale : 1.0 },
            { QStringLiteral("k1"), 1.0, 20.0 },
            { QStringLiteral("phi1"), 0.0, M_PI - 0.01 },
        };
        VariogramFitReport report;
        const VariogramModelAtT model = Fit(c, report, Hard());
        ASSERT_EQ(model.basicModels.size(), 2) << c.Name();
        const VariogramBasicModel& structure = model.basicModels.at(1);
        for (const Bound& bound : bounds) {
            if (!c.parameters.contains(bound.role))
                continue;
            const double minimiser = c.parameters.value(bound.role);
            const double width = bound.high - bound.low;
            const bool low = std::fabs(minimiser - bound.low) <= 1e-9 * width;
            const bool high = std::fabs(minimiser - bound.high) <= 1e-9 * width;
            if (!low && !high)
                continue;
            const double value = bound.role == QLatin1String("a1")   ? structure.maximumRange
                                 : bound.role == QLatin1String("c1") ? structure.contribution / scale
                                 : bound.role == QLatin1String("c0") ? model.basicModels.at(0).contribution / scale
                                 : bound.role == QLatin1String("k1") ? structure.maximumRange / structure.minimumRange
                                                                     : structure.azimuth;
            EXPECT_NEAR(value, low ? bound.low : bound.high, 1e-12 * std::max(1.0, std::fabs(bound.high)))
                << c.Name() << ": " << bound.role.toStdString();
            ++onBounds;
        }
    }
    EXPECT_GE(onBounds, 20);
}

// The fit that stopped at the range's bound on jura's cadmium: the least-squares model has a short
// range, well inside the largest lag, and at every lag the value of R's minimiser.
TEST(FitMinima, JuraCadmiumSphericalHasItsShortRange)
{
    const EmpiricalVariogram& jura = Reference().variograms.value(QStringLiteral("jura"));
    for (int lagWeight : { 1, 4 }) {
        const Case* c = Reference().OneStructure(QStringLiteral("jura"), VariogramBasicModel::Spherical, lagWeight);
        ASSERT_NE(c, nullptr) << lagWeight;
        VariogramFitReport report;
        const VariogramModelAtT model = Fit(*c, report);
        ASSERT_EQ(model.basicModels.size(), 2);
        EXPECT_LT(model.basicModels.at(1).maximumRange, jura.values.last().first) << c->Name();
        for (const QPair<double, double>& value : jura.values) {
            const double expected = Reference().SphericalValue(*c, value.first);
            EXPECT_NEAR(model.GetModelValue(value.first, 0.0), expected, 1e-4 * expected)
                << c->Name() << " at " << value.first;
        }
    }
}

// A minimum on the bounds is reported on them: two spherical structures on jura's cadmium with N
// weights, where R's minimiser holds the longer structure at its largest range, 4.5 times the
// largest lag distance, and at its smallest contribution, a tenth of the largest semivariance.
TEST(FitMinima, MinimumOnTheBoundsIsReportedOnThem)
{
    const Case* minimum = nullptr;
    for (const Case& c : Reference().cases)
        if (c.variogram == QLatin1String("jura") && c.structures == 2 && c.types[0] == 1 && c.types[1] == 1
            && c.lagWeight == 4 && c.fitNugget)
            minimum = &c;
    ASSERT_NE(minimum, nullptr);
    const EmpiricalVariogram& jura = Reference().variograms.value(QStringLiteral("jura"));
    const double largestRange = 4.5 * jura.values.last().first;
    ASSERT_DOUBLE_EQ(minimum->parameters.value(QStringLiteral("a1")), largestRange);
    ASSERT_DOUBLE_EQ(minimum->parameters.value(QStringLiteral("c1")), 0.1);
    VariogramFitReport report;
    const VariogramModelAtT model = Fit(*minimum, report);
    ASSERT_EQ(model.basicModels.size(), 3);
    // The shorter structure comes first.
    const VariogramBasicModel& longer = model.basicModels.at(2);
    EXPECT_EQ(longer.maximumRange, largestRange);
    EXPECT_EQ(longer.contribution, 0.1 * Reference().Scale(QStringLiteral("jura")));
}

// The fit does not depend on the unit of distance: with the distances in units 1, 1e3 and 1e5 of
// each other (lag weights 1 to 4, which do not read the distance itself, and no power structure,
// whose slope's bounds are set in the data's unit) every fit reaches the same criterion and the
// same ranges in the other unit.
TEST(FitMinima, DistanceUnitDoesNotChangeTheFit)
{
    int compared = 0;
    for (const FitMinimaReference* reference : { &Reference(), &Hard() })
        for (const Case& c : reference->cases) {
            if (c.lagWeight > 4 || c.types[0] == VariogramBasicModel::Power
                || (c.structures == 2 && c.types[1] == VariogramBasicModel::Power))
                continue;
            VariogramFitReport unitReport;
            const VariogramModelAtT unitModel = Fit(c, unitReport, *reference);
            ASSERT_EQ(unitReport.outcome, VariogramFitReport::Fitted) << c.Name();
            for (double unit : { 1e3, 1e5 }) {
                EmpiricalVariogram scaled = reference->variograms.value(c.variogram);
                for (QPair<double, double>& bin : scaled.bins)
                    bin = { bin.first * unit, bin.second * unit };
                for (QPair<double, double>& value : scaled.values)
                    value.first *= unit;
                VariogramFitReport report;
                const VariogramModelAtT model = CalculateBestModel(c.structures, scaled, c.fitNugget, c.lagWeight,
                                                                   { c.types[0] }, { c.types[1] }, c.nugget, &report);
                ASSERT_EQ(report.outcome, VariogramFitReport::Fitted) << c.Name() << " in units of " << unit;
                EXPECT_NEAR(report.objective, unitReport.objective, 1e-9 * unitReport.objective)
                    << c.Name() << " in units of " << unit;
                ASSERT_EQ(model.basicModels.size(), unitModel.basicModels.size()) << c.Name();
                for (int s = 0; s < model.basicModels.size(); ++s) {
                    const VariogramBasicModel& a = unitModel.basicModels.at(s);
                    const VariogramBasicModel& b = model.basicModels.at(s);
                    EXPECT_NEAR(b.maximumRange, unit * a.maximumRange, 1e-12 * unit * a.maximumRange)
                        << c.Name() << " in units of " << unit << ", structure " << s;
                    EXPECT_NEAR(b.minimumRange, unit * a.minimumRange, 1e-12 * unit * a.minimumRange)
                        << c.Name() << " in units of " << unit << ", structure " << s;
                }
            }
            ++compared;
        }
    EXPECT_EQ(compared, 371);
}
