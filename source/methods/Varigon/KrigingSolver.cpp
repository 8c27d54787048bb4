#include "KrigingSolver.h"

#include "LapackRoutines.h"
#include "MatrixAPI.h"
#include "QuadLanes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// Each column's sum adds its entries in the order of the rows; eight columns are summed side by
// side, as many chains of additions as keep the adders busy, so that no sum waits on another.
// Finite sums prove every entry finite; only otherwise are the entries looked at one by one.
bool FiniteOneNorm(const double* a, int n, double& norm)
{
    norm = 0.0;
    bool finiteSums = true;
    const auto take = [&](double sum) {
        finiteSums &= sum <= DBL_MAX;
        norm = std::max(norm, sum);
    };
    constexpr int Side = 8;
    int c = 0;
    for (; c + Side <= n; c += Side) {
        const double* column = a + size_t(c) * n;
        double s[Side] = {};
        for (int r = 0; r < n; ++r)
#pragma GCC unroll 8
            for (int k = 0; k < Side; ++k)
                s[k] += std::fabs(column[size_t(k) * n + r]);
        for (double sum : s)
            take(sum);
    }
    for (; c < n; ++c) {
        double sum = 0.0;
        for (int r = 0; r < n; ++r)
            sum += std::fabs(a[size_t(c) * n + r]);
        take(sum);
    }
    if (finiteSums)
        return true;
    // A sum of finite entries may still overflow: the norm is then infinite.
    const size_t entries = size_t(n) * n;
    for (size_t k = 0; k < entries; ++k)
        if (!std::isfinite(a[k]))
            return false;
    return true;
}

