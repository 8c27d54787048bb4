/*
 * Computes, subject by subject, the products of V^-1 that the mixed-model kernels sum.
 * ComputeAllSubjectTerms checks the shapes and runs ComputeSubjectTerms on the pool, which solves
 * once for a small q x q matrix K and then reuses it in ApplyInverse for each further power of
 * V^-1. Callers cut the blocks they need out of the results, as FixedTotals::Add and
 * RandomCoefficientsOf do. Mismatched shapes throw, while numerical failure is reported through a
 * false return or `ok` left false.
 */
#include "MixedModelAlgebra.h"

#include "VELT_Progress.h"

#include <cmath>

namespace mixed {

Dense DenseOf(const velt_matrix& m)
{
    Dense d(m.rows(), m.cols());
    for (int i = 0; i < d.rows; ++i)
        for (int j = 0; j < d.cols; ++j)
            d(i, j) = m(i, j);
    return d;
}

velt_matrix MatrixOf(const Dense& d)
{
    velt_matrix m(d.rows, d.cols);
    for (int i = 0; i < d.rows; ++i)
        for (int j = 0; j < d.cols; ++j)
            m(i, j) = d(i, j);
    return m;
}

Dense Multiply(const Dense& a, const Dense& b)
{
    MIXED_CHECK(a.cols == b.rows);
    Dense c(a.rows, b.cols);
    for (int i = 0; i < a.rows; ++i)
        for (int l = 0; l < a.cols; ++l) {
            // Row l of b is scaled and added to row i of c, which walks the row-major storage in
            // order; a zero factor adds nothing and is skipped.
            const double ail = a(i, l);
            if (ail == 0.0)
                continue;
            for (int j = 0; j < b.cols; ++j)
                c(i, j) += ail * b(l, j);
        }
    return c;
}

// Accumulates over the rows of a, so the transpose is never built.
Dense TransposeMultiply(const Dense& a, const Dense& b)
{
    MIXED_CHECK(a.rows == b.rows);
    Dense c(a.cols, b.cols);
    for (int l = 0; l < a.rows; ++l)
        for (int i = 0; i < a.cols; ++i) {
            const double ali = a(l, i);
            if (ali == 0.0)
                continue;
            for (int j = 0; j < b.cols; ++j)
                c(i, j) += ali * b(l, j);
        }
    return c;
}

Dense Transpose(const Dense& a)
{
    Dense t(a.cols, a.rows);
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j)
            t(j, i) = a(i, j);
    return t;
}

// A factor of -1 gives a - b.
Dense Add(const Dense& a, const Dense& b, double factor)
{
    MIXED_CHECK(a.rows == b.rows && a.cols == b.cols);
    Dense c = a;
    for (size_t i = 0; i < c.v.size(); ++i)
        c.v[i] += factor * b.v[i];
    return c;
}

double Trace(const Dense& a)
{
    double t = 0.0;
    for (int i = 0; i < std::min(a.rows, a.cols); ++i)
        t += a(i, i);
    return t;
}

double TraceOfProduct(const Dense& a, const Dense& b)
{
    // The sum of a(i, j) b(j, i) is the trace: rows (1 2), (3 4) with rows (5 6), (7 8) give 5 +
    // 14 + 18 + 32 = 69, the diagonal sum 19 + 50 of the product.
    MIXED_CHECK(a.cols == b.rows && a.rows == b.cols);
    double t = 0.0;
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j)
            t += a(i, j) * b(j, i);
    return t;
}

