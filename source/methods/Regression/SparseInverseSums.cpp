#include "SparseInverseSums.h"

#include "PoolLoop.h"
#include "SymmetricRows.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr double MostSquareLinksPerObject = 64.0;

// W = D^-1 S D with S symmetric and D = diag(d), so A^-1 = D^-1 C D and W A^-1 = D^-1 S C D with
// C = (I - rS)^-1, which commutes with S. In these terms
//   tr(W A^-1)        = tr(S C)                        diag(W A^-1) = diag(S C)
//   tr(W W A^-1)      = tr(S^2 C)                      tr(W'W A^-1) = tr(S D^-2 S C D^2)
//   tr((W A^-1)^2)    = tr(S^2 C^2)
//   ||W A^-1||^2      = tr(S D^-2 S  C D^2 C)          tr(W (A'A)^-1) = tr(S D^-2  C D^2 C)
// and C^2, C D^2 C are the inverses of (I - rS)^2 and (I - rS) D^-2 (I - rS).
class SparseSums
{
public:
    SparseSums(const SparseWeights& W, const QVector<double>& scale)
        : mN(W.Size()), mSquares(size_t(mN)), mInverseSquares(size_t(mN))
    {
        for (int i = 0; i < mN; ++i) {
            mSquares[size_t(i)] = scale[i] * scale[i];
            mInverseSquares[size_t(i)] = 1.0 / mSquares[size_t(i)];
        }
        mScale.assign(scale.begin(), scale.end());
        mUnscaled = std::all_of(mSquares.begin(), mSquares.end(), [](double s) { return s == 1.0; });
        const std::vector<SparseSymmetricEntry> lower = SymmetricLowerEntries(W);
        const SymmetricRows rows(mN, lower);
        const std::vector<SparseSymmetricEntry> square = rows.LowerOfProduct(std::vector<double>(size_t(mN), 1.0));
        const std::vector<SparseSymmetricEntry> scaledSquare =
            mUnscaled ? square : rows.LowerOfProduct(mInverseSquares);
        mPattern = lower;
        mPattern.insert(mPattern.end(), square.begin(), square.end());
        mCholesky.emplace(mN, mPattern);
        mS = AtPlaces(lower);
        mSquare = AtPlaces(square);
        mScaledSquare = AtPlaces(scaledSquare);
    }

    bool Sum(double r, const velt_matrix* M, ShiftedInverseSums& sums, velt_matrix* solved);

private:
    std::vector<double> AtPlaces(const std::vector<SparseSymmetricEntry>& lower) const
    {
        std::vector<double> values(mCholesky->Places().size(), 0.0);
        for (const SparseSymmetricEntry& e : lower)
            values[size_t(mCholesky->IndexOf(e.row, e.column))] += e.value;
        return values;
    }

    // The inverse at the places of the matrix on the pattern whose entry at place k, (i, j), is
    // value(k, i, j); empty when that matrix is not positive definite.
    template <typename Value>
    static std::optional<std::vector<double>> InverseOf(SparseCholesky& cholesky, Value value)
    {
        const auto& places = cholesky.Places();
        std::vector<double> values(places.size());
        for (size_t k = 0; k < places.size(); ++k)
            values[k] = value(k, places[k].first, places[k].second);
        if (!cholesky.Factorise(values))
            return std::nullopt;
        return cholesky.InverseAtPlaces();
    }

    // Place k's weight in a sum over both triangles of a symmetric product with the diagonal
    // factor f on the rows: f_i for a diagonal place, f_i + f_j for the two of (i, j) and (j, i).
    static double BothSides(const std::vector<double>& f, int i, int j)
    {
        return i == j ? f[size_t(i)] : f[size_t(i)] + f[size_t(j)];
    }

    velt_matrix Solve(const velt_matrix& M) const;

    const int mN;
    std::vector<double> mScale, mSquares, mInverseSquares;
    bool mUnscaled = false;
    std::vector<SparseSymmetricEntry> mPattern;
    // The factorisation of I - rS, whose places every matrix here shares.
    std::optional<SparseCholesky> mCholesky;
    // S, S^2 and S D^-2 S at the places of the pattern.
    std::vector<double> mS, mSquare, mScaledSquare;
};

velt_matrix SparseSums::Solve(const velt_matrix& M) const
{
    // A^-1 M = D^-1 C D M.
    const int m = M.cols();
    std::vector<double> b(size_t(mN) * size_t(m));
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < mN; ++i)
            b[size_t(j) * mN + i] = mScale[size_t(i)] * M(i, j);
    mCholesky->Solve(b.data(), m);
    velt_matrix solved(mN, m);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < mN; ++i)
            solved(i, j) = b[size_t(j) * mN + i] / mScale[size_t(i)];
    return solved;
}

