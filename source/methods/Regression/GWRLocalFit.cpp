#include "GWRLocalFit.h"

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

// The residual sum of squares of the linear fit on the columns given; false when it fails.
bool ResidualSquares(const LocalDesign& design, const velt_diagonal_matrix& W, const QVector<int>& columns,
                     double& rss)
{
    velt_vector beta;
    return FitLinearLocally(design.X, W, design.y, &columns, beta, nullptr, &rss);
}

velt_matrix Reposed(velt_matrix m)
{
    m.repose();
    return m;
}

bool AllFinite(const velt_vector& v)
{
    for (int i = 0; i < v.size(); ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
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

bool FitLinearLocally(const velt_matrix& X, const velt_diagonal_matrix& W, const velt_vector& y,
                      const QVector<int>* columns, velt_vector& beta, velt_matrix* inverse, double* rss)
{
    QVector<int> all;
    if (!columns) {
        for (int c = 0; c < X.cols(); ++c)
            all << c;
        columns = &all;
    }
    const int k = columns->size();
    const int n = X.rows();
    // Column-major storage read directly: element access through the matrix class is not inlined.
    const velt_matrix plain = X.transposed() ? Reposed(X) : X;
    const double* x = plain.data();
    const qint64 ld = plain.firstDim();
    QVector<double> sums(k * k, 0.0), right(k, 0.0), row(k);
    for (int r = 0; r < n; ++r) {
        const double w = W(r);
        const double yr = y[r];
        for (int a = 0; a < k; ++a)
            row[a] = x[(*columns)[a] * ld + r];
        for (int a = 0; a < k; ++a) {
            const double wa = w * row[a];
            right[a] += wa * yr;
            for (int c = 0; c <= a; ++c)
                sums[a * k + c] += wa * row[c];
        }
    }
    velt_matrix A(k, k);
    velt_vector b(k);
    for (int a = 0; a < k; ++a) {
        b[a] = right[a];
        for (int c = 0; c <= a; ++c)
            A(a, c) = A(c, a) = sums[a * k + c];
    }
    velt_matrix guarded;
    if (!GuardedInverse(A, guarded) || !VELT_SolveMatrixEquation(A, b, beta, true) || !AllFinite(beta))
        return false;
    if (rss) {
        *rss = 0.0;
        for (int r = 0; r < n; ++r) {
            double fitted = 0.0;
            for (int a = 0; a < k; ++a)
                fitted += x[(*columns)[a] * ld + r] * beta[a];
            *rss += W(r) * (y[r] - fitted) * (y[r] - fitted);
        }
    }
    if (inverse)
        *inverse = guarded;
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
    if (layout.kind == RegressionKind::Linear) {
        // The statistic is the residual sum of squares, used for R² only with an intercept.
        if (!FitLinearLocally(design.X, W, design.y, nullptr, beta, &C, &statistic)) {
            values.fit = LocalValues::Fit::NoFit;
            return values;
        }
        C = C * (statistic / (n - design.X.cols()));
        fitted = design.X * beta;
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
            QVector<int> termColumns{ 0 };
            for (int j = 0; j < columns; ++j) {
                const int h = design.keptColumns.indexOf(layout.sourceColumns[j]);
                if (layout.sourceColumns[j] >= 0 && h >= first && layout.terms[j] == layout.terms[k])
                    termColumns << h;
            }
            double rss = 0.0;
            if (ResidualSquares(design, W, termColumns, rss))
                values.termRSquares[k] = (T - rss) / T;
        }
    }
    if (layout.variableCount > 0)
        VariableStatistics(W, S, ybar, v, design, variables, values);
    return values;
}