// The requested range must lie inside m.
Dense Block(const Dense& m, int r0, int c0, int rows, int cols)
{
    Dense b(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            b(i, j) = m(r0 + i, c0 + j);
    return b;
}

// Works on copies of a and b, so x may be the same object as either. logAbsDet is written only on
// success, but x may already be overwritten when false is returned.
bool SolveDense(const Dense& a, const Dense& b, Dense& x, double* logAbsDet)
{
    MIXED_CHECK(a.rows == a.cols && b.rows == a.rows);
    const int n = a.rows;
    Dense lu = a;
    Dense rhs = b;
    double logDet = 0.0;
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(lu(r, c)) > std::fabs(lu(pivot, c)))
                pivot = r;
        // Only an exactly zero or non-finite pivot stops the elimination here. A nearly singular a
        // goes on, and is refused later only if the solution overflows.
        const double head = lu(pivot, c);
        if (head == 0.0 || !std::isfinite(head))
            return false;
        if (pivot != c) {
            for (int j = 0; j < n; ++j)
                std::swap(lu(c, j), lu(pivot, j));
            for (int j = 0; j < rhs.cols; ++j)
                std::swap(rhs(c, j), rhs(pivot, j));
        }
        // Row swaps change only the sign of the determinant, so the pivots' absolute values are
        // enough: rows (0 2), (3 4) give pivots 3 and 2, hence log 6 for a determinant of -6.
        logDet += std::log(std::fabs(head));
        for (int r = c + 1; r < n; ++r) {
            const double f = lu(r, c) / head;
            if (f == 0.0)
                continue;
            for (int j = c; j < n; ++j)
                lu(r, j) -= f * lu(c, j);
            for (int j = 0; j < rhs.cols; ++j)
                rhs(r, j) -= f * rhs(c, j);
        }
    }
    x = Dense(n, rhs.cols);
    // Back substitution runs from the last row up, since each unknown needs the ones below it.
    for (int j = 0; j < rhs.cols; ++j)
        for (int r = n - 1; r >= 0; --r) {
            double s = rhs(r, j);
            for (int l = r + 1; l < n; ++l)
                s -= lu(r, l) * x(l, j);
            x(r, j) = s / lu(r, r);
        }
    for (double value : x.v)
        if (!std::isfinite(value))
            return false;
    if (logAbsDet)
        *logAbsDet = logDet;
    return true;
}

bool InvertDense(const Dense& a, Dense& inverse)
{
    Dense identity(a.rows, a.rows);
    for (int i = 0; i < a.rows; ++i)
        identity(i, i) = 1.0;
    return SolveDense(a, identity, inverse);
}

namespace {

// For products that are symmetric in exact arithmetic: averaging the two halves removes the
// rounding difference between them.
void Symmetrize(Dense& m)
{
    for (int i = 0; i < m.rows; ++i)
        for (int j = i + 1; j < m.cols; ++j)
            m(i, j) = m(j, i) = 0.5 * (m(i, j) + m(j, i));
}

// V^-1 M = W^-1 M - W^-1 Z K Z' W^-1 M with K = (I + G Z'W^-1 Z)^-1 G.
Dense ApplyInverse(const Dense& Z, const std::vector<double>& w, const Dense& K, const Dense& M)
{
    const int n = Z.rows;
    const int q = Z.cols;
    // Holds Z'W^-1 M, which has only q rows.
    Dense ZWM(q, M.cols);
    for (int j = 0; j < n; ++j)
        for (int a = 0; a < q; ++a) {
            const double za = Z(j, a) / w[size_t(j)];
            if (za == 0.0)
                continue;
            for (int c = 0; c < M.cols; ++c)
                ZWM(a, c) += za * M(j, c);
        }
    const Dense T = Multiply(K, ZWM);
    Dense Y(n, M.cols);
    for (int j = 0; j < n; ++j)
        for (int c = 0; c < M.cols; ++c) {
            // With T = K Z'W^-1 M, each row of the result is W^-1 (M - Z T).
            double s = M(j, c);
            for (int a = 0; a < q; ++a)
                s -= Z(j, a) * T(a, c);
            Y(j, c) = s / w[size_t(j)];
        }
    return Y;
}

} // namespace

