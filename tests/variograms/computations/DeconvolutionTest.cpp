// Deconvolution to point support: the regularized values of a known point model, handed in as an
// areal variogram, come back from the deconvolved model close to the areal model fitted to them; an
// areal model that is not valid
// comes back as it is, and a cancel or a refit that fits nothing keeps the best model so far.

#include "VariogramDeconvolution.h"
#include "VariogramFunctions.h"

#include "VariogramReference.h"

#include <gtest/gtest.h>

using namespace VariogramFunctions;

namespace {

VariogramModelAtT Model(const QVector<VariogramBasicModel>& structures)
{
    VariogramModelAtT model;
    model.basicModels = structures;
    return model;
}

// A side x side grid of unit squares, 4 x 4 points each, located at their centres.
struct SquareBlocks
{
    VariogramCalcSettings settings;
    VariogramCalcExtras extras;
    int count = 0;

    explicit SquareBlocks(int side)
    {
        extras.useLocations = true;
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column) {
                QVector<DiscretizationPoint> points;
                for (int j = 1; j <= 4; ++j)
                    for (int i = 1; i <= 4; ++i)
                        points.append({ column + i / 5.0, row + j / 5.0, 1.0 });
                settings.objectPoints.append(points);
                settings.objectExtents.append(QRectF(column, row, 1, 1));
                extras.locations.append(QPointF(column + 0.5, row + 0.5));
                ++count;
            }
    }
};

// The empirical variogram of the block centres: one all-directions class, bins of 1 centred on whole
// distances, each cell with its pair count and mean pair distance.
EmpiricalVariogram CentreVariogram(const SquareBlocks& blocks, int bins)
{
    EmpiricalVariogram empirical;
    empirical.angles = { VariogramReference::AllDirections() };
    for (int k = 0; k < bins; ++k)
        empirical.bins.append({ k + 0.5, k + 1.5 });
    empirical.values = QVector<QPair<double, double>>(bins, { 0.0, 0.0 });
    empirical.binCounts = QVector<int>(bins, 0);
    QVector<double> distanceSums(bins, 0.0);
    for (int e = 0; e < blocks.count; ++e)
        for (int g = e + 1; g < blocks.count; ++g) {
            const QPointF d = blocks.extras.locations.at(e) - blocks.extras.locations.at(g);
            const double distance = std::hypot(d.x(), d.y());
            const int k = int(std::floor(distance - 0.5));
            if (k < 0 || k >= bins)
                continue;
            ++empirical.binCounts[k];
            distanceSums[k] += distance;
        }
    for (int k = 0; k < bins; ++k)
        empirical.values[k].first =
            empirical.binCounts.at(k) > 0 ? distanceSums.at(k) / empirical.binCounts.at(k) : k + 1.0;
    empirical.missingData = VELT_MissingData(MissingData::Vector, blocks.count);
    return empirical;
}

// The search over the blocks for the areal variogram.
DeconvolutionInput InputOf(const SquareBlocks& blocks, const EmpiricalVariogram& areal)
{
    DeconvolutionInput input;
    input.objectCount = blocks.count;
    input.empirical = &areal;
    input.settings = &blocks.settings;
    input.extras = &blocks.extras;
    return input;
}

} // namespace

