// The fit of nested variogram models: model values against gstat::variogramLine and hand-worked
// cubic values (tests/data/variogram/variogram_fit.R), fits of meuse log(zinc) against
// fit.variogram and against the same objective minimised by R's optim, recovery of models from
// their own exact values, and the refusals and guards of the search.

#include "VariogramReference.h"
#include "VariogramFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace VariogramFunctions;
using VariogramReference::Rows;

namespace {

// Nested model values at the given lags and one direction class per angle; every bin 100 pairs.
EmpiricalVariogram ExactVariogram(const VariogramModelAtT& model, const QVector<double>& lags,
                                  const QVector<double>& angles)
{
    // The classes and bins come first, then one value and one count per lag for each angle, so lag
    // l of class d is at index d * lags.size() + l. The values carry no noise, so a fit of the
    // right types has a minimum of 0 to find.
    EmpiricalVariogram empirical;
    // A class is 0.02 wide and centred on the very angle at which its values are computed below,
    // so the centre and the values agree.
    for (double angle : angles)
        empirical.angles.append({ angle - 0.01, angle + 0.01 });
    // The bins join without gaps and end on their own lag: lags 50, 100, 150 give 0 to 50, 50 to
    // 100 and 100 to 150. The value stored for a bin is taken at its upper end, not at its middle.
    for (int l = 0; l < lags.size(); ++l)
        empirical.bins.append({ l == 0 ? 0.0 : lags.at(l - 1), lags.at(l) });
    for (double angle : angles) {
        for (double h : lags) {
            double value = 0.0;
            // A nugget adds its whole contribution at each lag, without regard to h; the other
            // types are asked for their value at this distance and angle.
            for (const VariogramBasicModel& structure : model.basicModels)
                value += structure.type == VariogramBasicModel::Nugget ? structure.contribution
                                                                       : structure.GetBasicModelValue(h, angle);
            empirical.values.append({ h, value });
            empirical.binCounts.append(100);
        }
    }
    return empirical;
}

// Lags start at one step, not at 0, because the fit leaves out a lag at distance 0. EvenLags(50.0,
// 20) gives 50, 100, ... 1000.
QVector<double> EvenLags(double step, int count)
{
    QVector<double> lags;
    for (int i = 1; i <= count; ++i)
        lags.append(step * i);
    return lags;
}

// Keeps the structures in the order given. ExactModelsAreRecovered compares by position, so its
// models are written as the fit returns them: nugget first, then the shorter range before the
// longer.
VariogramModelAtT Model(std::initializer_list<VariogramBasicModel> structures)
{
    VariogramModelAtT model;
    model.basicModels = structures;
    return model;
}

// The omnidirectional meuse log(zinc) variogram of meuse_gstat.txt.
EmpiricalVariogram MeuseVariogram()
{
    EmpiricalVariogram empirical;
    empirical.angles = { VariogramReference::AllDirections() };
    empirical.bins = VariogramReference::Bins(97.31, 15);
    // The file holds other estimators and directions too; only the rows marked traditional and -1
    // are taken. Counts and values are appended together so that they keep the same index, and
    // they follow the rows' order, which therefore has to be that of the bins.
    for (const QStringList& row : Rows(QStringLiteral("meuse_gstat.txt")))
        if (row.at(0) == QLatin1String("traditional") && row.at(1) == QLatin1String("-1")) {
            empirical.binCounts.append(row.at(3).toInt());
            empirical.values.append({ row.at(4).toDouble(), row.at(5).toDouble() });
        }
    return empirical;
}

} // namespace

// Evaluates the model function alone, with no search, so a failure here points at the structure
// formulas or the anisotropy and not at the fit.
TEST(ModelFit, NestedModelValuesAsGstatVariogramLine)
{
    const QVector<QStringList> rows = Rows(QStringLiteral("model_values.txt"));
    // Asserted before the loop, since an empty or shortened table would otherwise pass with few
    // comparisons or none.
    ASSERT_EQ(rows.size(), 360);
    for (const QStringList& row : rows) {
        // The layout says which structures there are and the parameters give their numbers. Both
        // are filled straight from the row's columns, without Unpack, so an error in the packing
        // order cannot show up here.
        NestedModelLayout layout;
        layout.structureCount = row.at(1).toInt();
        NestedModelParameters p;
        p.c0 = row.at(2).toDouble();
        layout.type1 = row.at(3).toInt();
        p.c1 = row.at(4).toDouble();
        p.a1 = row.at(5).toDouble();
        p.phi1 = row.at(6).toDouble();
        p.k1 = row.at(7).toDouble();
        layout.type2 = row.at(8).toInt();
        p.c2 = row.at(9).toDouble();
        p.a2 = row.at(10).toDouble();
        p.phi2 = row.at(11).toDouble();
        p.k2 = row.at(12).toDouble();
        const double theta = row.at(13).toDouble();
        const double h = row.at(14).toDouble();
        const double expected = row.at(15).toDouble();
        const double value = NestedModelValue(h, theta, layout, p);
        // The tolerance is relative for values above 1 and absolute below: an expected 250 allows
        // 2.5e-10, an expected 0 or 0.3 allows 1e-12.
        EXPECT_NEAR(value, expected, 1e-12 * std::max(1.0, std::abs(expected)))
            << "case " << row.at(0).toStdString() << " theta " << theta << " h " << h;
    }
}

