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

void VariableStatistics(const double* W, double S, double ybar, double v, const LocalDesign& design,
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
            sx += W[r] * x;
            sxx += W[r] * x * x;
            sxy += W[r] * x * design.y[r];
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
    : coefficients(columns, None), errors(columns, None), pValues(columns, None), termRSquares(columns, None),
      variableMeans(variables, None), variableDeviations(variables, None), correlations(variables, None)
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

namespace {

// A matrix's logical elements read from plain column-major storage: element access through the
// matrix class is not inlined.
class PlainMatrix
{
public:
    explicit PlainMatrix(const velt_matrix& m)
        : mPlain(m.transposed() ? Reposed(m) : m), mData(static_cast<const velt_matrix&>(mPlain).data()),
          mLd(mPlain.firstDim())
    {
    }
    const double& operator()(int r, int c) const { return mData[qint64(c) * mLd + r]; }

private:
    velt_matrix mPlain;
    const double* mData;
    qint64 mLd;
};

// A fit on some columns of the design whose weighted residual sum of squares is wanted.
struct ResidualFit
{
    std::vector<int> columns;
    std::vector<double> beta;
    double rss = 0.0;
};

// T, the weighted sum of squares about ybar, and the weighted residual sums of squares of the
// fits, all in one pass over the rows; each sum adds its rows in order, as a pass of its own would.
// The number of fits F is known when compiled, so that the sums stay in registers.
template <int F>
double SquaresOfFits(const PlainMatrix& X, int n, const double* W, const double* y, double ybar,
                     std::vector<ResidualFit>& fits)
{
    constexpr int Widest = 8;
    // Per fit its columns' values and estimates, read without going through the fits.
    const double* column[F * Widest];
    double beta[F * Widest];
    int width[F];
    for (int f = 0; f < F; ++f) {
        width[f] = int(fits[f].columns.size());
        for (int a = 0; a < width[f]; ++a) {
            column[f * Widest + a] = &X(0, fits[f].columns[a]);
            beta[f * Widest + a] = fits[f].beta[a];
        }
    }
    double T = 0.0;
    double sums[F] = {};
    for (int r = 0; r < n; ++r) {
        T += W[r] * (y[r] - ybar) * (y[r] - ybar);
#pragma GCC unroll 8
        for (int f = 0; f < F; ++f) {
            const double* const* c = column + f * Widest;
            const double* b = beta + f * Widest;
            // The narrow fits written out, added in the same order as the loop adds them.
            double fitted = 0.0;
            switch (width[f]) {
            case 2: fitted = 0.0 + c[0][r] * b[0] + c[1][r] * b[1]; break;
            case 3: fitted = 0.0 + c[0][r] * b[0] + c[1][r] * b[1] + c[2][r] * b[2]; break;
            case 4: fitted = 0.0 + c[0][r] * b[0] + c[1][r] * b[1] + c[2][r] * b[2] + c[3][r] * b[3]; break;
            default:
                for (int a = 0; a < width[f]; ++a)
                    fitted += c[a][r] * b[a];
            }
            sums[f] += W[r] * (y[r] - fitted) * (y[r] - fitted);
        }
    }
    for (int f = 0; f < F; ++f)
        fits[f].rss = sums[f];
    return T;
}

// The same for any number of fits and columns.
double SquaresOfAnyFits(const PlainMatrix& X, int n, const double* W, const double* y, double ybar,
                        std::vector<ResidualFit>& fits)
{
    double T = 0.0;
    for (int r = 0; r < n; ++r) {
        T += W[r] * (y[r] - ybar) * (y[r] - ybar);
        for (ResidualFit& fit : fits) {
            double fitted = 0.0;
            for (size_t a = 0; a < fit.columns.size(); ++a)
                fitted += X(r, fit.columns[a]) * fit.beta[a];
            fit.rss += W[r] * (y[r] - fitted) * (y[r] - fitted);
        }
    }
    return T;
}

double SquaresInOnePass(const PlainMatrix& X, int n, const double* W, const double* y, double ybar,
                        std::vector<ResidualFit>& fits)
{
    for (const ResidualFit& fit : fits)
        if (fit.columns.size() > 8)
            return SquaresOfAnyFits(X, n, W, y, ybar, fits);
    switch (fits.size()) {
    case 1: return SquaresOfFits<1>(X, n, W, y, ybar, fits);
    case 2: return SquaresOfFits<2>(X, n, W, y, ybar, fits);
    case 3: return SquaresOfFits<3>(X, n, W, y, ybar, fits);
    case 4: return SquaresOfFits<4>(X, n, W, y, ybar, fits);
    case 5: return SquaresOfFits<5>(X, n, W, y, ybar, fits);
    case 6: return SquaresOfFits<6>(X, n, W, y, ybar, fits);
    default: return SquaresOfAnyFits(X, n, W, y, ybar, fits);
    }
}

} // namespace

LocalValues FitLocation(const GWRModelLayout& layout, const LocalDesign& design, const QVector<double>& weights,
                        const QVector<QVector<double>>& variables)
{
    const int columns = layout.sourceColumns.size();
    LocalValues values(columns, layout.variableCount);
    const int n = design.X.rows();
    const int k = design.X.cols();
    // The kernel weights times the prior weights, as RowWeights gives them.
    // With them the weighted sums of the response, added row by row.
    std::vector<double> W(n);
    const double* y = design.y.data();
    int positive = 0;
    double S = 0.0, sy = 0.0, syy = 0.0;
    for (int r = 0; r < n; ++r) {
        W[r] = weights.value(r) * design.priorWeights.value(r);
        positive += W[r] > 0.0;
        S += W[r];
        sy += W[r] * y[r];
        syy += W[r] * y[r] * y[r];
    }
    if (n == 0 || positive < k + 1)
        return values;
    const PlainMatrix X(design.X);
    const bool linear = layout.kind == RegressionKind::Linear;
    const int first = layout.zeroIntercept ? 0 : 1;
    // The estimates and their covariance (row by row), the first row's fitted value and the
    // statistic: the residual sum of squares of a linear fit, used for R² only with an intercept.
    std::vector<double> beta, C;
    double fitted = 0.0, statistic = 0.0, df = 0.0;
    bool converged = true;
    // The linear fit and its terms' fits share one summing of the normal equations, and their
    // residual sums of squares one pass over the rows. fits[0] is the linear fit on every column;
    // termFit[c] the fit of model column c's term, -1 for none.
    std::vector<ResidualFit> fits;
    std::vector<int> termFit(columns, -1);
    if (linear) {
        // Each thread's equations keep their buffers from one location to the next.
        thread_local LocalNormalEquations equations;
        equations.Sum(design.X, W.data(), design.y);
        std::vector<double> inverse;
        fits.reserve(std::size_t(columns) + 1);
        fits.resize(1);
        if (!equations.Solve({}, fits[0].beta, &inverse)) {
            values.fit = LocalValues::Fit::NoFit;
            return values;
        }
        for (int a = 0; a < k; ++a)
            fits[0].columns.push_back(a);
        for (int c = 0; layout.termOutputs && !layout.zeroIntercept && c < columns; ++c) {
            const int g = design.keptColumns.indexOf(layout.sourceColumns[c]);
            if (layout.sourceColumns[c] < 0 || g < first)
                continue;
            ResidualFit term;
            term.columns = { 0 };
            for (int j = 0; j < columns; ++j) {
                const int h = design.keptColumns.indexOf(layout.sourceColumns[j]);
                if (layout.sourceColumns[j] >= 0 && h >= first && layout.terms[j] == layout.terms[c])
                    term.columns.push_back(h);
            }
            if (!equations.Solve(term.columns, term.beta, nullptr))
                continue;
            termFit[c] = int(fits.size());
            fits.push_back(std::move(term));
        }
        beta = fits[0].beta;
        C = std::move(inverse);
        // Only the first row's fitted value is shown.
        for (int a = 0; a < k; ++a)
            fitted += X(0, a) * beta[a];
    } else {
        velt_diagonal_matrix weightMatrix(n);
        for (int r = 0; r < n; ++r)
            weightMatrix(r) = W[r];
        velt_vector estimates, fittedValues;
        velt_matrix covariance;
        if (!FitRegressionModel(layout.type, layout.zeroIntercept, design.X, weightMatrix, design.y, estimates, true,
                                &converged, &fittedValues, &covariance, &statistic, &df)) {
            values.fit = converged ? LocalValues::Fit::NoFit : LocalValues::Fit::NotConverged;
            return values;
        }
        beta.assign(estimates.data(), estimates.data() + estimates.size());
        const PlainMatrix plain(covariance);
        C.resize(std::size_t(k) * k);
        for (int a = 0; a < k; ++a)
            for (int b = 0; b < k; ++b)
                C[a * k + b] = plain(a, b);
        fitted = fittedValues[0];
    }
    values.fit = LocalValues::Fit::Fitted;
    const double ybar = sy / S;
    const double v = syy / S - ybar * ybar;
    values.mean = ybar;
    values.deviation = std::sqrt(v);
    const double T = SquaresInOnePass(X, n, W.data(), y, ybar, fits);
    if (linear) {
        statistic = fits[0].rss;
        const double scale = statistic / (n - k);
        for (double& c : C)
            c *= scale;
    }

    const bool ownRowMissing = layout.sameGeography && design.ownRowMissing;
    const bool ownResponseMissing = layout.sameGeography && design.ownResponseMissing;
    if (!ownRowMissing) {
        values.estimate = fitted;
        if (layout.sameGeography && !ownResponseMissing)
            values.residual = y[0] - fitted;
        double quadratic = 0.0;
        for (int a = 0; a < k; ++a)
            for (int b = 0; b < k; ++b)
                quadratic += X(0, a) * C[a * k + b] * X(0, b);
        // On the response scale: dμ/dη is 1, p(1 - p) and μ for the three links.
        const double slope = layout.kind == RegressionKind::Logistic  ? fitted * (1.0 - fitted)
                             : layout.kind == RegressionKind::Poisson ? fitted
                                                                      : 1.0;
        values.meanError = std::sqrt(quadratic) * slope;
        if (linear && !layout.zeroIntercept) {
            const double r2 = (T - statistic) / T;
            values.rSquare = r2 > 0.0 ? r2 : 0.0;
        }
    }

    if (layout.termOutputs) {
        if (!layout.zeroIntercept)
            values.intercept = beta[0];
        for (int c = 0; c < columns; ++c) {
            const int g = design.keptColumns.indexOf(layout.sourceColumns[c]);
            if (layout.sourceColumns[c] < 0 || g < first)
                continue;
            values.coefficients[c] = beta[g];
            const double s = std::sqrt(C[g * k + g]);
            double p = 0.0;
            if (PValue(layout.kind, beta[g] / s, n - k, p)) {
                values.errors[c] = s;
                values.pValues[c] = p;
            }
            if (termFit[c] >= 0)
                values.termRSquares[c] = (T - fits[size_t(termFit[c])].rss) / T;
        }
    }
    if (layout.variableCount > 0)
        VariableStatistics(W.data(), S, ybar, v, design, variables, values);
    return values;
}