// `products` is a bit mask of SubjectProducts, and matrices not asked for stay empty. The result
// comes back with `ok` false when a residual factor is not positive and finite, when a design or
// residual value is not finite, or when the system for K cannot be solved.
SubjectTerms ComputeSubjectTerms(const MixedModelSubjects& subjects, int subject, const Dense& G,
                                 const velt_vector* beta, int products)
{
    SubjectTerms t;
    const velt_matrix& Xm = subjects.X[subject];
    const velt_matrix& Zm = subjects.Z[subject];
    const velt_vector& y = subjects.y[subject];
    const int n = Xm.rows();
    const int p = Xm.cols();
    const int q = Zm.cols();
    const int k = p + q + 1;
    MIXED_CHECK(Zm.rows() == n && y.size() == n);
    MIXED_CHECK(G.rows == q && G.cols == q);
    MIXED_CHECK(!beta || beta->size() == p);
    t.n = n;
    // Without W each residual factor is 1, so V = Z G Z' + I.
    std::vector<double> w(size_t(n), 1.0);
    if (!subjects.W.isEmpty()) {
        const velt_diagonal_matrix& W = subjects.W[subject];
        MIXED_CHECK(W.rows() == n);
        for (int j = 0; j < n; ++j)
            w[size_t(j)] = W(j);
    }
    // A residual factor that is not a positive number has no covariance to invert.
    for (double wj : w)
        if (!(wj > 0.0) || !std::isfinite(wj))
            return t;
    const Dense Z = DenseOf(Zm);
    Dense B(n, k);
    for (int j = 0; j < n; ++j) {
        double fit = 0.0;
        for (int c = 0; c < p; ++c) {
            B(j, c) = Xm(j, c);
            if (beta)
                fit += B(j, c) * (*beta)[c];
        }
        for (int a = 0; a < q; ++a)
            B(j, p + a) = Z(j, a);
        B(j, p + q) = y[j] - fit;
        for (int c = 0; c < k; ++c)
            if (!std::isfinite(B(j, c)))
                return t;
    }
    // P0 is Z'W^-1 Z.
    Dense P0(q, q);
    for (int j = 0; j < n; ++j)
        for (int a = 0; a < q; ++a)
            for (int b = 0; b < q; ++b)
                P0(a, b) += Z(j, a) * Z(j, b) / w[size_t(j)];
    // G is multiplied in and never inverted, so a singular G works; a zero G gives K = 0 and V =
    // W. Example with Z = (1, 1)', unit factors and G = 0.5: P0 = 2, I + G P0 = 2 and K = 0.25, so
    // V^-1 has 0.75 on its diagonal and -0.25 beside it.
    Dense IGP = Multiply(G, P0);
    for (int a = 0; a < q; ++a)
        IGP(a, a) += 1.0;
    Dense K;
    double logDetIGP = 0.0;
    if (!SolveDense(IGP, G, K, &logDetIGP))
        return t;
    double logDetW = 0.0;
    for (double wj : w)
        logDetW += std::log(wj);
    // det V = det W det(I + G Z'W^-1 Z). In the example above that is 1 * 2, the determinant of V
    // with rows (1.5 0.5), (0.5 1.5).
    t.logDet = logDetW + logDetIGP;

    // Y1 is V^-1 B and Y2 below is V^-2 B. As V^-1 is symmetric, Y1'Y1 gives the second power and
    // Y1'Y2 the third.
    const Dense Y1 = ApplyInverse(Z, w, K, B);
    t.m1 = TransposeMultiply(B, Y1);
    Symmetrize(t.m1);
    if (products & Squares) {
        const Dense Y2 = ApplyInverse(Z, w, K, Y1);
        t.m2 = TransposeMultiply(Y1, Y1);
        t.m3 = TransposeMultiply(Y1, Y2);
        Symmetrize(t.m3);
        // tr V^-2 = sum w^-2 - 2 tr(K Z'W^-3 Z) + tr(K Z'W^-2 Z K Z'W^-2 Z)
        Dense ZW2Z(q, q), ZW3Z(q, q);
        double sumW2 = 0.0;
        for (int j = 0; j < n; ++j) {
            const double w2 = 1.0 / (w[size_t(j)] * w[size_t(j)]);
            sumW2 += w2;
            for (int a = 0; a < q; ++a)
                for (int b = 0; b < q; ++b) {
                    ZW2Z(a, b) += Z(j, a) * Z(j, b) * w2;
                    ZW3Z(a, b) += Z(j, a) * Z(j, b) * w2 / w[size_t(j)];
                }
        }
        const Dense KZ = Multiply(K, ZW2Z);
        // The example above gives 2 - 2 * 0.25 * 2 + 0.5 * 0.5 = 1.25, the sum of the squared
        // entries of V^-1.
        t.traceV2 = sumW2 - 2.0 * TraceOfProduct(K, ZW3Z) + TraceOfProduct(KZ, KZ);
    }
    if (products & Weighted) {
        // WY is W V^-1 B, and Y3 applies V^-1 to it once more.
        Dense WY = Y1;
        for (int j = 0; j < n; ++j)
            for (int c = 0; c < k; ++c)
                WY(j, c) *= w[size_t(j)];
        const Dense Y3 = ApplyInverse(Z, w, K, WY);
        t.m2w = TransposeMultiply(Y1, WY);
        Symmetrize(t.m2w);
        t.m3w = TransposeMultiply(WY, Y3);
        Symmetrize(t.m3w);
        // V^-1 W = I - W^-1 Z K Z'
        const Dense KP = Multiply(K, P0);
        // Moving factors round inside the trace turns W^-1 Z K Z' into K P0, so q x q products
        // suffice.
        t.traceVW2 = n - 2.0 * Trace(KP) + TraceOfProduct(KP, KP);
    }
    // Set last, so true means that every requested product was formed.
    t.ok = true;
    return t;
}