// Fixes the order of the packed parameters, on which the bounds, the search and the gradient all
// depend. One structure is a1, phi1, k1, c1, c0; two are a1, a2, c1, c2, phi1, k1, phi2, k2, c0;
// what the layout does not fit drops out of the sequence.
TEST(ModelFit, LayoutsCountAndUnpackTheirParameters)
{
    struct Case
    {
        int structures;
        bool anisotropic;
        bool nugget;
        int count;
    };
    const Case cases[] = { { 1, false, false, 2 }, { 1, false, true, 3 }, { 1, true, false, 4 }, { 1, true, true, 5 },
                           { 2, false, false, 4 }, { 2, false, true, 5 }, { 2, true, false, 8 }, { 2, true, true, 9 } };
    // Each entry is its own position counted from 1, so an unpacked value tells which slot it was
    // read from.
    const double x[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    for (const Case& c : cases) {
        NestedModelLayout layout;
        layout.structureCount = c.structures;
        layout.anisotropic = c.anisotropic;
        layout.fitNugget = c.nugget;
        EXPECT_EQ(layout.ParameterCount(), c.count);
        const NestedModelParameters p = layout.Unpack(x);
        EXPECT_EQ(p.a1, 1.0);
        // The fitted nugget is the last parameter, so its value equals the count: two anisotropic
        // structures with a nugget read x[8], which is 9. A nugget that is not fitted unpacks as
        // 0.
        EXPECT_EQ(p.c0, c.nugget ? double(c.count) : 0.0);
        if (c.structures == 1) {
            // With one structure the angle and the ratio stand between the range and the
            // contribution, which moves c1 from the second slot to the fourth. Without anisotropy
            // the angle is 0 and the ratio 1, which leaves the range the same in all directions.
            EXPECT_EQ(p.c1, c.anisotropic ? 4.0 : 2.0);
            EXPECT_EQ(p.phi1, c.anisotropic ? 2.0 : 0.0);
            EXPECT_EQ(p.k1, c.anisotropic ? 3.0 : 1.0);
        } else {
            // With two structures both ranges and both contributions come first, so these four
            // slots stay put whether or not the angles and ratios follow.
            EXPECT_EQ(p.a2, 2.0);
            EXPECT_EQ(p.c1, 3.0);
            EXPECT_EQ(p.c2, 4.0);
            EXPECT_EQ(p.phi1, c.anisotropic ? 5.0 : 0.0);
            EXPECT_EQ(p.k1, c.anisotropic ? 6.0 : 1.0);
            EXPECT_EQ(p.phi2, c.anisotropic ? 7.0 : 0.0);
            EXPECT_EQ(p.k2, c.anisotropic ? 8.0 : 1.0);
        }
    }
}

TEST(ModelFit, ObjectiveOutsideTheBoundsIsNotCounted)
{
    const int lags = 1;
    const double centre = 0.0;
    const double pairs = 4.0;
    const double distance = 2.0;
    const double gamma = 0.5;
    // The data hold pointers and no copies, so the locals above have to live as long as the data
    // are used. One direction with one lag is enough to work the criterion out by hand.
    NestedFitData data;
    data.directions = 1;
    data.lagsPerDirection = &lags;
    data.directionCentres = &centre;
    data.pairCounts = &pairs;
    data.meanDistances = &distance;
    data.semivariances = &gamma;
    data.lagWeight = 4;
    NestedModelLayout layout;
    layout.fitNugget = false;
    // The bounds follow the packed order of this layout: the range from 1 to 4, then the
    // contribution from 0.1 to 2.25.
    const double lower[2] = { 1.0, 0.1 };
    const double upper[2] = { 4.0, 2.25 };
    int evaluations = 0;
    const double outside[2] = { 4.000001, 1.0 };
    // A point outside gets the fixed value 1e15, far above a real criterion, so that a search
    // turns away from it. The model is not worked out there and the counter stays as it was.
    EXPECT_EQ(NestedModelObjective(outside, lower, upper, layout, data, evaluations), 1e15);
    EXPECT_EQ(evaluations, 0);
    // On the bound counts: a spherical structure of range 4 and contribution 1 at distance 2 is
    // 1.5 / 2 - 0.5 / 8 = 0.6875, weighted by the 4 pairs.
    const double onBound[2] = { 4.0, 1.0 };
    // The residual is 0.5 - 0.6875 = -0.1875, its square 0.03515625, and times 4 pairs the
    // criterion is 0.140625. The bounds are inclusive: a strict comparison would give 1e15 here
    // and shut out minima that lie on a bound.
    EXPECT_DOUBLE_EQ(NestedModelObjective(onBound, lower, upper, layout, data, evaluations),
                     4.0 * (0.5 - 0.6875) * (0.5 - 0.6875));
    EXPECT_EQ(evaluations, 1);
}

TEST(ModelFit, SimplexSpreadIsThePopulationDeviation)
{
    const double values[4] = { 1.0, 2.0, 3.0, 4.0 };
    // The mean is 2.5 and the squared deviations add up to 5; divided by 4 that is 1.25. Division
    // by n - 1 would give 5 / 3, and a search that stops on this spread would then stop at another
    // point.
    EXPECT_DOUBLE_EQ(SimplexSpread(values, 4), std::sqrt(1.25));
}

// Exact values of known models come back with an objective near 0 and their own parameters.
TEST(ModelFit, ExactModelsAreRecovered)
{
    struct Case
    {
        // The mode is the number of structures to fit, and the types are passed below as the
        // candidates for the first and the second structure alike. A structure is written as type,
        // contribution, azimuth, minimum range, maximum range.
        const char* name;
        int mode;
        VariogramModelAtT model;
        QVector<double> angles;
        QVector<int> types;
    };
    const QVector<Case> cases = {
        { "nugget + spherical",
          1,
          Model(
              { { VariogramBasicModel::Nugget, 0.1, 0, 0, 0 }, { VariogramBasicModel::Spherical, 0.9, 0, 500, 500 } }),
          { 0.0 },
          { 1 } },
        { "nugget + exponential, best of three types",
          1,
          Model({ { VariogramBasicModel::Nugget, 2.0, 0, 0, 0 },
                  { VariogramBasicModel::Exponential, 6.0, 0, 600, 600 } }),
          { 0.0 },
          { 1, 2, 5 } },
        { "anisotropic Gaussian in four directions",
          1,
          Model({ { VariogramBasicModel::Nugget, 0.05, 0, 0, 0 },
                  { VariogramBasicModel::Gaussian, 1.0, 0.6, 300.0 / 2.5, 300 } }),
          { 0.0, M_PI / 4, M_PI / 2, 3 * M_PI / 4 },
          { 3 } },
        { "nugget + two sphericals",
          2,
          Model({ { VariogramBasicModel::Nugget, 0.1, 0, 0, 0 },
                  { VariogramBasicModel::Spherical, 0.4, 0, 150, 150 },
                  { VariogramBasicModel::Spherical, 0.5, 0, 800, 800 } }),
          { 0.0 },
          { 1 } },
    };
    for (const Case& c : cases) {
        // Lags from 50 to 1000 reach past the longest range of the cases, 800, so the levelling
        // off that fixes the sill is in the data.
        const EmpiricalVariogram empirical = ExactVariogram(c.model, EvenLags(50.0, 20), c.angles);
        VariogramFitReport report;
        const VariogramModelAtT fitted = CalculateBestModel(c.mode, empirical, true, 1, c.types, c.types, 0.0, &report);
        EXPECT_EQ(report.outcome, VariogramFitReport::Fitted) << c.name;
        // The search stops when its vertices agree within 5e-9, short of the exact 0.
        EXPECT_LT(report.objective, 1e-6) << c.name;
        ASSERT_EQ(fitted.basicModels.size(), c.model.basicModels.size()) << c.name;
        for (int s = 0; s < fitted.basicModels.size(); ++s) {
            const VariogramBasicModel& expected = c.model.basicModels.at(s);
            const VariogramBasicModel& actual = fitted.basicModels.at(s);
            EXPECT_EQ(actual.type, expected.type) << c.name << " structure " << s;
            // Contributions are judged against the total sill, so a small one is not held to a
            // tighter limit than the whole fit: with a nugget of 2 and a contribution of 6 both
            // may be off by 0.016.
            EXPECT_NEAR(actual.contribution, expected.contribution, 2e-3 * c.model.GetSill()) << c.name << " " << s;
            EXPECT_NEAR(actual.maximumRange, expected.maximumRange, 5e-3 * expected.maximumRange) << c.name << " " << s;
            // The minimum range is allowed an error in proportion to the maximum one: 1.5 on the
            // 120 of the Gaussian case. For the nugget both ranges are 0, so the tolerance is 0
            // too and the fit has to return exactly 0.
            EXPECT_NEAR(actual.minimumRange, expected.minimumRange, 5e-3 * expected.maximumRange) << c.name << " " << s;
            // A single direction says nothing about an azimuth, so it is compared only where
            // several classes were fitted.
            if (c.angles.size() > 1 && expected.type != VariogramBasicModel::Nugget) {
                EXPECT_NEAR(actual.azimuth, expected.azimuth, 2e-3) << c.name;
            }
        }
    }
}

// Mode 3 tries one structure and two, and takes the second structure's types from the first list.
// Whichever wins, a single direction class must not bring in an angle or a ratio, as nothing in
// the data could determine them.
TEST(ModelFit, OneDirectionGivesIsotropicStructures)
{
    const EmpiricalVariogram empirical =
        ExactVariogram(Model({ { VariogramBasicModel::Exponential, 1.0, 0, 200, 200 } }), EvenLags(25.0, 15), { 0.0 });
    const VariogramModelAtT fitted = CalculateBestModel(3, empirical, true, 1, { 1, 2, 5 }, {}, 0.0);
    for (const VariogramBasicModel& structure : fitted.basicModels) {
        // Exact comparisons are right here: without anisotropy the angle is set to 0 and the ratio
        // to 1, not searched for.
        EXPECT_EQ(structure.azimuth, 0.0);
        EXPECT_EQ(structure.minimumRange, structure.maximumRange);
    }
}

// Our search reaches the bounded objective's minimum that optim's L-BFGS-B found from 125 starts,
// and does no worse than fit.variogram on the same data, which stops short of it for some types.
TEST(ModelFit, MeuseFitsAsRAndGstat)
{
    const EmpiricalVariogram empirical = MeuseVariogram();
    ASSERT_EQ(empirical.values.size(), 15);
    const QVector<QStringList> rows = Rows(QStringLiteral("meuse_fits.txt"));
    ASSERT_EQ(rows.size(), 6);
    for (const QStringList& row : rows) {
        const int type = row.at(0).toInt();
        const int code = row.at(1).toInt();
        const double optimObjective = row.at(2).toDouble();
        const double fitObjective = row.at(6).toDouble();
        VariogramFitReport report;
        const VariogramModelAtT fitted = CalculateBestModel(1, empirical, true, code, { type }, {}, 0.0, &report);
        const std::string what = "type " + std::to_string(type) + " weight " + std::to_string(code);
        ASSERT_EQ(report.outcome, VariogramFitReport::Fitted) << what;
        // The criterion is held to one part in a million but the range and the contribution below
        // only to 2 %. Close to a minimum the criterion changes with the square of a parameter's
        // error, so nearly equal criteria still leave the parameters some room.
        EXPECT_NEAR(report.objective, optimObjective, 1e-6 * optimObjective) << what;
        // One-sided, as a criterion below that of fit.variogram is welcome; the 1 % covers a
        // reference fit that came out level with ours.
        EXPECT_LE(report.objective, 1.01 * fitObjective) << what;
        ASSERT_EQ(fitted.basicModels.size(), 2);
        // Where the minimum is well defined the two searches agree on the model too.
        EXPECT_NEAR(fitted.basicModels.at(1).maximumRange, row.at(3).toDouble(), 0.02 * row.at(3).toDouble()) << what;
        EXPECT_NEAR(fitted.basicModels.at(1).contribution, row.at(4).toDouble(), 0.02 * row.at(4).toDouble()) << what;
    }
}

TEST(ModelFit, FixedNuggetIsSubtractedAndFloorsAtZero)
{
    // Values above and below a fixed nugget of 0.3: those below count as 0, so the fit equals the
    // one of the clipped values with a nugget of 0.
    const EmpiricalVariogram empirical =
        ExactVariogram(Model({ { VariogramBasicModel::Spherical, 1.0, 0, 400, 400 } }), EvenLags(40.0, 15), { 0.0 });
    EmpiricalVariogram clipped = empirical;
    // With a range of 400 the value is 0.1495 at lag 40 and 0.296 at lag 80, both below the nugget
    // and set to 0; at lag 120 it is 0.4365, which leaves 0.1365.
    for (QPair<double, double>& value : clipped.values)
        value.second = std::max(value.second - 0.3, 0.0);
    const VariogramModelAtT held = CalculateBestModel(1, empirical, false, 1, { 1 }, {}, 0.3);
    const VariogramModelAtT zero = CalculateBestModel(1, clipped, false, 1, { 1 }, {}, 0.0);
    ASSERT_EQ(held.basicModels.size(), 2);
    ASSERT_EQ(zero.basicModels.size(), 2);
    // The held nugget is taken off the data before the fit and comes back unchanged as the first
    // structure, so the model as a whole is again in the data's terms.
    EXPECT_EQ(held.basicModels.at(0), VariogramBasicModel(VariogramBasicModel::Nugget, 0.3, 0, 0, 0));
    // A nugget held at 0 still leads the model.
    EXPECT_EQ(zero.basicModels.at(0), VariogramBasicModel(VariogramBasicModel::Nugget, 0.0, 0, 0, 0));
    // Both searches see the same numbers, so the structures must agree exactly and not just
    // closely.
    EXPECT_EQ(held.basicModels.at(1), zero.basicModels.at(1));
}

// Such lags must leave no trace at all, neither in the residuals nor in the bounds and scales,
// which are taken from the largest lag and the largest semivariance.
TEST(ModelFit, LagsWithoutPairsOrDistanceAreLeftOut)
{
    const EmpiricalVariogram empirical = ExactVariogram(
        Model({ { VariogramBasicModel::Nugget, 0.2, 0, 0, 0 }, { VariogramBasicModel::Spherical, 1.0, 0, 400, 400 } }),
        EvenLags(40.0, 12), { 0.0 });
    EmpiricalVariogram padded = empirical;
    // A bin without pairs with a wild value, and one with pairs at distance 0.
    padded.bins.append({ 480.0, 10000.0 });
    // If this value slipped in, the largest lag would rise from 480 to 5000 and the largest
    // semivariance to 1e6, and the two fits would part at once.
    padded.values.append({ 5000.0, 1e6 });
    padded.binCounts.append(0);
    // Put in front in all three lists, so that bins, values and counts keep matching indices. The
    // first usable lag is then no longer at index 0. The 7 pairs would carry weight under N, so it
    // is the distance of 0 that has to exclude this lag.
    padded.bins.prepend({ 0.0, 0.0 });
    padded.values.prepend({ 0.0, 50.0 });
    padded.binCounts.prepend(7);
    VariogramFitReport plain;
    VariogramFitReport withExtra;
    const VariogramModelAtT a = CalculateBestModel(1, empirical, true, 4, { 1 }, {}, 0.0, &plain);
    const VariogramModelAtT b = CalculateBestModel(1, padded, true, 4, { 1 }, {}, 0.0, &withExtra);
    EXPECT_EQ(a, b);
    EXPECT_EQ(plain.objective, withExtra.objective);
}

// Each refusal has its own outcome, a default model and a message. The cases that do fit stand
// beside the refused ones to show where the line runs: the same kilometres are refused with N / ln
// h and fitted with N.
TEST(ModelFit, RefusalsAndDefaults)
{
    const EmpiricalVariogram meuse = MeuseVariogram();
    EmpiricalVariogram onePair = meuse;
    for (int& count : onePair.binCounts)
        count = 0;
    // One pair in the whole variogram, while distances and semivariances stay usable, so only the
    // pair count can cause the refusal.
    onePair.binCounts[3] = 1;
    EmpiricalVariogram noDistance = meuse;
    for (QPair<double, double>& value : noDistance.values)
        value.first = 0.0;
    EmpiricalVariogram flat = meuse;
    for (QPair<double, double>& value : flat.values)
        value.second = 0.0;
    // Distances in kilometres: the first bins' mean lags are below 1.
    EmpiricalVariogram kilometres = meuse;
    // A mean lag of 500 becomes 0.5, whose logarithm is -0.69, so N / ln h would weigh that lag
    // negatively and reward a bad fit there.
    for (QPair<double, double>& value : kilometres.values)
        value.first /= 1000.0;

    struct Case
    {
        const char* name;
        EmpiricalVariogram empirical;
        int mode;
        int lagWeight;
        QVector<int> types;
        VariogramFitReport::Outcome outcome;
    };
    const Case cases[] = {
        { "one pair", onePair, 3, 1, { 1, 2, 5 }, VariogramFitReport::TooFewPairs },
        { "no lag distance", noDistance, 3, 1, { 1, 2, 5 }, VariogramFitReport::NoLagDistance },
        { "no semivariance above 0", flat, 3, 1, { 1, 2, 5 }, VariogramFitReport::NoSemivariance },
        { "N / ln h below a distance of 1", kilometres, 1, 5, { 1 }, VariogramFitReport::LagWeightRefused },
        { "an unknown weight is N / ln h", kilometres, 1, 9, { 1 }, VariogramFitReport::LagWeightRefused },
        { "no candidate type", meuse, 1, 1, {}, VariogramFitReport::NothingFitted },
        { "an unknown mode", meuse, 4, 1, { 1 }, VariogramFitReport::NothingFitted },
        { "N / ln h above a distance of 1", meuse, 1, 5, { 1 }, VariogramFitReport::Fitted },
        { "kilometres with N", kilometres, 1, 4, { 1 }, VariogramFitReport::Fitted },
    };
    for (const Case& c : cases) {
        VariogramFitReport report;
        const VariogramModelAtT model =
            CalculateBestModel(c.mode, c.empirical, true, c.lagWeight, c.types, c.types, 0.0, &report);
        EXPECT_EQ(report.outcome, c.outcome) << c.name;
        // Outcome and model must tell the same story: a valid model exactly when the outcome is
        // Fitted.
        EXPECT_EQ(model.isValid(), c.outcome == VariogramFitReport::Fitted) << c.name;
        if (c.outcome != VariogramFitReport::Fitted) {
            EXPECT_EQ(model, VariogramModelAtT()) << c.name;
            EXPECT_FALSE(report.Message().isEmpty()) << c.name;
        }
    }
    VariogramFitReport refused;
    CalculateBestModel(1, kilometres, true, 5, { 1 }, {}, 0.0, &refused);
    // Compares with the constant itself, so the wording can change without touching this test, as
    // long as the report keeps using it.
    EXPECT_EQ(refused.Message(), QString::fromLatin1(lagWeightRefusedText));
}

// Weights that divide by the model value stay finite where the model is 0 (a lag below 1e-06).
TEST(ModelFit, WeightsByModelValueSurviveAZeroModel)
{
    EmpiricalVariogram empirical = ExactVariogram(
        Model({ { VariogramBasicModel::Nugget, 0.2, 0, 0, 0 }, { VariogramBasicModel::Spherical, 1.0, 0, 400, 400 } }),
        EvenLags(40.0, 12), { 0.0 });
    // The distance is tiny but above 0, so the lag takes part in the fit with its 100 pairs. Here
    // even a model with a nugget is 0, which makes it the divisor of weights 2 and 3.
    empirical.values[0] = { 5e-7, 0.0 };
    for (int code : { 2, 3 }) {
        VariogramFitReport report;
        const VariogramModelAtT model = CalculateBestModel(1, empirical, true, code, { 1 }, {}, 0.0, &report);
        EXPECT_EQ(report.outcome, VariogramFitReport::Fitted) << code;
        EXPECT_TRUE(std::isfinite(report.objective)) << code;
        EXPECT_TRUE(model.isValid()) << code;
    }
}

// Calls the search below its front end, where the limit is an argument. A limit of 20 is too small
// for two structures with a nugget and so is sure to be reached.
TEST(ModelFit, SearchStopsAtItsEvaluationLimit)
{
    const EmpiricalVariogram empirical = MeuseVariogram();
    // FitNestedModel reads plain arrays of doubles, so the integer counts are converted. The
    // arrays must not change while the pointers from constData are in use.
    QVector<double> counts, distances, gammas;
    for (int l = 0; l < empirical.values.size(); ++l) {
        counts.append(empirical.binCounts.at(l));
        distances.append(empirical.values.at(l).first);
        gammas.append(empirical.values.at(l).second);
    }
    const double centre = 0.0;
    const int types[2] = { 1, 2 };
    const NestedFitResult limited = FitNestedModel(1, counts.size(), &centre, 2, types, 1, counts.constData(),
                                                   distances.constData(), gammas.constData(), true, 20);
    // More than 20 shows that the limit ended the search and not convergence. Work already under
    // way when the limit is reached may still be counted, hence the room up to 40 here and the 20
    // extra for the full run.
    EXPECT_GT(limited.evaluations, 20);
    EXPECT_LT(limited.evaluations, 40);
    EXPECT_TRUE(std::isfinite(limited.objective));
    const NestedFitResult full = FitNestedModel(1, counts.size(), &centre, 2, types, 1, counts.constData(),
                                                distances.constData(), gammas.constData(), true, defaultMaxEvaluations);
    // A longer search keeps the best point it has met, so a higher limit must not give a worse
    // criterion.
    EXPECT_LE(full.objective, limited.objective);
    EXPECT_LE(full.evaluations, defaultMaxEvaluations + 20);
}

TEST(ModelFit, TwoStructuresComeShorterRangeFirst)
{
    // The exact model lists its long structure first; the fit gives the short one first.
    const EmpiricalVariogram empirical =
        ExactVariogram(Model({ { VariogramBasicModel::Spherical, 0.5, 0, 800, 800 },
                               { VariogramBasicModel::Exponential, 0.4, 0, 120, 120 } }),
                       EvenLags(50.0, 20), { 0.0 });
    // The first candidate type is the long spherical and the second the short exponential, so the
    // order of the result can come only from the ranges. A nugget held at 0 still takes the first
    // place, which makes three structures.
    const VariogramModelAtT fitted = CalculateBestModel(2, empirical, false, 1, { 1 }, { 2 }, 0.0);
    ASSERT_EQ(fitted.basicModels.size(), 3);
    EXPECT_EQ(fitted.basicModels.at(1).type, VariogramBasicModel::Exponential);
    EXPECT_EQ(fitted.basicModels.at(2).type, VariogramBasicModel::Spherical);
    EXPECT_LT(fitted.basicModels.at(1).minimumRange, fitted.basicModels.at(2).minimumRange);
}

TEST(ModelFit, TwoStructuresInOrderOfMinimumRangeAndOnEqualRangesFirstTypeFirst)
{
    // No fit of data was found to end at two exactly equal minimum ranges, so the fits are written
    // here: structure s has contribution s + 1, angle 0.1 s, minimum range r_s and maximum 2 r_s.
    struct Case
    {
        const char* name;
        int types[2];
        // Only the minimum ranges decide the order. The last case differs by about 2e-13 at 200, a
        // few steps of a double, and still counts as shorter: the comparison has no tolerance, and
        // only truly equal ranges fall back on the order of the types.
        double minRanges[2];
        // Which structure comes first.
        int first;
    } cases[] = {
        { "first shorter", { VariogramBasicModel::Spherical, VariogramBasicModel::Exponential }, { 100, 300 }, 0 },
        { "second shorter", { VariogramBasicModel::Spherical, VariogramBasicModel::Exponential }, { 300, 100 }, 1 },
        { "equal ranges", { VariogramBasicModel::Spherical, VariogramBasicModel::Exponential }, { 200, 200 }, 0 },
        { "equal ranges, types the other way",
          { VariogramBasicModel::Cubic, VariogramBasicModel::Gaussian },
          { 200, 200 },
          0 },
        { "below one part in 1e15",
          { VariogramBasicModel::Cubic, VariogramBasicModel::Gaussian },
          { 200, 200 * (1 - 1e-15) },
          1 },
    };
    for (const Case& c : cases) {
        NestedFitResult fit;
        for (int s = 0; s < 2; ++s) {
            fit.contributions[s] = s + 1;
            fit.angles[s] = 0.1 * s;
            fit.minRanges[s] = c.minRanges[s];
            fit.maxRanges[s] = 2 * c.minRanges[s];
        }
        const QVector<VariogramBasicModel> structures = StructuresByRange(c.types, fit);
        ASSERT_EQ(structures.size(), 2) << c.name;
        for (int k = 0; k < 2; ++k) {
            // The index in the fit of the structure expected at place k: with first = 1, place 0
            // holds structure 1 and place 1 holds structure 0. Type, contribution and ranges are
            // all looked up with it, so a swap that moved only some of them would fail.
            const int s = k == 0 ? c.first : 1 - c.first;
            const VariogramBasicModel& structure = structures.at(k);
            EXPECT_EQ(structure.type, c.types[s]) << c.name << " " << k;
            EXPECT_EQ(structure.contribution, s + 1.0) << c.name << " " << k;
            EXPECT_EQ(structure.minimumRange, c.minRanges[s]) << c.name << " " << k;
            EXPECT_EQ(structure.maximumRange, 2 * c.minRanges[s]) << c.name << " " << k;
        }
    }
}

// Guards against state shared between fits, such as a static buffer or counter: a result that
// depended on other fits running at the same time would differ from the sequential one.
TEST(ModelFit, FitsOnSeveralThreadsEqualTheSequentialOnes)
{
    QVector<EmpiricalVariogram> variograms;
    // The variograms differ in nugget and ranges, from 0 and 200 by 300 to 0.7 and 340 by 510, so
    // a result stored in the wrong place or mixed with another shows.
    for (int i = 0; i < 8; ++i)
        variograms.append(
            ExactVariogram(Model({ { VariogramBasicModel::Nugget, 0.1 * i, 0, 0, 0 },
                                   { VariogramBasicModel::Spherical, 1.0, 0.3, 200.0 + 20 * i, 300.0 + 30 * i } }),
                           EvenLags(30.0, 15), { 0.0, M_PI / 2 }));
    auto fit = [](const EmpiricalVariogram& empirical) {
        return CalculateBestModel(3, empirical, true, 4, { 1, 2, 5 }, {}, 0.0);
    };
    QVector<VariogramModelAtT> sequential;
    for (const EmpiricalVariogram& empirical : variograms)
        sequential.append(fit(empirical));
    // Sized before the threads start, as each of them then writes only to its own elements;
    // appending from several threads would move the storage under the others.
    QVector<VariogramModelAtT> parallel(variograms.size());
    std::vector<std::thread> threads;
    // Thread t takes every fourth variogram from t on, thread 1 for example 1 and 5, so no two
    // write the same element. The index t is captured by value because the loop goes on changing
    // it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < variograms.size(); i += 4)
                parallel[i] = fit(variograms.at(i));
        });
    // All threads must have ended before the results are read, and a joinable std::thread that is
    // destroyed ends the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(parallel, sequential);
}

