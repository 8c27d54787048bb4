#include "GWRLocalFit.h"

#include "GWRNormalEquations.h"

#include "MatrixAPI.h"
#include "PluginAPI.h"

#include <cmath>

namespace {

// A p value below 1e-6 is shown as 0; false when the distribution does not answer.
bool PValue(RegressionKind kind, double z, int df, double& p)
{
    if (kind == RegressionKind::Linear) {
        double central = 0.0;
        if (df <= 0 || !VELT_GetTDistP(z, df, central))
            return false;
        p = 1.0 - central;
    } else if (!VELT_GetChiDistP(z * z, 1, false, p)) {
        return false;
    }
    if (!std::isfinite(p))
        return false;
    if (p < 1e-6)
        p = 0.0;
    return true;
}

velt_matrix Reposed(velt_matrix m)
{
    m.repose();
    return m;
}

void VariableStatistics(const velt_diagonal_matrix& W, double S, double ybar, double v, const LocalDesign& design,
                        const QVector<QVector<double>>& variables, LocalValues& values)
{
    const int count = values.variableMeans.size();
    if (variables.size() != design.X.rows())
        return;
    QVector<double> means(count), squares(count), products(count);
    for (int r = 0; r < variables.size(); ++r) {
        if (variables[r].size() != count)
            return;
        for (int j = 0; j < count; ++j)
            if (!std::isfinite(variables[r][j]))
                return;
    }
    for (int j = 0; j < count; ++j) {
        double sx = 0.0, sxx = 0.0, sxy = 0.0;
        for (int r = 0; r < variables.size(); ++r) {
            const double x = variables[r][j];
            sx += W(r) * x;
            sxx += W(r) * x * x;
            sxy += W(r) * x * design.y[r];
        }
        means[j] = sx / S;
        squares[j] = sxx / S;
        products[j] = sxy / S;
    }
    values.variableMeans = means;
    // One variable without variance leaves every variable's deviation and correlation out.
    for (int j = 0; j < count; ++j)
        if (squares[j] <= means[j] * means[j])
            return;
    for (int j = 0; j < count; ++j) {
        const double deviation = std::sqrt(squares[j] - means[j] * means[j]);
        values.variableDeviations[j] = deviation;
        values.correlations[j] = (products[j] - means[j] * ybar) / (deviation * std::sqrt(v));
    }
}

} // namespace

LocalValues::LocalValues(int columns, int variables)
    : coefficients(columns, None)
    , errors(columns, None)
    , pValues(columns, None)
    , termRSquares(columns, None)
    , variableMeans(variables, None)
    , variableDeviations(variables, None)
    , correlations(variables, None)
{
}

namespace {

double WeightedResidualSquares(const velt_matrix& X, const velt_diagonal_matrix& W, const velt_vector& y,
                               const std::vector<int>& columns, const std::vector<double>& beta)
{
    const velt_matrix plain = X.transposed() ? Reposed(X) : X;
    const double* x = plain.data();
    const qint64 ld = plain.firstDim();
    const int k = columns.empty() ? X.cols() : int(columns.size());
    double rss = 0.0;
    for (int r = 0; r < X.rows(); ++r) {
        double fitted = 0.0;
        for (int a = 0; a < k; ++a)
            fitted += x[(columns.empty() ? a : columns[a]) * ld + r] * beta[a];
        rss += W(r) * (y[r] - fitted) * (y[r] - fitted);
    }
    return rss;
}

} // namespace

bool FitLinearLocally(const velt_matrix& X, const velt_diagonal_matrix& W, const velt_vector& y,
                      const QVector<int>* columns, velt_vector& beta, velt_matrix* inverse, double* rss)
{
    LocalNormalEquations equations;
    equations.Sum(X, W, y);
    const std::vector<int> chosen = columns ? std::vector<int>(columns->begin(), columns->end()) : std::vector<int>();
    std::vector<double> estimates, inverted;
    if (!equations.Solve(chosen, estimates, inverse ? &inverted : nullptr))
        return false;
    const int k = int(estimates.size());
    beta = velt_vector(k);
    for (int a = 0; a < k; ++a)
        beta[a] = estimates[a];
    if (rss)
        *rss = WeightedResidualSquares(X, W, y, chosen, estimates);
    if (inverse) {
        *inverse = velt_matrix(k, k);
        for (int a = 0; a < k; ++a)
            for (int b = 0; b < k; ++b)
                (*inverse)(a, b) = inverted[a * k + b];
    }
    return true;
}

velt_diagonal_matrix RowWeights(const LocalDesign& design, const QVector<double>& weights)
{
    velt_diagonal_matrix W(design.X.rows());
    for (int r = 0; r < design.X.rows(); ++r)
        W(r) = weights.value(r) * design.priorWeights.value(r);
    return W;
}

bool HasEnoughData(const LocalDesign& design, const velt_diagonal_matrix& W)
{
    int positive = 0;
    for (int r = 0; r < design.X.rows(); ++r)
        positive += W(r) > 0.0;
    return positive >= design.X.cols() + 1;
}