std::vector<SubjectTerms> ComputeAllSubjectTerms(const MixedModelSubjects& subjects, const Dense& G,
                                                 const velt_vector* beta, int products)
{
    const int m = subjects.subjectCount();
    MIXED_CHECK(subjects.Z.size() == m && subjects.y.size() == m);
    MIXED_CHECK(subjects.W.isEmpty() || subjects.W.size() == m);
    const int p = subjects.fixedCount();
    const int q = subjects.randomCount();
    // Equal column counts give all subjects terms of one size, which callers need to sum them.
    for (int i = 0; i < m; ++i) {
        MIXED_CHECK(subjects.X[i].cols() == p);
        MIXED_CHECK(subjects.Z[i].cols() == q);
    }
    std::vector<SubjectTerms> terms(size_t(std::max(m, 0)));
    // Each subject has its own slot for terms and error, so the workers need no lock. The
    // exception is caught in the worker because QtConcurrent would not carry its type across
    // threads; the first message in subject order is thrown again here, whichever thread failed
    // first.
    std::vector<std::string> errors(terms.size());
    ForEachSubject(m, [&](int i) {
        try {
            terms[size_t(i)] = ComputeSubjectTerms(subjects, i, G, beta, products);
        } catch (const velt_error& error) {
            errors[size_t(i)] = error.what();
        }
    });
    for (const std::string& error : errors)
        if (!error.empty())
            throw velt_error(error, std::string());
    return terms;
}

// Needs terms whose `ok` is true, as m1 is otherwise still empty. The qualified call is required
// because this member hides the free function Add.
void FixedTotals::Add(const SubjectTerms& t, const TermBlocks& blocks)
{
    XVX = mixed::Add(XVX, blocks.XX(t.m1));
    Q += blocks.rr(t.m1);
    N += t.n;
}

// G must be the matrix the terms were computed with, and t must come from a call with beta for its
// last column to be the residual y - X beta.
velt_vector RandomCoefficientsOf(const Dense& G, const SubjectTerms& t, const TermBlocks& blocks)
{
    const Dense b = Multiply(G, blocks.Zr(t.m1));
    velt_vector coefficients(b.rows);
    for (int a = 0; a < b.rows; ++a)
        coefficients[a] = b(a, 0);
    return coefficients;
}

bool MixedModelCancelled() { return VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled(); }

} // namespace mixed
