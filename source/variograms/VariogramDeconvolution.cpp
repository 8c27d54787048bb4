/*
 * Searches for the point variogram model that, once regularized over the objects, comes closest to
 * a given areal model. Deconvolve repeats a cycle: regularize the current model, measure its
 * distance from the areal one with DeconvolutionDiscrepancy, shift the point values by the
 * remaining error and fit the next model to them. The helpers share one flat cell numbering, angle
 * class times bin count plus bin. The best model so far stays in the result, so a later stop or
 * failure still returns it.
 */
#include "VariogramDeconvolution.h"

#include "VariogramFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// An improvement smaller than this share of the best discrepancy ends the search.
constexpr double smallestImprovement = 0.99;
constexpr int failuresToStop = 3;
// A failed round retries from the best point values with the last correction shrunk this much.
constexpr double correctionShrink = 0.8;
// Rounds that fill the progress range; later rounds report 100 %.
constexpr int roundsInProgress = 10;

// The bins of one angle class come before those of the next: with 12 bins, cell 30 belongs to
// class 2, and angles of 45 and 90 give 67.5. The lower limit of 1 keeps the division defined when
// there are no bins.
double ClassCentre(const EmpiricalVariogram& empirical, int cell)
{
    const int bins = std::max(1, int(empirical.bins.size()));
    const QPair<double, double>& angles = empirical.angles.at(cell / bins);
    return 0.5 * (angles.first + angles.second);
}

// The values may hold fewer entries than there are cells; cells past their end count as lag 0.
double LagOf(const EmpiricalVariogram& empirical, int cell)
{
    return cell < empirical.values.size() ? empirical.values.at(cell).first : 0.0;
}

int CellCount(const EmpiricalVariogram& empirical) { return empirical.angles.size() * empirical.bins.size(); }

} // namespace

namespace VariogramFunctions {

double DeconvolutionDiscrepancy(const EmpiricalVariogram& empirical, const QVector<QPair<double, double>>& regularized,
                                const VariogramModelAtT& arealModel)
{
    const int cells = std::min(CellCount(empirical), int(regularized.size()));
    // NaN for no cells makes Deconvolve stop with NotFinite.
    if (cells == 0)
        return std::numeric_limits<double>::quiet_NaN();
    const double sill = arealModel.GetSill();
    double sum = 0.0;
    for (int cell = 0; cell < cells; ++cell) {
        const double areal = arealModel.GetModelValue(LagOf(empirical, cell), ClassCentre(empirical, cell));
        // Dividing by the sill makes the measure independent of the variogram's scale: with sill
        // 2, a regularized 1.4 against an areal 1.0 adds 0.04.
        const double relative = (regularized.at(cell).second - areal) / sill;
        sum += relative * relative;
    }
    return sum / cells;
}

DeconvolutionResult Deconvolve(const DeconvolutionInput& input, const DeconvolutionFitChoices& fit,
                               const VariogramModelAtT& initialPointModel, const VariogramModelAtT& arealModel,
                               const DeconvolutionProgress& progress, const DeconvolutionImproved& improved)
{
    DeconvolutionResult result;
    // Without a valid target no round is run, and the invalid areal model itself is handed back as
    // the best one.
    if (!arealModel.isValid()) {
        result.bestPointModel = arealModel;
        return result;
    }
    const EmpiricalVariogram& empirical = *input.empirical;
    const int cells = CellCount(empirical);
    VariogramModelAtT current = initialPointModel;
    result.bestPointModel = current;
    // Infinity lets the first finite discrepancy count as an improvement; its ratio to infinity is
    // 0, so it also passes the test for too small a gain.
    result.bestDiscrepancy = std::numeric_limits<double>::infinity();

    QVector<double> pointValues(cells);
    QVector<double> arealValues(cells);
    for (int cell = 0; cell < cells; ++cell) {
        pointValues[cell] = current.GetModelValue(LagOf(empirical, cell), ClassCentre(empirical, cell));
        arealValues[cell] = arealModel.GetModelValue(LagOf(empirical, cell), ClassCentre(empirical, cell));
    }
    QVector<double> bestPointValues = pointValues;
    QVector<double> corrections(cells, 0.0);
    int failures = 0;

    EmpiricalVariogram pointVariogram;
    pointVariogram.angles = empirical.angles;
    pointVariogram.bins = empirical.bins;
    pointVariogram.binCounts = empirical.binCounts;
    pointVariogram.values = empirical.values;
    // The loop below writes one value per cell, so there must be a slot for each.
    pointVariogram.values.resize(cells);

    for (int k = 0;; ++k) {
        const int from = std::min(100, roundsInProgress * k);
        const int to = std::min(100, roundsInProgress * (k + 1));
        const RegularizationProgress within = ProgressPart(progress, from, to);
        const RegularizationResult regularized = CalculateRegularizedBinValues(
            current, input.grid, input.objectCount, empirical, *input.settings, *input.extras, within, input.threads);
        result.iterations = k + 1;
        if (regularized.outcome == RegularizationResult::Canceled) {
            result.outcome = DeconvolutionResult::Canceled;
            return result;
        }
        if (regularized.outcome != RegularizationResult::Complete) {
            result.outcome = DeconvolutionResult::RegularizationFailed;
            return result;
        }
        const double discrepancy = DeconvolutionDiscrepancy(empirical, regularized.binValues, arealModel);
        if (!std::isfinite(discrepancy)) {
            result.outcome = DeconvolutionResult::NotFinite;
            return result;
        }
        if (discrepancy < result.bestDiscrepancy) {
            // Too small a gain: the best model stays, not this slightly better one.
            if (discrepancy / result.bestDiscrepancy > smallestImprovement)
                return result;
            result.bestPointModel = current;
            result.bestRegularized = regularized.binValues;
            result.bestDiscrepancy = discrepancy;
            if (improved)
                improved(current, regularized.binValues);
            // Saved before the corrections are added, while pointValues still holds the values
            // behind the model just accepted.
            bestPointValues = pointValues;
            failures = 0;
            for (int cell = 0; cell < cells; ++cell) {
                corrections[cell] = arealValues.at(cell) - regularized.binValues.at(cell).second;
                pointValues[cell] += corrections.at(cell);
            }
        } else {
            ++failures;
            // Going back to the best values keeps failed corrections from piling up. With a best
            // value of 1.2 and a correction of 0.3, the accepted round tries 1.5, the first
            // failure 1.2 + 0.24 = 1.44 and the second 1.392.
            pointValues = bestPointValues;
            for (int cell = 0; cell < cells; ++cell) {
                corrections[cell] *= correctionShrink;
                pointValues[cell] += corrections.at(cell);
            }
        }
        for (int cell = 0; cell < cells; ++cell)
            pointVariogram.values[cell].second = pointValues.at(cell);
        current = CalculateBestModel(fit.mode, pointVariogram, !fit.nuggetSpecified, fit.lagWeight, fit.firstTypes,
                                     fit.secondTypes, fit.nugget, &result.fitReport);
        // A refused or failed fit leaves the default model, which is no point model to regularize.
        if (result.fitReport.outcome != VariogramFitReport::Fitted || !current.isValid()) {
            result.outcome = DeconvolutionResult::FitFailed;
            return result;
        }
        if (progress && !progress(to)) {
            result.outcome = DeconvolutionResult::Canceled;
            return result;
        }
        // An improvement resets the count, so it takes three failures in a row to get here.
        if (failures >= failuresToStop)
            return result;
    }
}

} // namespace VariogramFunctions