bool SparseSums::Sum(double r, const velt_matrix* M, ShiftedInverseSums& sums, velt_matrix* solved)
{
    const auto& places = mCholesky->Places();
    const auto identity = [](int i, int j) { return i == j ? 1.0 : 0.0; };
    sums = ShiftedInverseSums();
    ShiftedInverseSums squares;
    bool positive[3] = { true, true, true };
    // The three factorisations are independent: each runs on the pool with its own analysis of the
    // pattern, and a failure in one is rethrown here. Each selected inverse shares its subtrees out
    // over the same pool, so the jobs run in a loop whose calling thread takes part and which waits
    // for no task queued behind them.
    const auto inverseOfShifted = [&] {
        const std::optional<std::vector<double>> C =
            InverseOf(*mCholesky, [&](size_t k, int i, int j) { return identity(i, j) - r * mS[k]; });
        if (!(positive[0] = C.has_value()))
            return;
        std::vector<double> diagonal(size_t(mN), 0.0);
        for (size_t k = 0; k < places.size(); ++k) {
            const int i = places[k].first, j = places[k].second;
            const double both = i == j ? 1.0 : 2.0;
            sums.squareTrace += both * mSquare[k] * (*C)[k];
            sums.crossTrace += BothSides(mSquares, i, j) * mScaledSquare[k] * (*C)[k];
            diagonal[size_t(i)] += mS[k] * (*C)[k];
            if (i != j)
                diagonal[size_t(j)] += mS[k] * (*C)[k];
        }
        sums.diagonal = velt_vector(mN);
        for (int i = 0; i < mN; ++i) {
            sums.diagonal[i] = diagonal[size_t(i)];
            sums.trace += diagonal[size_t(i)];
        }
        if (M)
            *solved = Solve(*M);
    };
    const auto inverseOfSquared = [&] {
        SparseCholesky cholesky(mN, mPattern);
        const std::optional<std::vector<double>> squared = InverseOf(
            cholesky, [&](size_t k, int i, int j) { return identity(i, j) - 2.0 * r * mS[k] + r * r * mSquare[k]; });
        if (!(positive[1] = squared.has_value()))
            return;
        for (size_t k = 0; k < places.size(); ++k) {
            const int i = places[k].first, j = places[k].second;
            const double both = i == j ? 1.0 : 2.0;
            squares.squareOfProduct += both * mSquare[k] * (*squared)[k];
            if (mUnscaled) {
                squares.frobenius += both * mScaledSquare[k] * (*squared)[k];
                squares.withInverse += BothSides(mInverseSquares, i, j) * mS[k] * (*squared)[k];
            }
        }
    };
    ShiftedInverseSums scaledSquares;
    const auto inverseOfScaled = [&] {
        if (mUnscaled)
            return;
        SparseCholesky cholesky(mN, mPattern);
        const std::optional<std::vector<double>> scaled = InverseOf(cholesky, [&](size_t k, int i, int j) {
            return identity(i, j) * mInverseSquares[size_t(i)] - r * mS[k] * BothSides(mInverseSquares, i, j)
                   + r * r * mScaledSquare[k];
        });
        if (!(positive[2] = scaled.has_value()))
            return;
        for (size_t k = 0; k < places.size(); ++k) {
            const int i = places[k].first, j = places[k].second;
            scaledSquares.frobenius += (i == j ? 1.0 : 2.0) * mScaledSquare[k] * (*scaled)[k];
            scaledSquares.withInverse += BothSides(mInverseSquares, i, j) * mS[k] * (*scaled)[k];
        }
    };
    const std::function<void()> jobs[3] = { inverseOfShifted, inverseOfSquared, inverseOfScaled };
    RunPoolLoop(3, [&](int job) { jobs[job](); });
    if (!positive[0] || !positive[1] || !positive[2])
        return false;
    sums.squareOfProduct = squares.squareOfProduct;
    sums.frobenius = mUnscaled ? squares.frobenius : scaledSquares.frobenius;
    sums.withInverse = mUnscaled ? squares.withInverse : scaledSquares.withInverse;
    return true;
}

// Whether S^2 stays sparse: the products it is made of, the sum of the squared link counts, at most
// MostSquareLinksPerObject an object. A set of wide neighbourhoods fills S^2 and its factors toward N^2
// three times over, where the dense inverse holds N^2 once.
bool HasSparseSquare(const SparseWeights& W)
{
    std::vector<double> links(size_t(W.Size()), 0.0);
    W.ForEach([&](int r, int, double) { links[size_t(r)] += 1.0; });
    double products = 0.0;
    for (double count : links)
        products += count * count;
    return products <= MostSquareLinksPerObject * W.Size();
}

} // namespace

bool SparseShiftedInverseSums(const SparseWeights& W, double r, const velt_matrix* M, ShiftedInverseSums& sums,
                              velt_matrix* solved)
{
    const QVector<double> scale = SymmetrisingScale(W);
    if (W.Size() == 0 || scale.isEmpty() || !HasSparseSquare(W))
        return false;
    return SparseSums(W, scale).Sum(r, M, sums, solved);
}
