#pragma once
// Deconvolution of an areal variogram model to point support: an iterative search for a point model
// whose regularized values reproduce the areal model in every cell of the areal empirical variogram.
// Each round regularizes the current point model, measures its distance from the areal model,
// corrects a set of point values at the cells' lags and refits a point model to them. No widgets;
// the caller's progress callback may stop the search and gets to show each better model.

#include "VariogramFunctions.h"
#include "VariogramRegularization.h"

#include <QVector>

#include <functional>

// What the point model is fitted with in every round.
struct DeconvolutionFitChoices
{
    // 1 one structure, 2 two structures, 3 either.
    int mode = 1;
    QVector<int> firstTypes;
    QVector<int> secondTypes;
    // The nugget is held at nugget rather than fitted.
    bool nuggetSpecified = false;
    double nugget = 0.0;
    int lagWeight = 1;
};

struct DeconvolutionResult
{
    enum Outcome {
        Converged,            // a stopping rule ended the search, or the areal model was not valid
        Canceled,             // the user stopped it
        RegularizationFailed, // no memory for a regularization
        NotFinite,            // the discrepancy was not a number, e.g. for an areal sill of 0
        FitFailed             // the fit of a point model to the corrected values fitted nothing (fitReport says why)
    };
    Outcome outcome = Converged;
    // The last fit's report; what stopped the search when it is FitFailed.
    VariogramFitReport fitReport;
    // The best point model found; the areal model itself when that was not valid.
    VariogramModelAtT bestPointModel;
    // Its regularized values and its discrepancy, the mean squared difference from the areal model
    // relative to the areal sill; +infinity when no round was completed.
    QVector<QPair<double, double>> bestRegularized;
    double bestDiscrepancy = 0.0;
    int iterations = 0;
};

// The regularization, the stopping rules and the discrepancy a search uses.
struct DeconvolutionInput
{
    RegularizationGrid grid;
    int objectCount = 0;
    const EmpiricalVariogram* empirical = nullptr;
    const VariogramCalcSettings* settings = nullptr;
    const VariogramCalcExtras* extras = nullptr;
    int threads = 0;
};

namespace VariogramFunctions {

// Receives the overall percentage; false stops the search.
using DeconvolutionProgress = std::function<bool(int percent)>;
// Told of every model that improved on the best, with its regularized values.
using DeconvolutionImproved =
    std::function<void(const VariogramModelAtT& model, const QVector<QPair<double, double>>& regularized)>;

// Mean over all cells of ((regularized - areal model value at the cell's lag and class centre) /
// areal sill)^2.
double DeconvolutionDiscrepancy(const EmpiricalVariogram& empirical, const QVector<QPair<double, double>>& regularized,
                                const VariogramModelAtT& arealModel);

DeconvolutionResult Deconvolve(const DeconvolutionInput& input, const DeconvolutionFitChoices& fit,
                               const VariogramModelAtT& initialPointModel, const VariogramModelAtT& arealModel,
                               const DeconvolutionProgress& progress = {}, const DeconvolutionImproved& improved = {});

} // namespace VariogramFunctions
