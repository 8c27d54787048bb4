#include "ShiftedInverseSums.h"

#include "BlockBandCholesky.h"
#include "SparseInverseSums.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

double FrobeniusSquare(const velt_matrix& m)
{
    const double* a = m.data();
    const size_t count = size_t(m.firstDim()) * size_t(m.secondDim());
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += a[i] * a[i];
    return sum;
}

// The sum of a * b element by element, for two matrices of one shape in plain storage.
double ElementwiseDot(const velt_matrix& a, const velt_matrix& b)
{
    const size_t count = size_t(a.firstDim()) * size_t(a.secondDim());
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += a.data()[i] * b.data()[i];
    return sum;
}

bool DenseSums(const SparseWeights& W, double r, const velt_matrix* M, ShiftedInverseSums& sums, velt_matrix* solved)
{
    velt_matrix inverse;
    if (!ShiftedInverse(W, r, inverse))
        return false;
    const velt_matrix WA = W.Times(inverse);
    sums.diagonal = velt_vector(WA.rows());
    sums.trace = 0.0;
    for (int i = 0; i < WA.rows(); ++i) {
        sums.diagonal[i] = WA(i, i);
        sums.trace += WA(i, i);
    }
    sums.frobenius = FrobeniusSquare(WA);
    sums.withInverse = ElementwiseDot(WA, inverse);
    for (int i = 0; i < WA.rows(); ++i)
        for (int j = 0; j < WA.cols(); ++j)
            sums.squareOfProduct += WA(i, j) * WA(j, i);
    sums.squareTrace = W.TraceTimes(WA);
    sums.crossTrace = W.ElementwiseSum(WA);
    if (M)
        *solved = inverse * *M;
    return true;
}

// W = D^-1 S D with S symmetric and D = diag(d), so A^-1 = D^-1 C D and W A^-1 = D^-1 (S C) D with
// C = (I - rS)^-1, and S C = C S is symmetric. Every sum is taken over the lower triangle of S C
// and C in the band order, column by column of C.
class BandSums
{
public:
    BandSums(const SparseWeights& W, const SymmetricBand& band)
        : mW(W), mScale(band.scale), mPosition(band.position), mBandwidth(band.bandwidth), mN(W.Size())
    {
        mObject.resize(mN);
        mSquares.resize(size_t(mN));
        mInverseSquares.resize(size_t(mN));
        for (int i = 0; i < mN; ++i) {
            mObject[mPosition[i]] = i;
            mSquares[size_t(mPosition[i])] = mScale[i] * mScale[i];
            mInverseSquares[size_t(mPosition[i])] = 1.0 / (mScale[i] * mScale[i]);
        }
    }

    bool Sum(double r, const velt_matrix* M, ShiftedInverseSums& sums, velt_matrix* solved);

private:
    // The links of S in the band order, each once, sorted by column then row (row >= column).
    void CollectLinks();
    bool FactorShifted(double r);
    void SumBlock(int block, std::vector<double>& x, std::vector<double>& y);
    velt_matrix Solve(const velt_matrix& M) const;

    const SparseWeights& mW;
    const QVector<double>& mScale;
    const QVector<int>& mPosition;
    const int mBandwidth;
    const int mN;
    QVector<int> mObject;
    // Column-major keys column * n + row of the lower links, their values in S and, after the
    // sums, those of S C there.
    std::vector<qint64> mKeys;
    std::vector<double> mLinkValues, mProducts;
    // S in the band order by rows, both triangles.
    std::vector<int> mRowStart, mRowColumns;
    std::vector<double> mRowValues;
    // d^2 and d^-2 in the band order.
    std::vector<double> mSquares, mInverseSquares;
    BlockBandCholesky mFactor;
    std::vector<double> mFrobenius, mWithInverse, mSquareOfProduct, mDiagonal;
};

