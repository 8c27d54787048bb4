/*
 * Turns one fitted regression into the figures of a report. FitModel fills a FittedModel from its
 * X, W and y, and the Compute functions then read that struct without changing it. What its
 * statistic holds depends on the model: the error sum of squares for a linear fit with an
 * intercept, the regression sum of squares for one without, the log-likelihood for Poisson and -2
 * times it for logistic. ComputeTypeIII and ComputeLikelihoodStatistics fit further models on the
 * same response and weights. The null means from the latter suit ComputeScoreStatistic.
 */
#include "FullModelStatistics.h"

#include "MatrixAPI.h"
#include "StatisticsAPI.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The 97.5 % point of the standard normal distribution, for Wald limits of 95 %.
constexpr double NormalQuantile975 = 1.959963984540054;

double WeightSum(const velt_diagonal_matrix& W)
{
    double sum = 0.0;
    for (int i = 0; i < W.rows(); ++i)
        sum += W(i);
    return sum;
}

double WeightedMean(const velt_vector& v, const velt_diagonal_matrix& W)
{
    double sum = 0.0;
    for (int i = 0; i < v.size(); ++i)
        sum += W(i) * v[i];
    return sum / WeightSum(W);
}

} // namespace

// A NaN passes through unchanged, because its comparison with the limit is false.
double ShownP(double p) { return p < SmallestShownP ? 0.0 : p; }

double UpperFTail(double f, int df1, int df2)
{
    double p = NaN;
    if (df1 <= 0 || df2 <= 0 || !std::isfinite(f))
        return NaN;
    // The whole distribution lies above zero, so an F at or below it, such as a slightly negative
    // one from rounding, has P = 1.
    if (f <= 0.0)
        return 1.0;
    if (!VELT_GetFDistP(f, df1, df2, p))
        return NaN;
    return p;
}

double UpperChiSquareTail(double x, int df)
{
    double p = NaN;
    if (df <= 0 || !std::isfinite(x))
        return NaN;
    if (x <= 0.0)
        return 1.0;
    if (!VELT_GetChiDistP(x, df, false, p))
        return NaN;
    return p;
}

// P(|T| > |t|) as the upper tail of F(1, df) at t², which keeps its digits for small P values.
double TwoSidedTTail(double t, int df) { return UpperFTail(t * t, 1, df); }

// The caller sets type, zeroIntercept, X, W and y beforehand; kind is derived from type here, and
// the remaining fields are results of the fit.
bool FitModel(FittedModel& model, bool* converged)
{
    model.kind = RegressionKindOf(model.type);
    return FitRegressionModel(model.type, model.zeroIntercept, model.X, model.W, model.y, model.estimates, false,
                              converged, &model.means, &model.covariance, &model.statistic, &model.df);
}

// X counts the intercept as a column, so k includes it. With n = 10, k = 3, a total of 90 and an
// error of 28, F is (62 / 2) / (28 / 7) = 7.75 on 2 and 7 degrees of freedom.
LinearStatistics ComputeLinearStatistics(const FittedModel& model)
{
    LinearStatistics s;
    const int n = model.X.rows();
    const int k = model.X.cols();
    s.errorDf = n - k;
    // Without an intercept the total is taken about zero and all k columns count as model degrees
    // of freedom. The fit then reports the regression part, so the error is the remainder; with an
    // intercept it is the other way round.
    if (model.zeroIntercept) {
        for (int i = 0; i < n; ++i)
            s.totalSS += model.W(i) * model.y[i] * model.y[i];
        s.regressionSS = model.statistic;
        s.errorSS = s.totalSS - s.regressionSS;
        s.modelDf = k;
        s.rSquared = NaN;
        s.adjustedRSquared = NaN;
    } else {
        const double mean = WeightedMean(model.y, model.W);
        for (int i = 0; i < n; ++i)
            s.totalSS += model.W(i) * (model.y[i] - mean) * (model.y[i] - mean);
        s.errorSS = model.statistic;
        s.regressionSS = s.totalSS - s.errorSS;
        s.modelDf = k - 1;
        s.rSquared = (s.totalSS - s.errorSS) / s.totalSS;
        // The negated test also catches NaN, so a constant response, where the ratio is 0 / 0,
        // gives 0.
        if (!(s.rSquared > 0.0))
            s.rSquared = 0.0;
        const double totalPerDf = s.totalSS / (n - 1);
        s.adjustedRSquared = (totalPerDf - s.errorSS / s.errorDf) / totalPerDf;
    }
    s.f = (s.regressionSS / s.modelDf) / (s.errorSS / s.errorDf);
    s.p = UpperFTail(s.f, s.modelDf, s.errorDf);
    return s;
}

