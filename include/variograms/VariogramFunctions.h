#pragma once
// Fitting of nested variogram models to a binned empirical variogram: an optional nugget and one or
// two basic structures, isotropic with one direction class and geometrically anisotropic with more,
// found by a bounded downhill simplex over a weighted sum of squared residuals and then by bounded
// quasi-Newton searches from the simplex's point, from points spread over the bounds and from the
// best points of a profile of the sum over the ranges (with the nugget and contributions, which
// enter the model linearly, solved exactly inside their bounds), which replace that point where they
// lower the sum: the simplex alone can settle in a flat valley short of the minimum, and spread
// starts miss narrow basins. The searches work on distances in units of the largest lag and on the
// unit box of the bounds, so that a fit does not depend on the unit of distance. No widgets: the
// callers show the report's messages. Every call keeps its working state to itself, so fits of
// different empirical variograms may run on several threads at once.

#include "EmpiricalVariogram.h"

#include "VariogramModelAtT.h"

#include <QString>
#include <QVector>

// What one search came to, for the caller to tell the user.
struct VariogramFitReport
{
    enum Outcome {
        Fitted,           // the model holds the best candidate
        TooFewPairs,      // fewer than 2 pairs in all bins: the default model
        NoLagDistance,    // no bin with a positive mean distance: the default model
        LagWeightRefused, // N / ln h with a mean lag distance of 1 or less: the default model
        NoSemivariance,   // no lag with pairs and a distance has a positive semivariance: the default model
        NothingFitted     // no candidate type or an unknown mode: the default model
    };
    Outcome outcome = NothingFitted;
    // Searches (one structure, two structures) in which a candidate stopped at the evaluation limit.
    int unconvergedSearches = 0;
    // Objective of the returned model in the fit's normalised units; +infinity when nothing was fitted.
    double objective = 0.0;

    // The refusal or warning text of the outcome; empty for a converged fit.
    QString Message() const;
};

namespace VariogramFunctions {

// Text of the warning shown once for every search with a candidate that did not converge.
extern const char* const notConvergedTitle;
extern const char* const notConvergedText;
extern const char* const lagWeightRefusedText;

constexpr int maxParameters = 9;
constexpr int defaultMaxEvaluations = 25000;

// The variables of a nested model with up to two structures: nugget, and per structure range (the
// exponent of a power structure), angle of the largest range, ratio of largest to smallest range
// and contribution (the slope of a power structure).
struct NestedModelParameters
{
    double c0 = 0.0;
    double a1 = 0.0, phi1 = 0.0, k1 = 1.0, c1 = 0.0;
    double a2 = 0.0, phi2 = 0.0, k2 = 1.0, c2 = 0.0;
};

// The usable lags of an empirical variogram as the objective reads them: element (d, l) of the
// arrays at d + l x directions, lagsPerDirection[d] lags in direction d.
struct NestedFitData
{
    int directions = 0;
    const int* lagsPerDirection = nullptr;
    const double* directionCentres = nullptr;
    const double* pairCounts = nullptr;
    // In the unit of the ranges of the parameter vector.
    const double* meanDistances = nullptr;
    // The same distances in the data's unit, which the weight N / ln h, the power structure and the
    // zero lag read; nullptr when meanDistances are in the data's unit.
    const double* lagDistances = nullptr;
    const double* semivariances = nullptr;
    int lagWeight = 1;
    // Lower limit of the model value in the weights 2 and 3, which divide by it.
    double weightFloor = 0.0;
};

// Which model a parameter vector describes.
struct NestedModelLayout
{
    int structureCount = 1;
    int type1 = 1;
    int type2 = 1;
    bool anisotropic = false;
    bool fitNugget = true;