void BandSums::CollectLinks()
{
    std::vector<std::pair<qint64, double>> links;
    links.reserve(size_t(mW.LinkCount()));
    mW.ForEach([&](int a, int b, double w) {
        const int p = mPosition[a], q = mPosition[b];
        links.emplace_back(qint64(std::min(p, q)) * mN + std::max(p, q), SymmetricWeight(mW, a, b, w));
    });
    std::sort(links.begin(), links.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    links.erase(
        std::unique(links.begin(), links.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
        links.end());
    mKeys.clear();
    mLinkValues.clear();
    std::vector<int> counts(size_t(mN), 0);
    for (const auto& link : links) {
        mKeys.push_back(link.first);
        mLinkValues.push_back(link.second);
        const int column = int(link.first / mN), row = int(link.first % mN);
        ++counts[size_t(row)];
        if (row != column)
            ++counts[size_t(column)];
    }
    mRowStart.assign(size_t(mN) + 1, 0);
    for (int p = 0; p < mN; ++p)
        mRowStart[size_t(p) + 1] = mRowStart[size_t(p)] + counts[size_t(p)];
    mRowColumns.assign(size_t(mRowStart.back()), 0);
    mRowValues.assign(size_t(mRowStart.back()), 0.0);
    std::vector<int> next(mRowStart.begin(), mRowStart.end() - 1);
    const auto add = [&](int row, int column, double value) {
        mRowColumns[size_t(next[size_t(row)])] = column;
        mRowValues[size_t(next[size_t(row)]++)] = value;
    };
    for (size_t e = 0; e < mKeys.size(); ++e) {
        const int column = int(mKeys[e] / mN), row = int(mKeys[e] % mN);
        add(row, column, mLinkValues[e]);
        if (row != column)
            add(column, row, mLinkValues[e]);
    }
}

bool BandSums::FactorShifted(double r)
{
    std::vector<BlockBandCholesky::Entry> lower;
    lower.reserve(mKeys.size() + size_t(mN));
    std::vector<double> diagonal(size_t(mN), 1.0);
    for (size_t e = 0; e < mKeys.size(); ++e) {
        const int column = int(mKeys[e] / mN), row = int(mKeys[e] % mN);
        if (row == column)
            diagonal[size_t(row)] -= r * mLinkValues[e];
        else
            lower.push_back({ row, column, -r * mLinkValues[e] });
    }
    for (int p = 0; p < mN; ++p)
        lower.push_back({ p, p, diagonal[size_t(p)] });
    return mFactor.Factor(mN, mBandwidth, lower);
}

void BandSums::SumBlock(int block, std::vector<double>& x, std::vector<double>& y)
{
    int first = 0;
    mFactor.InverseColumns(block, x, first);
    const int xRows = mN - first;
    const int start = mFactor.BlockStart(block), count = mFactor.BlockRows(block);
    const int yRows = mN - start;
    y.assign(size_t(yRows) * size_t(count), 0.0);
    // S C on the rows of the block and below; S reaches no further up than the band, which the
    // rows of the block before cover.
    for (int c = 0; c < count; ++c) {
        const double* xc = x.data() + size_t(c) * size_t(xRows);
        double* yc = y.data() + size_t(c) * size_t(yRows);
        for (int i = start; i < mN; ++i) {
            double sum = 0.0;
            for (int e = mRowStart[size_t(i)]; e < mRowStart[size_t(i) + 1]; ++e)
                sum += mRowValues[size_t(e)] * xc[mRowColumns[size_t(e)] - first];
            yc[i - start] = sum;
        }
    }
    double frobenius = 0.0, withInverse = 0.0, squareOfProduct = 0.0;
    for (int c = 0; c < count; ++c) {
        const int j = start + c;
        // Column j of C and of S C from row j down.
        const double* cj = x.data() + size_t(c) * size_t(xRows) + size_t(j - first);
        const double* scj = y.data() + size_t(c) * size_t(yRows) + size_t(j - start);
        const double dj = mSquares[size_t(j)], inverseDj = mInverseSquares[size_t(j)];
        mDiagonal[size_t(mObject[j])] = scj[0];
        frobenius += scj[0] * scj[0];
        withInverse += scj[0] * cj[0];
        // (W A^-1)_ab (W A^-1)_ba = (S C)_ab^2: the scales cancel.
        double below = 0.0;
        for (int i = 1; i < mN - j; ++i) {
            below += scj[i] * scj[i];
            // Entries (j + i, j) and (j, j + i) of W A^-1 are those of S C times d_j / d_j+i and its
            // inverse.
            const double both = dj * mInverseSquares[size_t(j + i)] + mSquares[size_t(j + i)] * inverseDj;
            frobenius += scj[i] * scj[i] * both;
            withInverse += scj[i] * cj[i] * both;
        }
        squareOfProduct += scj[0] * scj[0] + 2.0 * below;
        const auto from = std::lower_bound(mKeys.begin(), mKeys.end(), qint64(j) * mN);
        const auto to = std::lower_bound(from, mKeys.end(), qint64(j + 1) * mN);
        for (auto key = from; key != to; ++key)
            mProducts[size_t(key - mKeys.begin())] = scj[int(*key % mN) - j];
    }
    mFrobenius[size_t(block)] = frobenius;
    mWithInverse[size_t(block)] = withInverse;
    mSquareOfProduct[size_t(block)] = squareOfProduct;
}

velt_matrix BandSums::Solve(const velt_matrix& M) const
{
    // A^-1 M = D^-1 C D M.
    const int m = M.cols();
    std::vector<double> b(size_t(mN) * size_t(m));
    for (int j = 0; j < m; ++j)
        for (int p = 0; p < mN; ++p)
            b[size_t(j) * mN + p] = mScale[mObject[p]] * M(mObject[p], j);
    mFactor.Solve(b.data(), mN, m);
    velt_matrix solved(mN, m);
    for (int j = 0; j < m; ++j)
        for (int p = 0; p < mN; ++p)
            solved(mObject[p], j) = b[size_t(j) * mN + p] / mScale[mObject[p]];
    return solved;
}

bool BandSums::Sum(double r, const velt_matrix* M, ShiftedInverseSums& sums, velt_matrix* solved)
{
    CollectLinks();
    if (!FactorShifted(r))
        return false;
    const int blocks = mFactor.BlockCount();
    mFrobenius.assign(size_t(blocks), 0.0);
    mWithInverse.assign(size_t(blocks), 0.0);
    mSquareOfProduct.assign(size_t(blocks), 0.0);
    mProducts.assign(mKeys.size(), 0.0);
    mDiagonal.assign(size_t(mN), 0.0);
    // Each worker takes every workers-th block with buffers of its own; the early blocks, whose
    // columns reach furthest, are spread over all of them. A block's sums do not depend on who
    // takes it, and they are added in block order.
    const int workers = std::max(1, std::min(blocks, QThreadPool::globalInstance()->maxThreadCount()));
    QVector<int> firsts(workers);
    std::iota(firsts.begin(), firsts.end(), 0);
    QtConcurrent::blockingMap(firsts, [&](int worker) {
        std::vector<double> x, y;
        for (int block = worker; block < blocks; block += workers)
            SumBlock(block, x, y);
    });
    sums = ShiftedInverseSums();
    for (int b = 0; b < blocks; ++b) {
        sums.frobenius += mFrobenius[size_t(b)];
        sums.withInverse += mWithInverse[size_t(b)];
        sums.squareOfProduct += mSquareOfProduct[size_t(b)];
    }
    sums.diagonal = velt_vector(mN);
    for (int i = 0; i < mN; ++i) {
        sums.diagonal[i] = mDiagonal[size_t(i)];
        sums.trace += mDiagonal[size_t(i)];
    }
    // tr(W W A^-1) takes (W A^-1)_ca = (S C)_ca d_a / d_c at each link (a, c), tr(W'W A^-1) takes
    // (W A^-1)_ac = (S C)_ac d_c / d_a.
    mW.ForEach([&](int a, int c, double w) {
        const int p = mPosition[a], q = mPosition[c];
        const qint64 key = qint64(std::min(p, q)) * mN + std::max(p, q);
        const double product = mProducts[size_t(std::lower_bound(mKeys.begin(), mKeys.end(), key) - mKeys.begin())];
        sums.squareTrace += w * product * mScale[a] / mScale[c];
        sums.crossTrace += w * product * mScale[c] / mScale[a];
    });
    if (M)
        *solved = Solve(*M);
    return true;
}

} // namespace

bool SumShiftedInverse(const SparseWeights& W, double r, const velt_matrix* M, ShiftedInverseSums& sums,
                       velt_matrix* solved)
{
    // I - rS is positive definite between the poles; outside them the dense inverse is taken.
    if (W.Size() >= SparseInverseSumsMinimumSize && SparseShiftedInverseSums(W, r, M, sums, solved))
        return true;
    const SymmetricBand band = SymmetricBandOf(W);
    if (W.Size() > 0 && band.Narrow() && BandSums(W, band).Sum(r, M, sums, solved))
        return true;
    return DenseSums(W, r, M, sums, solved);
}