namespace {
// A lower bound of the reciprocal 1-norm condition of an n x n matrix of that 1-norm whose
// eigenvalues lie above floor (0 without a floor): the 1-norm of the inverse is at most sqrt(n)
// over the smallest eigenvalue, and the estimate, a norm of the inverse times a vector, is never
// above that.
double FloorConditionBound(double floor, int n, double norm)
{
    return floor > 0.0 ? floor / (std::sqrt(double(n)) * norm) : 0.0;
}

// Column-major LU with partial pivoting in place; false for an exact zero pivot.
bool LowerUpper(double* a, int n, int* pivots)
{
    for (int k = 0; k < n; ++k) {
        int p = k;
        double largest = std::fabs(a[k + size_t(k) * n]);
        for (int i = k + 1; i < n; ++i) {
            const double v = std::fabs(a[i + size_t(k) * n]);
            if (v > largest) {
                largest = v;
                p = i;
            }
        }
        pivots[k] = p;
        if (largest == 0.0)
            return false;
        if (p != k)
            for (int j = 0; j < n; ++j)
                std::swap(a[k + size_t(j) * n], a[p + size_t(j) * n]);
        const double pivot = a[k + size_t(k) * n];
        double* column = a + size_t(k) * n;
        for (int i = k + 1; i < n; ++i)
            column[i] /= pivot;
        for (int j = k + 1; j < n; ++j) {
            double* target = a + size_t(j) * n;
            const double factor = target[k];
            if (factor != 0.0)
                for (int i = k + 1; i < n; ++i)
                    target[i] -= column[i] * factor;
        }
    }
    return true;
}

// Width running sums each less one product of a column's entries and a factor.
template <int Width>
inline void Subtract(double* s, const double* entries, double factor)
{
    for (int r = 0; r < Width; ++r)
        s[r] -= entries[r] * factor;
}

inline void SubtractFour(double* s, const double* entries, double factor) { Subtract<4>(s, entries, factor); }

// Each running sum less its entry of the column at `entries` times the factor.
template <int Quads>
inline __attribute__((always_inline)) void SubtractQuads(Quad* s, const double* entries, double f)
{
    const Quad factor = { f, f, f, f };
#pragma GCC unroll 8
    for (int q = 0; q < Quads; ++q) {
        Quad v;
        LoadQuad(v, entries + 4 * q);
        s[q] -= v * factor;
    }
}

// Rows i .. i + 4 Quads - 1 (those below n) of column j of the Cholesky factor of each of the
// Count matrices at a, every entry subtracting its products in the order of k, all of them side by
// side in registers, so that the chains of one matrix run in the gaps of the other's. With
// `diagonal` the diagonal's own chain runs beside them and sets l; false when a matrix is not
// positive definite there.
template <int Quads, int Count>
inline __attribute__((always_inline)) bool CholeskyRows(double* const* a, int n, int j, int i, bool diagonal, double* l)
{
    Quad s[Count][Quads > 0 ? Quads : 1];
#pragma GCC unroll 2
    for (int c = 0; c < Count; ++c)
#pragma GCC unroll 8
        for (int q = 0; q < Quads; ++q)
            LoadQuad(s[c][q], a[c] + size_t(j) * n + i + 4 * q);
    if (diagonal) {
        double d[Count];
#pragma GCC unroll 2
        for (int c = 0; c < Count; ++c)
            d[c] = a[c][size_t(j) * n + j];
        for (int k = 0; k < j; ++k)
#pragma GCC unroll 2
            for (int c = 0; c < Count; ++c) {
                const double f = a[c][j + size_t(k) * n];
                d[c] -= f * f;
                SubtractQuads<Quads>(s[c], a[c] + size_t(k) * n + i, f);
            }
#pragma GCC unroll 2
        for (int c = 0; c < Count; ++c) {
            if (!(d[c] > 0.0))
                return false;
            l[c] = std::sqrt(d[c]);
            a[c][size_t(j) * n + j] = l[c];
        }
    } else {
        for (int k = 0; k < j; ++k)
#pragma GCC unroll 2
            for (int c = 0; c < Count; ++c)
                SubtractQuads<Quads>(s[c], a[c] + size_t(k) * n + i, a[c][j + size_t(k) * n]);
    }
#pragma GCC unroll 2
    for (int c = 0; c < Count; ++c) {
        const Quad divisor = { l[c], l[c], l[c], l[c] };
#pragma GCC unroll 8
        for (int q = 0; q < Quads; ++q) {
            const Quad v = s[c][q] / divisor;
            // The last quad may reach past the column's end, by up to three rows.
            double* const rows = a[c] + size_t(j) * n + i + 4 * q;
            const int left = n - (i + 4 * q);
            if (left >= 4) {
                StoreQuad(rows, v);
            } else {
                rows[0] = v[0];
                if (left > 1)
                    rows[1] = v[1];
                if (left > 2)
                    rows[2] = v[2];
            }
        }
    }
    return true;
}

// CholeskyRows of `quads` quads, for any count up to Most.
template <int Most, int Count>
inline __attribute__((always_inline)) bool CholeskyQuads(int quads, double* const* a, int n, int j, int i,
                                                         bool diagonal, double* l)
{
    if constexpr (Most == 0) {
        return CholeskyRows<0, Count>(a, n, j, i, diagonal, l);
    } else {
        if (quads == Most)
            return CholeskyRows<Most, Count>(a, n, j, i, diagonal, l);
        return CholeskyQuads<Most - 1, Count>(quads, a, n, j, i, diagonal, l);
    }
}

// The rows from i down of column j, up to 32 of them (with `diagonal`, none may be left).
template <int Count>
inline __attribute__((always_inline)) bool CholeskyRowGroup(double* const* a, int n, int j, int i, bool diagonal,
                                                            double* l)
{
    return CholeskyQuads<8, Count>((std::min(n - i, 32) + 3) / 4, a, n, j, i, diagonal, l);
}

// The lower Cholesky factors in place (the upper triangles are left as they were) of Count
// matrices of one size, each stored with QuadSlack values after it, so that the last rows of a
// column are read as a whole quad (what such a quad holds past the column's end is never stored);
// false when a matrix is not positive definite. Each entry subtracts its products in the order of
// k; the entries of a column, 32 rows at a time, run side by side, the diagonal's chain beside the
// first of them, so each matrix gets the figures it gets alone.
template <int Count>
inline __attribute__((always_inline)) bool CholeskyBody(double* const* a, int n)
{
    for (int j = 0; j < n; ++j) {
        double l[Count] = {};
        if (!CholeskyRowGroup<Count>(a, n, j, j + 1, true, l))
            return false;
        for (int i = j + 33; i < n; i += 32)
            CholeskyRowGroup<Count>(a, n, j, i, false, l);
    }
    return true;
}

__attribute__((target("avx"))) bool CholeskyWide(double* a, int n) { return CholeskyBody<1>(&a, n); }

bool CholeskyNarrow(double* a, int n) { return CholeskyBody<1>(&a, n); }

bool Cholesky(double* a, int n) { return ProcessorHasAvx() ? CholeskyWide(a, n) : CholeskyNarrow(a, n); }

__attribute__((target("avx"))) bool CholeskyPairWide(double* const* a, int n) { return CholeskyBody<2>(a, n); }

bool CholeskyPairNarrow(double* const* a, int n) { return CholeskyBody<2>(a, n); }

// Solves L x = b in place for the lower triangle of a, for Count right-hand sides side by side,
// right-hand side c against matrix c % Matrices, each x[k] subtracting its products in the order
// of i, four rows at a time.
template <int Count, int Matrices = 1>
void ForwardSubstitution(const double* const* a, int n, double* const* b)
{
    int k = 0;
    for (; k + 3 < n; k += 4) {
        double s[Count][4];
        for (int c = 0; c < Count; ++c)
            for (int r = 0; r < 4; ++r)
                s[c][r] = b[c][k + r];
        for (int i = 0; i < k; ++i)
            for (int c = 0; c < Count; ++c)
                SubtractFour(s[c], a[c % Matrices] + size_t(i) * n + k, b[c][i]);
        // The triangle of the four rows, in the same order of i.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < Count; ++c) {
                const double* const m = a[c % Matrices];
                for (int i = 0; i < r; ++i)
                    s[c][r] -= m[k + r + size_t(k + i) * n] * b[c][k + i];
                b[c][k + r] = s[c][r] / m[k + r + size_t(k + r) * n];
            }
    }
    for (; k < n; ++k)
        for (int c = 0; c < Count; ++c) {
            const double* const m = a[c % Matrices];
            double s = b[c][k];
            for (int i = 0; i < k; ++i)
                s -= m[k + size_t(i) * n] * b[c][i];
            b[c][k] = s / m[k + size_t(k) * n];
        }
}