    int ParameterCount() const;
    // The model variables of x, with phi = 0, k = 1 and c0 = 0 where x holds none.
    NestedModelParameters Unpack(const double* x) const;
};

// The result of one fit: per structure its contribution, angle and ranges in the data's units.
struct NestedFitResult
{
    double nugget = 0.0;
    double contributions[2] = { 0.0, 0.0 };
    double angles[2] = { 0.0, 0.0 };
    double minRanges[2] = { 0.0, 0.0 };
    double maxRanges[2] = { 0.0, 0.0 };
    // In normalised units; +infinity when no lag was usable and nothing was fitted.
    double objective = 0.0;
    // Counted evaluations of the simplex, which stops once they exceed the limit.
    int evaluations = 0;
    // Counted evaluations of the local searches and of the profile after the simplex.
    int restartEvaluations = 0;
    // The search that found the returned point ended on its own tolerance, not at its evaluation
    // limit; false when nothing was fitted.
    bool converged = false;
};

// The nested model's semivariance at distance h in direction theta (0 below 1e-06).
double NestedModelValue(double h, double theta, const NestedModelLayout& layout, const NestedModelParameters& p);

// The weighted sum of squared residuals at x, 1e15 (not counted) outside the bounds.
double NestedModelObjective(const double* x, const double* lower, const double* upper, const NestedModelLayout& layout,
                            const NestedFitData& data, int& evaluations);

// The weighted sum of squared residuals at x, which must lie inside the bounds, and its gradient in
// the layout's parameters (on a bound, the derivative from inside the box).
double NestedModelObjectiveWithGradient(const double* x, const NestedModelLayout& layout, const NestedFitData& data,
                                        double* gradient);

// Population standard deviation of count values.
double SimplexSpread(const double* values, int count);

// Bounded Nelder-Mead search from corners of the bound box; x receives the reported vertex, which
// lies inside the bounds. Every point tried counts as an evaluation (one outside the bounds scores
// +infinity), and the search stops once the count exceeds maxEvaluations; converged, when given, tells
// whether it stopped on the spread of its values instead.
void SimplexMinimize(const double* lower, const double* upper, const NestedModelLayout& layout,
                     const NestedFitData& data, int maxEvaluations, double* x, double& objective, int& evaluations,
                     bool* converged = nullptr);

// One bounded fit of structureCount structures of the given types to the lags (arrays of
// directions x maxLags, direction index fastest); lags with no pairs or no distance are left out.
// maxEvaluations limits the simplex; the local searches after it have limits of their own.
NestedFitResult FitNestedModel(int directions, int maxLags, const double* directionCentres, int structureCount,
                               const int* types, int lagWeight, const double* pairCounts, const double* meanDistances,
                               const double* semivariances, bool fitNugget, int maxEvaluations);

// The lags of an empirical variogram in the fit's layout.
struct FitArrays
{
    int directions = 0;
    int lags = 0;
    QVector<double> directionCentres;
    QVector<double> pairCounts;
    QVector<double> meanDistances;
    QVector<double> semivariances;
};

// Every candidate type with one structure; the model is rebuilt from the best and the best
// objective returned (+infinity when nothing was fitted).
double FitBestSingleStructure(const FitArrays& arrays, bool fitNugget, int lagWeight, const QVector<int>& types,
                              VariogramModelAtT& model, bool& notConverged);
// The two structures of a fit of two, in the model's order: the smaller minimum range first, the
// structure of the first type when the minimum ranges are equal.
QVector<VariogramBasicModel> StructuresByRange(const int types[2], const NestedFitResult& fit);
// Every ordered pair of candidate types with two structures, the same way.
double FitBestTwoStructures(const FitArrays& arrays, bool fitNugget, int lagWeight, const QVector<int>& firstTypes,
                            const QVector<int>& secondTypes, VariogramModelAtT& model, bool& notConverged);

// The best nested model: mode 1 one structure, 2 two structures, 3 either (firstTypes for both);
// the nugget fitted, or held at nugget when fitNugget is false; lag weights 1 to 5.
VariogramModelAtT CalculateBestModel(int mode, const EmpiricalVariogram& empirical, bool fitNugget, int lagWeight,
                                     const QVector<int>& firstTypes, const QVector<int>& secondTypes, double nugget,
                                     VariogramFitReport* report = nullptr);

// count lags of the width lag, lag i over [i x lag, i x lag + 2 x tolerance]. A tolerance of half
// the lag, as it is or as the lag settings write it back to six significant digits, ends each lag
// where the next begins, so that no pair falls between two lags for the digits the text dropped.
VariogramBounds LagBins(int count, double lag, double tolerance);

} // namespace VariogramFunctions
