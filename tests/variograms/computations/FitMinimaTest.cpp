// The fit reaches the least-squares minimum of its criterion inside its bounds: every fit of
// tests/data/variogram/fit_minima.txt (one and two structures of every type, every lag weight,
// one direction class and four, the nugget fitted and held) against the minimum of the same
// criterion that R found by L-BFGS-B from many starts (fit_minima.R there).

#include "FitMinimaReference.h"
#include "VariogramFunctions.h"

#include <gtest/gtest.h>

using namespace VariogramFunctions;
using Case = FitMinimaReference::Case;

namespace {

const FitMinimaReference& Reference() { return FitMinimaReference::Get(); }

VariogramModelAtT Fit(const Case& c, VariogramFitReport& report)
{
    return CalculateBestModel(c.structures, Reference().variograms.value(c.variogram), c.fitNugget, c.lagWeight,
                              { c.types[0] }, { c.types[1] }, c.nugget, &report);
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

// Within 1e-6 of R's minimum, and not below it by more: R's minimum is the minimum.
TEST(FitMinima, EveryFitReachesTheMinimumOfItsCriterion)
{
    for (const Case& c : Reference().cases) {
        VariogramFitReport report;
        const VariogramModelAtT model = Fit(c, report);
        ASSERT_EQ(report.outcome, VariogramFitReport::Fitted) << c.Name();
        EXPECT_EQ(report.unconvergedSearches, 0) << c.Name();
        EXPECT_NEAR(report.objective, c.minimum, 1e-6 * c.minimum) << c.Name();
        EXPECT_EQ(model.basicModels.size(), c.structures + 1) << c.Name();
    }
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