void ForwardSubstitution(const double* a, int n, double* b) { ForwardSubstitution<1>(&a, n, &b); }
// Solves L' x = b in place for the lower triangle of a, for Count right-hand sides side by side,
// right-hand side c against matrix c % Matrices, each x[k] subtracting its products in the order
// of i.
template <int Count, int Matrices = 1>
void BackSubstitution(const double* const* a, int n, double* const* b)
{
    for (int k = n - 1; k >= 0; --k) {
        double s[Count];
        for (int c = 0; c < Count; ++c)
            s[c] = b[c][k];
        for (int i = k + 1; i < n; ++i)
            for (int c = 0; c < Count; ++c)
                s[c] -= a[c % Matrices][size_t(k) * n + i] * b[c][i];
        for (int c = 0; c < Count; ++c)
            b[c][k] = s[c] / a[c % Matrices][size_t(k) * n + k];
    }
}
} // namespace

bool CholeskyLowerInPlace(double* a, int n) { return Cholesky(a, n); }

bool FactorAndSolveFlooredPair(double* const* a, int n, double* const* b, const double* floors)
{
    if (n <= 0 || n > KrigingFactorization::DirectLimit)
        return false;
    // The verdict FactorPlain reaches without an estimate, made for each before factoring.
    for (int c = 0; c < 2; ++c) {
        double norm = 0.0;
        if (!FiniteOneNorm(a[c], n, norm) || !(norm > 0))
            return false;
        const double bound = FloorConditionBound(floors[c], n, norm);
        if (!(bound >= KrigingFactorization::FloorSlack * KrigingFactorization::ConditionMargin(n)))
            return false;
    }
    if (!(ProcessorHasAvx() ? CholeskyPairWide(a, n) : CholeskyPairNarrow(a, n)))
        return false;
    const double* const l[2] = { a[0], a[1] };
    ForwardSubstitution<2, 2>(l, n, b);
    BackSubstitution<2, 2>(l, n, b);
    return true;
}