TEST(ModelFit, ExactTiesKeepTheEarlierCandidateAndInModeThreeTheTwoStructures)
{
    // Every lag closer than 1e-6: every model is 0 there, so every candidate of every search has
    // the same objective, the sum of the squared semivariances, to the last bit.
    EmpiricalVariogram empirical;
    empirical.angles = { VariogramReference::AllDirections() };
    for (int l = 0; l < 4; ++l) {
        // The largest distance is 8e-7, still under the limit of 1e-6, and the smallest is 2e-7,
        // above 0, so all four lags take part.
        empirical.bins.append({ l * 2e-7, (l + 1) * 2e-7 });
        empirical.values.append({ (l + 1) * 2e-7, 0.2 * (l + 1) });
        empirical.binCounts.append(10);
    }
    struct Case
    {
        int mode;
        QVector<int> first, second;
        QVector<int> types;
    };
    // The expected type is the first one listed, not the lowest number: { 2, 1, 5 } gives 2 and {
    // 5, 2 } gives 5. A comparison that let an equal criterion replace the earlier one would
    // return the last instead.
    const Case cases[] = {
        { 1, { 2, 1, 5 }, {}, { 2 } },
        { 1, { 5, 2 }, {}, { 5 } },
        // The two-structure search tries (first, second) in list order: (3, 2) before (3, 1).
        { 2, { 3 }, { 2, 1 }, { 2, 3 } },
        // Mode 3 keeps the two structures on a tie, here (1, 1), the first pair tried.
        { 3, { 1, 2 }, {}, { 1, 1 } },
    };
    for (const Case& c : cases) {
        VariogramFitReport report;
        const VariogramModelAtT model = CalculateBestModel(c.mode, empirical, true, 1, c.first, c.second, 0.0, &report);
        ASSERT_EQ(report.outcome, VariogramFitReport::Fitted) << c.mode;
        ASSERT_FALSE(model.basicModels.isEmpty()) << c.mode;
        EXPECT_EQ(model.basicModels.first().type, VariogramBasicModel::Nugget) << c.mode;
        QVector<int> types;
        for (int i = 1; i < model.basicModels.size(); ++i)
            types.append(model.basicModels.at(i).type);
        // Sorted because two structures come out by range, and with a criterion that is the same
        // everywhere the ranges say nothing about which is which. The expected lists are in
        // ascending order for the same reason.
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, c.types) << "mode " << c.mode << " first " << c.first.first();
    }
}