TEST(Deconvolution, RegularizedValuesOfAKnownPointModelComeBack)
{
    const SquareBlocks blocks(8);
    EmpiricalVariogram areal = CentreVariogram(blocks, 7);
    const VariogramModelAtT pointModel =
        Model({ VariogramBasicModel(VariogramBasicModel::Spherical, 1.0, 0, 4.0, 4.0) });
    const RegularizationResult known = CalculateRegularizedBinValues(pointModel, RegularizationGrid(), blocks.count,
                                                                     areal, blocks.settings, blocks.extras);
    ASSERT_EQ(known.outcome, RegularizationResult::Complete);
    for (int k = 0; k < areal.values.size(); ++k)
        areal.values[k].second = known.binValues.at(k).second;

    DeconvolutionFitChoices fit;
    fit.firstTypes = { VariogramBasicModel::Spherical, VariogramBasicModel::Gaussian, VariogramBasicModel::Cubic };
    fit.nuggetSpecified = true;
    const VariogramModelAtT arealModel = CalculateBestModel(1, areal, false, 1, fit.firstTypes, {}, 0.0);
    ASSERT_TRUE(arealModel.isValid());
    DeconvolutionInput input;
    input.objectCount = blocks.count;
    input.empirical = &areal;
    input.settings = &blocks.settings;
    input.extras = &blocks.extras;
    int improvements = 0;
    const DeconvolutionResult result =
        Deconvolve(input, fit, arealModel, arealModel, {},
                   [&](const VariogramModelAtT&, const QVector<QPair<double, double>>&) { ++improvements; });
    ASSERT_EQ(result.outcome, DeconvolutionResult::Converged);
    EXPECT_GE(improvements, 1);
    const RegularizationResult back = CalculateRegularizedBinValues(
        result.bestPointModel, RegularizationGrid(), blocks.count, areal, blocks.settings, blocks.extras);
    // No single structure of these types has the rounded start of a regularized spherical curve, so the
    // areal model, which the search aims at, misses the first lag by 3 % of its sill; the search itself
    // brings the regularized curve within 1.5 % of the sill of the areal model at every lag.
    const double sill = arealModel.GetSill();
    for (int k = 0; k < areal.values.size(); ++k) {
        const double target = arealModel.GetModelValue(areal.values.at(k).first, 0.0);
        EXPECT_NEAR(back.binValues.at(k).second, target, 0.015 * sill) << k;
        EXPECT_NEAR(back.binValues.at(k).second, areal.values.at(k).second, 0.05 * sill) << k;
    }
    // The point model reaches further than the areal values: its sill is above their largest.
    EXPECT_GT(result.bestPointModel.GetSill(), areal.values.last().second);
}

TEST(Deconvolution, InvalidArealModelAndCancel)
{
    const SquareBlocks blocks(3);
    const EmpiricalVariogram areal = CentreVariogram(blocks, 3);
    const DeconvolutionInput input = InputOf(blocks, areal);
    DeconvolutionFitChoices fit;
    fit.firstTypes = { VariogramBasicModel::Spherical };
    const VariogramModelAtT initial = Model({ VariogramBasicModel(VariogramBasicModel::Spherical, 1.0, 0, 2.0, 2.0) });
    const VariogramModelAtT invalid = Model({ VariogramBasicModel(VariogramBasicModel::Spherical, 1.0, 0, 0.0, 0.0) });
    ASSERT_FALSE(invalid.isValid());
    DeconvolutionResult result = Deconvolve(input, fit, initial, invalid);
    EXPECT_EQ(result.outcome, DeconvolutionResult::Converged);
    EXPECT_EQ(result.bestPointModel, invalid);

    result = Deconvolve(input, fit, initial, initial, [](int) { return false; });
    EXPECT_EQ(result.outcome, DeconvolutionResult::Canceled);
    EXPECT_EQ(result.bestPointModel, initial);
}

// The lag weight N / ln h refuses a mean lag distance below 1: the first refit fits nothing, and the
// search ends with the model of its first round instead of regularizing the default model the fit
// leaves.
TEST(Deconvolution, RefitThatFitsNothingEndsTheSearch)
{
    const SquareBlocks blocks(3);
    EmpiricalVariogram areal = CentreVariogram(blocks, 3);
    areal.values[0].first = 0.9;
    const DeconvolutionInput input = InputOf(blocks, areal);
    DeconvolutionFitChoices fit;
    fit.firstTypes = { VariogramBasicModel::Spherical };
    fit.lagWeight = 5;
    const VariogramModelAtT initial = Model({ VariogramBasicModel(VariogramBasicModel::Spherical, 1.0, 0, 2.0, 2.0) });
    const DeconvolutionResult result = Deconvolve(input, fit, initial, initial);
    EXPECT_EQ(result.outcome, DeconvolutionResult::FitFailed);
    EXPECT_EQ(result.fitReport.outcome, VariogramFitReport::LagWeightRefused);
    EXPECT_FALSE(result.fitReport.Message().isEmpty());
    EXPECT_EQ(result.bestPointModel, initial);
    EXPECT_EQ(result.iterations, 1);
}
