#pragma once
// The statistics of one fitted regression that the full-model report shows: R-squared and the F
// test of a linear model with its Type III sums of squares per term, the likelihood figures of a
// logistic model with its odds ratios, the goodness of fit of a Poisson model, the tests of the
// single estimates, and weighted correlations. Everything is computed from the matrices alone.

#include "RegressionFit.h"

#include <QString>
#include <QVector>

// P values below this are shown and kept as 0.
constexpr double SmallestShownP = 1e-6;
double ShownP(double p);

// Upper tails; NaN when the distribution cannot be evaluated (no degrees of freedom, a statistic
// that is not a number).
double UpperFTail(double f, int df1, int df2);
double UpperChiSquareTail(double x, int df);
double TwoSidedTTail(double t, int df);

struct FittedModel
{
    RegressionKind kind = RegressionKind::Unknown;
    QString type;
    bool zeroIntercept = false;
    velt_matrix X;
    velt_diagonal_matrix W;
    velt_vector y;
    velt_vector estimates;
    velt_vector means;
    velt_matrix covariance;
    double statistic = 0.0;
    double df = 0.0;
};

// Fits the model described by X, W and y; false as FitRegressionModel, with *converged cleared for
// an iteration that does not converge.
bool FitModel(FittedModel& model, bool* converged);

struct LinearStatistics
{
    double totalSS = 0.0;
    double regressionSS = 0.0;
    double errorSS = 0.0;
    // NaN with a zero intercept (not defined about zero).
    double rSquared = 0.0;
    double adjustedRSquared = 0.0;
    double f = 0.0;
    double p = 1.0;
    int modelDf = 0;
    int errorDf = 0;
};
LinearStatistics ComputeLinearStatistics(const FittedModel& model);

// One term of the Type III analysis of variance: the fit without the term's columns against the
// full fit. A term without columns has df 0, NaN figures and p 1; a refit that fails leaves fitted false.
struct TypeIIIRow
{
    bool fitted = false;
    int df = 0;
    double ss = 0.0;
    double meanSquare = 0.0;
    double f = 0.0;
    double p = 1.0;
    // Every column of the design belonged to the term and one had to stay.
    bool keptLastColumn = false;
};
// termColumns: for each term the columns of X (intercept counted) that it owns.
QVector<TypeIIIRow> ComputeTypeIII(const FittedModel& model, const QVector<QVector<int>>& termColumns);

struct LikelihoodStatistics
{
    // -2 log-likelihood of the intercept-only and of the full model (logistic).
    double nullStatistic = 0.0;
    double statistic = 0.0;
    double nullAic = 0.0;
    double aic = 0.0;
    double nullSic = 0.0;
    double sic = 0.0;
    double chiSquare = 0.0;
    int chiSquareDf = 0;
    double p = 1.0;
    double coxSnell = 0.0;
    double nagelkerke = 0.0;
    // The intercept-only model's fitted means.
    velt_vector nullMeans;
};
// Fits the intercept-only model; false with *converged as FitRegressionModel when that fit fails.
bool ComputeLikelihoodStatistics(const FittedModel& model, LikelihoodStatistics& statistics, bool* converged);

struct PoissonFit
{
    int df = 0;
    double deviance = 0.0;
    double deviancePerDf = 0.0;
    double logLikelihood = 0.0;
};
PoissonFit ComputePoissonFit(const FittedModel& model);

struct ParameterTest
{
    double estimate = 0.0;
    double standardError = 0.0;
    double p = 1.0;
    // Logistic columns after the intercept; NaN elsewhere.
    double oddsRatio = 0.0;
    double lower = 0.0;
    double upper = 0.0;
};
// Odds ratios come from the reference-coded refit when given, else from the fit itself.
QVector<ParameterTest> ComputeParameterTests(const FittedModel& model, const FittedModel* oddsFit = nullptr);

// The score statistic of every column of X against the intercept-only model with the given means.
double ComputeScoreStatistic(const FittedModel& model, const velt_vector& nullMeans);

// Weighted Pearson correlations of the variables (each of the same length as the weights).
QVector<QVector<double>> WeightedCorrelations(const QVector<velt_vector>& variables, const velt_diagonal_matrix& W);