void ForwardSubstituteLower(const double* l, int n, double* b) { ForwardSubstitution(l, n, b); }

void ForwardSubstituteLower(const double* l, int n, double* first, double* second)
{
    double* const columns[2] = { first, second };
    ForwardSubstitution<2>(&l, n, columns);
}

void KrigingFactorization::SolveInPlace(double* b, bool transposed) const
{
    const int n = mSize;
    const double* a = mFactors.data();
    if (mMethod == Method::Cholesky) {
        // L L' is symmetric: the transpose solves the same.
        ForwardSubstitution(a, n, b);
        BackSubstitution<1>(&a, n, &b);
        return;
    }
    if (!transposed) {
        for (int k = 0; k < n; ++k)
            std::swap(b[k], b[mPivots[size_t(k)]]);
        for (int k = 0; k < n; ++k) {
            const double bk = b[k];
            if (bk != 0.0)
                for (int i = k + 1; i < n; ++i)
                    b[i] -= a[i + size_t(k) * n] * bk;
        }
        for (int k = n - 1; k >= 0; --k) {
            b[k] /= a[k + size_t(k) * n];
            const double bk = b[k];
            if (bk != 0.0)
                for (int i = 0; i < k; ++i)
                    b[i] -= a[i + size_t(k) * n] * bk;
        }
        return;
    }
    // A' = U' L' P: U' forward, L' backward, then the row exchanges in reverse.
    for (int k = 0; k < n; ++k) {
        double s = b[k];
        for (int i = 0; i < k; ++i)
            s -= a[i + size_t(k) * n] * b[i];
        b[k] = s / a[k + size_t(k) * n];
    }
    for (int k = n - 1; k >= 0; --k) {
        double s = b[k];
        for (int i = k + 1; i < n; ++i)
            s -= a[i + size_t(k) * n] * b[i];
        b[k] = s;
    }
    for (int k = n - 1; k >= 0; --k)
        std::swap(b[k], b[mPivots[size_t(k)]]);
}

void KrigingFactorization::SolveSideBySide(double* const* columns, int count) const
{
    if (mMethod != Method::Cholesky) {
        for (int c = 0; c < count; ++c)
            SolveInPlace(columns[c], false);
        return;
    }
    const int n = mSize;
    const double* a = mFactors.data();
    for (int c = 0; c < count; ++c)
        ForwardSubstitution(a, n, columns[c]);
    switch (count) {
    case 1: BackSubstitution<1>(&a, n, columns); break;
    case 2: BackSubstitution<2>(&a, n, columns); break;
    case 3: BackSubstitution<3>(&a, n, columns); break;
    default:
        for (int c = 0; c < count; ++c)
            BackSubstitution<1>(&a, n, columns + c);
    }
}

double KrigingFactorization::InverseNormEstimate(double* alongside) const
{
    const int n = mSize;
    mEstimateScratch.assign(4 * size_t(n), 0.0);
    double* const x = mEstimateScratch.data();
    double* const y = x + n;
    double* const z = y + n;
    double* const alternating = z + n;
    std::fill(x, x + n, 1.0 / n);
    // The iteration's first solve and Higham's alternating vector depend on nothing before them:
    // they are solved side by side with the caller's right-hand side.
    std::copy(x, x + n, y);
    double* columns[3] = { y, nullptr, nullptr };
    int count = 1;
    if (n > 1) {
        for (int i = 0; i < n; ++i)
            alternating[size_t(i)] = (i % 2 == 0 ? 1.0 : -1.0) * (1.0 + double(i) / (n - 1));
        columns[count++] = alternating;
    }
    if (alongside)
        columns[count++] = alongside;
    SolveSideBySide(columns, count);
    double estimate = 0.0;
    for (int iteration = 0; iteration < 5; ++iteration) {
        if (iteration > 0) {
            std::copy(x, x + n, y);
            SolveInPlace(y, false);
        }
        double norm = 0.0;
        for (int i = 0; i < n; ++i)
            norm += std::fabs(y[i]);
        if (!std::isfinite(norm))
            return HUGE_VAL;
        if (iteration > 0 && norm <= estimate)
            break;
        estimate = norm;
        for (int i = 0; i < n; ++i)
            z[size_t(i)] = y[size_t(i)] >= 0 ? 1.0 : -1.0;
        SolveInPlace(z, true);
        int j = 0;
        double dot = 0.0;
        for (int i = 0; i < n; ++i) {
            if (std::fabs(z[size_t(i)]) > std::fabs(z[size_t(j)]))
                j = i;
            dot += z[size_t(i)] * x[size_t(i)];
        }
        if (iteration > 0 && std::fabs(z[size_t(j)]) <= dot)
            break;
        std::fill(x, x + n, 0.0);
        x[j] = 1.0;
    }
    // Higham's alternating vector catches what the iteration misses.
    if (n > 1) {
        double norm = 0.0;
        for (int i = 0; i < n; ++i)
            norm += std::fabs(alternating[i]);
        estimate = std::max(estimate, 2.0 * norm / (3.0 * n));
    }
    return estimate;
}