QVector<TypeIIIRow> ComputeTypeIII(const FittedModel& model, const QVector<QVector<int>>& termColumns)
{
    QVector<TypeIIIRow> rows;
    const int n = model.X.rows();
    const int k = model.X.cols();
    const double errorSS = ComputeLinearStatistics(model).errorSS;
    for (const QVector<int>& columns : termColumns) {
        TypeIIIRow row;
        QVector<int> descending = columns;
        // Columns go from the highest index down, because removing one shifts those after it. For
        // columns 1 and 2, removing 1 first would move column 2 to position 1.
        std::sort(descending.begin(), descending.end(), std::greater<int>());
        velt_matrix reduced(model.X);
        reduced.repose();
        for (int column : descending) {
            // The degrees of freedom count every column the term owns, including one that could
            // not be removed.
            ++row.df;
            if (!VELT_RemoveMatrixCol(reduced, column))
                row.keptLastColumn = true;
        }
        if (row.df == 0) {
            row.ss = row.meanSquare = row.f = NaN;
            row.p = 1.0;
            rows.append(row);
            continue;
        }
        velt_vector estimates;
        double reducedStatistic = 0.0;
        bool converged = true;
        if (!FitRegressionModel(model.type, model.zeroIntercept, reduced, model.W, model.y, estimates, false,
                                &converged, nullptr, nullptr, &reducedStatistic, nullptr)) {
            // The row is added even when the refit fails, so that rows stay in step with
            // termColumns.
            rows.append(row);
            continue;
        }
        row.fitted = true;
        // With an intercept the statistic is an error and grows when columns go, hence reduced
        // less full; without one it is the explained part and shrinks, hence full less reduced. A
        // term owning all k columns takes the whole explained part, since the refit still held one
        // of its columns.
        if (!model.zeroIntercept)
            row.ss = reducedStatistic - model.statistic;
        else
            row.ss = row.df == k ? model.statistic : model.statistic - reducedStatistic;
        row.meanSquare = row.ss / row.df;
        row.f = row.ss / (row.df * errorSS / (n - k));
        row.p = UpperFTail(row.f, row.df, n - k);
        rows.append(row);
    }
    return rows;
}

// The null model is the same type of fit on a single column of ones, so it counts one parameter in
// AIC and SIC against k for the full model.
bool ComputeLikelihoodStatistics(const FittedModel& model, LikelihoodStatistics& s, bool* converged)
{
    const int n = model.X.rows();
    const int k = model.X.cols();
    const velt_matrix ones(n, 1, 1.0);
    velt_vector estimates;
    if (!FitRegressionModel(model.type, model.zeroIntercept, ones, model.W, model.y, estimates, false, converged,
                            &s.nullMeans, nullptr, &s.nullStatistic, nullptr))
        return false;
    if (model.kind == RegressionKind::Poisson) {
        // Poisson fits carry the log-likelihood; the comparisons work on -2 times it.
        s.nullStatistic *= -2.0;
        s.statistic = -2.0 * model.statistic;
    } else {
        s.statistic = model.statistic;
    }
    s.aic = s.statistic + 2.0 * k;
    s.nullAic = s.nullStatistic + 2.0;
    s.sic = s.statistic + k * std::log(double(n));
    s.nullSic = s.nullStatistic + std::log(double(n));
    s.chiSquare = s.nullStatistic - s.statistic;
    s.chiSquareDf = k - 1;
    s.p = UpperChiSquareTail(s.chiSquare, s.chiSquareDf);
    // With only one column there is nothing to compare and the tail function returns NaN, which is
    // replaced by 1 here.
    if (s.chiSquareDf == 0)
        s.p = 1.0;
    s.coxSnell = 1.0 - std::exp(-s.chiSquare / n);
    // Cox-Snell cannot reach 1, so it is divided by its largest possible value. With n = 100, a
    // null of 130 and a full of 110 it is 1 - exp(-0.2) = 0.181, and 0.181 / 0.727 gives 0.249.
    s.nagelkerke = s.coxSnell / (1.0 - std::exp(-s.nullStatistic / n));
    return true;
}