LocalValues FitLocation(const GWRModelLayout& layout, const LocalDesign& design, const QVector<double>& weights,
                        const QVector<QVector<double>>& variables)
{
    const int columns = layout.sourceColumns.size();
    LocalValues values(columns, layout.variableCount);
    const velt_diagonal_matrix W = RowWeights(design, weights);
    if (design.X.rows() == 0 || !HasEnoughData(design, W))
        return values;
    velt_vector beta, fitted;
    velt_matrix C;
    double statistic = 0.0, df = 0.0;
    bool converged = true;
    const int n = design.X.rows();
    // The linear fit and its terms' fits share one summing of the normal equations.
    LocalNormalEquations equations;
    if (layout.kind == RegressionKind::Linear) {
        equations.Sum(design.X, W, design.y);
        std::vector<double> estimates, inverse;
        if (!equations.Solve({}, estimates, &inverse)) {
            values.fit = LocalValues::Fit::NoFit;
            return values;
        }
        // The statistic is the residual sum of squares, used for R² only with an intercept.
        statistic = WeightedResidualSquares(design.X, W, design.y, {}, estimates);
        const int k = design.X.cols();
        const double scale = statistic / (n - k);
        beta = velt_vector(k);
        C = velt_matrix(k, k);
        for (int a = 0; a < k; ++a) {
            beta[a] = estimates[a];
            for (int b = 0; b < k; ++b)
                C(a, b) = inverse[a * k + b] * scale;
        }
        // Only the first row's fitted value is shown.
        const velt_matrix& X = design.X;
        fitted = velt_vector(1);
        for (int a = 0; a < k; ++a)
            fitted[0] += X(0, a) * estimates[a];
    } else if (!FitRegressionModel(layout.type, layout.zeroIntercept, design.X, W, design.y, beta, true, &converged,
                                   &fitted, &C, &statistic, &df)) {
        values.fit = converged ? LocalValues::Fit::NoFit : LocalValues::Fit::NotConverged;
        return values;
    }
    values.fit = LocalValues::Fit::Fitted;
    double S = 0.0, sy = 0.0, syy = 0.0;
    for (int r = 0; r < n; ++r) {
        S += W(r);
        sy += W(r) * design.y[r];
        syy += W(r) * design.y[r] * design.y[r];
    }
    const double ybar = sy / S;
    const double v = syy / S - ybar * ybar;
    values.mean = ybar;
    values.deviation = std::sqrt(v);

    const bool ownRowMissing = layout.sameGeography && design.ownRowMissing;
    const bool ownResponseMissing = layout.sameGeography && design.ownResponseMissing;
    double T = 0.0;
    for (int r = 0; r < n; ++r)
        T += W(r) * (design.y[r] - ybar) * (design.y[r] - ybar);
    if (!ownRowMissing) {
        values.estimate = fitted[0];
        if (layout.sameGeography && !ownResponseMissing)
            values.residual = design.y[0] - fitted[0];
        double quadratic = 0.0;
        for (int a = 0; a < design.X.cols(); ++a)
            for (int b = 0; b < design.X.cols(); ++b)
                quadratic += design.X(0, a) * C(a, b) * design.X(0, b);
        // On the response scale: dμ/dη is 1, p(1 - p) and μ for the three links.
        const double slope = layout.kind == RegressionKind::Logistic ? fitted[0] * (1.0 - fitted[0])
            : layout.kind == RegressionKind::Poisson                 ? fitted[0]
                                                                     : 1.0;
        values.meanError = std::sqrt(quadratic) * slope;
        if (layout.kind == RegressionKind::Linear && !layout.zeroIntercept) {
            const double r2 = (T - statistic) / T;
            values.rSquare = r2 > 0.0 ? r2 : 0.0;
        }
    }

    if (layout.termOutputs) {
        const int first = layout.zeroIntercept ? 0 : 1;
        if (!layout.zeroIntercept)
            values.intercept = beta[0];
        for (int k = 0; k < columns; ++k) {
            const int g = design.keptColumns.indexOf(layout.sourceColumns[k]);
            if (layout.sourceColumns[k] < 0 || g < first)
                continue;
            values.coefficients[k] = beta[g];
            const double s = std::sqrt(C(g, g));
            double p = 0.0;
            if (PValue(layout.kind, beta[g] / s, n - design.X.cols(), p)) {
                values.errors[k] = s;
                values.pValues[k] = p;
            }
            if (layout.kind != RegressionKind::Linear || layout.zeroIntercept)
                continue;
            std::vector<int> termColumns{ 0 };
            for (int j = 0; j < columns; ++j) {
                const int h = design.keptColumns.indexOf(layout.sourceColumns[j]);
                if (layout.sourceColumns[j] >= 0 && h >= first && layout.terms[j] == layout.terms[k])
                    termColumns.push_back(h);
            }
            std::vector<double> termBeta;
            if (equations.Solve(termColumns, termBeta, nullptr))
                values.termRSquares[k] =
                    (T - WeightedResidualSquares(design.X, W, design.y, termColumns, termBeta)) / T;
        }
    }
    if (layout.variableCount > 0)
        VariableStatistics(W, S, ybar, v, design, variables, values);
    return values;
}