bool KrigingFactorization::FactorDirectly(bool maybePositiveDefinite)
{
    const int n = mSize;
    const double* plain = mSource;
    mDirect = true;
    if (maybePositiveDefinite) {
        mFactors.resize(size_t(n) * n + QuadSlack);
        std::copy(plain, plain + size_t(n) * n, mFactors.begin());
        if (Cholesky(mFactors.data(), n)) {
            mMethod = Method::Cholesky;
            return true;
        }
    }
    mFactors.assign(plain, plain + size_t(n) * n);
    mPivots.assign(size_t(n), 0);
    if (!LowerUpper(mFactors.data(), n, mPivots.data()))
        return false;
    mMethod = Method::LU;
    return true;
}

bool KrigingFactorization::FactorByLibrary(bool maybePositiveDefinite, double norm)
{
    const int n = mSize;
    const double* plain = mSource;
    mDirect = false;
    if (maybePositiveDefinite) {
        mFactors.assign(plain, plain + size_t(n) * n);
        if (LapackRoutines::FactorCholeskyLower(n, mFactors.data(), n)
            && LapackRoutines::CholeskyLowerReciprocalCondition(n, mFactors.data(), n, norm, mReciprocalCondition)) {
            mMethod = Method::Cholesky;
            return true;
        }
    }
    mFactors.assign(plain, plain + size_t(n) * n);
    mPivots.assign(size_t(n), 0);
    if (!LapackRoutines::FactorLU(n, n, mFactors.data(), n, mPivots.data())
        || !LapackRoutines::LUReciprocalCondition(n, mFactors.data(), n, norm, mReciprocalCondition))
        return false;
    mMethod = Method::LU;
    return true;
}

bool KrigingFactorization::Factor(const velt_matrix& a, bool maybePositiveDefinite)
{
    mMethod = Method::None;
    mUsedSingularValues = false;
    mReciprocalCondition = 0.0;
    const int n = a.rows();
    mSize = n;
    if (n == 0 || a.cols() != n)
        return false;
    mPlain.resize(size_t(n) * n);
    if (!a.transposed()) {
        std::copy(a.data(), a.data() + size_t(n) * n, mPlain.begin());
    } else {
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                mPlain[size_t(c) * n + r] = a(r, c);
    }
    mSource = mPlain.data();
    bool unused = false;
    return FactorPlain(maybePositiveDefinite, nullptr, unused);
}

bool KrigingFactorization::Factor(const double* a, int n, bool maybePositiveDefinite)
{
    return FactorAndSolve(a, n, maybePositiveDefinite, nullptr);
}

bool KrigingFactorization::FactorAndSolve(const double* a, int n, bool maybePositiveDefinite, double* b,
                                          double eigenvalueFloor)
{
    mMethod = Method::None;
    mUsedSingularValues = false;
    mReciprocalCondition = 0.0;
    mSize = n;
    if (n <= 0)
        return false;
    // Read in place: the factors are copies, and nothing reads the matrix after this call.
    mSource = a;
    if (b)
        mRightHandSide.assign(b, b + n);
    bool solved = false;
    if (!FactorPlain(maybePositiveDefinite, b, solved, eigenvalueFloor))
        return false;
    if (!b || solved)
        return true;
    std::copy(mRightHandSide.begin(), mRightHandSide.end(), b);
    return SolveColumn(b);
}