// The local searches after the simplex follow the criterion's gradient: it agrees with central
// differences of the criterion for every layout, type and lag weight, at a point away from the
// ranges' kinks.
TEST(ModelFit, GradientAgreesWithCentralDifferences)
{
    // Three direction classes of five lags, semivariances in units of the largest.
    const int directions = 3;
    const int lagsPerDirection[directions] = { 5, 5, 5 };
    const double centres[directions] = { 0.1, 1.0, 2.2 };
    std::vector<double> pairs, distances, gammas;
    for (int l = 0; l < 5; ++l)
        for (int d = 0; d < directions; ++d) {
            pairs.push_back(20.0 + 7 * l + d);
            // Distances run from 3 to 20, all above 1, so N / ln h is positive and defined at each
            // lag. The shift of 0.3 per direction keeps the classes from sharing the same
            // distances.
            distances.push_back(3.0 + 4.1 * l + 0.3 * d);
            gammas.push_back(0.2 + 0.15 * l + 0.05 * d * (l % 2));
        }
    NestedFitData data;
    data.directions = directions;
    data.lagsPerDirection = lagsPerDirection;
    data.directionCentres = centres;
    data.pairCounts = pairs.data();
    data.meanDistances = distances.data();
    data.semivariances = gammas.data();
    data.weightFloor = 1e-12;
    for (int structures : { 1, 2 })
        for (bool anisotropic : { false, true })
            for (bool nugget : { false, true })
                for (int type = 1; type <= 5; ++type)
                    for (int weight = 1; weight <= 5; ++weight) {
                        NestedModelLayout layout;
                        layout.structureCount = structures;
                        layout.type1 = type;
                        // The next type in the cycle, with 5 followed by 1, so the two structures
                        // always differ and an exchange of their derivatives would show.
                        layout.type2 = type % 5 + 1;
                        layout.anisotropic = anisotropic;
                        layout.fitNugget = nugget;
                        data.lagWeight = weight;
                        // a1, a2 (exponents for the power type), c1, c2, phi1, k1, phi2, k2, c0 in
                        // the layouts' orders.
                        const auto range = [](int t, double a) { return t == 4 ? 0.7 : a; };
                        // For the power type these are an exponent below 2 and a slope. A slope of
                        // 0.05 * 0.8 = 0.04 gives about 0.33 at distance 20, of the same order as
                        // the semivariances, where 0.8 would swamp them.
                        const auto contribution = [](int t, double c) { return t == 4 ? 0.05 * c : c; };
                        std::vector<double> x;
                        if (structures == 1) {
                            x = { range(type, 9.7) };
                            if (anisotropic)
                                x.insert(x.end(), { 0.6, 1.8 });
                            x.push_back(contribution(type, 0.8));
                        } else {
                            // Without anisotropy the ranges stay clear of the lags: 13.3 lies
                            // between 11.8 and 15.3, and 6.9 between 3.6 and 7.1. A step of a
                            // millionth of the range therefore carries no lag across a range,
                            // where the formula changes.
                            x = { range(layout.type1, 13.3), range(layout.type2, 6.9), contribution(layout.type1, 0.5),
                                  contribution(layout.type2, 0.4) };
                            if (anisotropic)
                                x.insert(x.end(), { 0.6, 1.8, 2.4, 1.3 });
                        }
                        if (nugget)
                            x.push_back(0.15);
                        // The point is put together by hand in the layout's order; a length that
                        // does not match would have the criterion read past its end.
                        ASSERT_EQ(int(x.size()), layout.ParameterCount());
                        double gradient[maxParameters];
                        const double value = NestedModelObjectiveWithGradient(x.data(), layout, data, gradient);
                        int evaluations = 0;
                        // The gradient takes no bounds but the plain criterion does. A box from 0
                        // to 1e9 holds the point and its shifted neighbours, so the value 1e15 for
                        // points outside cannot enter a difference.
                        const double lower[maxParameters] = {};
                        const double upper[maxParameters] = { 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9 };
                        // Value and gradient come from one routine and the plain criterion from
                        // another; a local search that mixes the two needs them to agree to
                        // rounding.
                        EXPECT_DOUBLE_EQ(value,
                                         NestedModelObjective(x.data(), lower, upper, layout, data, evaluations));
                        for (std::size_t i = 0; i < x.size(); ++i) {
                            // The step is in proportion to the parameter, 9.7e-6 for a range of
                            // 9.7, so each entry of x has to differ from 0; a 0 would give a step
                            // of 0 and a division by 0.
                            const double step = 1e-6 * x[i];
                            std::vector<double> up = x, down = x;
                            up[i] += step;
                            down[i] -= step;
                            const double difference =
                                (NestedModelObjective(up.data(), lower, upper, layout, data, evaluations)
                                 - NestedModelObjective(down.data(), lower, upper, layout, data, evaluations))
                                / (2.0 * step);
                            // The second term, the criterion over the parameter, keeps the
                            // tolerance above 0 where the derivative nearly vanishes. Rounding in
                            // the difference is some 1e-10 of that size, well below the 1e-6
                            // allowed.
                            EXPECT_NEAR(gradient[i], difference, 1e-6 * (std::abs(difference) + value / x[i]))
                                << "structures " << structures << " anisotropic " << anisotropic << " nugget " << nugget
                                << " type " << type << " weight " << weight << " parameter " << i;
                        }
                    }
}