PoissonFit ComputePoissonFit(const FittedModel& model)
{
    PoissonFit fit;
    const int n = model.X.rows();
    fit.df = n - model.X.cols();
    // The saturated model predicts each response exactly. A zero response contributes nothing in
    // the limit but is skipped because 0 * log(0) is NaN. No ln(y!) term is summed, so the fit's
    // log-likelihood must leave it out too.
    double saturated = 0.0;
    for (int i = 0; i < n; ++i)
        if (model.y[i] != 0.0)
            saturated += model.W(i) * (model.y[i] * std::log(model.y[i]) - model.y[i]);
    fit.logLikelihood = model.statistic;
    fit.deviance = 2.0 * (saturated - model.statistic);
    fit.deviancePerDf = fit.deviance / fit.df;
    return fit;
}

// Estimates, standard errors and P values come from model even when oddsFit is given. Odds ratios
// are matched by column position, so both fits need the same column order.
QVector<ParameterTest> ComputeParameterTests(const FittedModel& model, const FittedModel* oddsFit)
{
    QVector<ParameterTest> tests;
    const int n = model.X.rows();
    const int k = model.X.cols();
    const FittedModel& odds = oddsFit ? *oddsFit : model;
    for (int j = 0; j < k; ++j) {
        ParameterTest t;
        t.estimate = model.estimates[j];
        t.standardError = std::sqrt(model.covariance(j, j));
        const double z = t.estimate / t.standardError;
        // Linear estimates are tested with t on n - k degrees of freedom, the others with the Wald
        // chi-square z² on 1.
        t.p = model.kind == RegressionKind::Linear ? TwoSidedTTail(z, n - k) : UpperChiSquareTail(z * z, 1);
        t.oddsRatio = t.lower = t.upper = NaN;
        const bool hasOdds =
            model.kind == RegressionKind::Logistic && !(j == 0 && !model.zeroIntercept) && j < odds.estimates.size();
        if (hasOdds) {
            const double b = odds.estimates[j];
            // The limits are symmetric on the log scale only: b = 0.7 with standard error 0.1
            // gives an odds ratio of 2.01 between 1.66 and 2.45.
            const double half = NormalQuantile975 * std::sqrt(odds.covariance(j, j));
            t.oddsRatio = std::exp(b);
            t.lower = std::exp(b - half);
            t.upper = std::exp(b + half);
        }
        tests.append(t);
    }
    return tests;
}

// Only the null means are needed, not the model's own estimates: the weighted residuals give the
// score, and the variance at those means, m(1 - m) for logistic and m otherwise, gives the
// information matrix. The result is NaN when that matrix cannot be inverted.
double ComputeScoreStatistic(const FittedModel& model, const velt_vector& nullMeans)
{
    const int n = model.X.rows();
    velt_vector residual(n);
    velt_diagonal_matrix V(n);
    for (int i = 0; i < n; ++i) {
        residual[i] = model.W(i) * (model.y[i] - nullMeans[i]);
        const double m = nullMeans[i];
        V(i) = model.W(i) * (model.kind == RegressionKind::Logistic ? m * (1.0 - m) : m);
    }
    const velt_vector score = (~model.X) * residual;
    velt_matrix inverse;
    if (!VELT_InvertMatrix((~model.X) * (V * model.X), inverse))
        return NaN;
    return ((score * inverse) * score).sum();
}

// The Pearson coefficients of the weighted moments, summed about the weighted means so that large
// values lose no digits.
QVector<QVector<double>> WeightedCorrelations(const QVector<velt_vector>& variables, const velt_diagonal_matrix& W)
{
    const int count = variables.size();
    const int n = W.rows();
    const double total = WeightSum(W);
    QVector<double> means(count), deviations(count);
    for (int a = 0; a < count; ++a) {
        means[a] = WeightedMean(variables[a], W);
        double squares = 0.0;
        for (int i = 0; i < n; ++i)
            squares += W(i) * (variables[a][i] - means[a]) * (variables[a][i] - means[a]);
        deviations[a] = std::sqrt(squares / total);
    }
    QVector<QVector<double>> r(count, QVector<double>(count, 1.0));
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b) {
            double products = 0.0;
            for (int i = 0; i < n; ++i)
                products += W(i) * (variables[a][i] - means[a]) * (variables[b][i] - means[b]);
            // A variable with deviation 0 gives 0 / 0 here, so its pairs are NaN while its
            // diagonal entry stays 1.
            r[a][b] = r[b][a] = products / total / (deviations[a] * deviations[b]);
        }
    return r;
}