bool KrigingFactorization::FactorPlain(bool maybePositiveDefinite, double* alongside, bool& alongsideSolved,
                                       double eigenvalueFloor)
{
    alongsideSolved = false;
    mMethod = Method::None;
    mUsedSingularValues = false;
    mReciprocalCondition = 0.0;
    const int n = mSize;
    double norm = 0.0;
    if (!FiniteOneNorm(mSource, n, norm) || !(norm > 0))
        return false;

    bool factored = false;
    const double margin = ConditionMargin(n);
    if (n <= DirectLimit) {
        factored = FactorDirectly(maybePositiveDefinite);
        const double floorBound =
            factored && mMethod == Method::Cholesky ? FloorConditionBound(eigenvalueFloor, n, norm) : 0.0;
        if (floorBound >= FloorSlack * margin) {
            if (alongside)
                SolveSideBySide(&alongside, 1);
            alongsideSolved = alongside != nullptr;
            mReciprocalCondition = floorBound;
        } else if (factored) {
            const double inverse = InverseNormEstimate(alongside);
            alongsideSolved = alongside != nullptr;
            mReciprocalCondition = inverse > 0 && std::isfinite(inverse) ? 1.0 / (norm * inverse) : 0.0;
        }
    } else {
        factored = FactorByLibrary(maybePositiveDefinite, norm);
    }
    if (!factored || !(mReciprocalCondition >= margin)) {
        mMethod = Method::None;
        mUsedSingularValues = true;
        alongsideSolved = false;
        velt_matrix a(n, n, 0.0);
        std::copy(mSource, mSource + size_t(n) * n, a.data());
        velt_matrix identity(n, n, 0.0);
        for (int i = 0; i < n; ++i)
            identity(i, i) = 1.0;
        velt_matrix inverse;
        if (!VELT_SolveMatrixEquations(a, identity, inverse, true, false))
            return false;
        mMatrix = inverse;
        mMethod = Method::PseudoInverse;
    }
    return true;
}

bool KrigingFactorization::SolveColumn(double* b) const
{
    const int n = mSize;
    if (mMethod == Method::None)
        return false;
    if (mMethod == Method::PseudoInverse) {
        velt_matrix column(n, 1, 0.0);
        std::copy(b, b + n, column.data());
        const velt_matrix x = mMatrix * column;
        for (int r = 0; r < n; ++r)
            b[r] = x(r, 0);
        return true;
    }
    if (mDirect) {
        SolveInPlace(b, false);
        return true;
    }
    return mMethod == Method::Cholesky ? LapackRoutines::SolveCholeskyLower(n, 1, mFactors.data(), n, b, n)
                                       : LapackRoutines::SolveLU(n, 1, mFactors.data(), n, mPivots.data(), b, n);
}

bool KrigingFactorization::Solve(const velt_matrix& b, velt_matrix& x) const
{
    const int n = mSize;
    if (mMethod == Method::None || b.rows() != n)
        return false;
    const int k = b.cols();
    if (mMethod == Method::PseudoInverse) {
        x = mMatrix * b;
        return true;
    }
    velt_matrix solution(n, k);
    double* out = solution.data();
    for (int c = 0; c < k; ++c)
        for (int r = 0; r < n; ++r)
            out[size_t(c) * n + r] = b(r, c);
    if (mDirect) {
        for (int c = 0; c < k; ++c)
            SolveInPlace(out + size_t(c) * n, false);
        x = solution;
        return true;
    }
    if (k == 0) {
        x = solution;
        return true;
    }
    const bool solved = mMethod == Method::Cholesky
                            ? LapackRoutines::SolveCholeskyLower(n, k, mFactors.data(), n, out, n)
                            : LapackRoutines::SolveLU(n, k, mFactors.data(), n, mPivots.data(), out, n);
    x = solution;
    return solved;
}
