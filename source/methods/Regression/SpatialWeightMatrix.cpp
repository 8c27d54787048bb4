/*
 * Stores W by rows and gives the products, traces, eigenvalues and inverse that the spatial
 * regressions need, touching only stored links where it can. Two ideas carry the costly parts: a
 * diagonal scaling that makes W symmetric, which keeps its eigenvalues real, and a reordering of
 * the objects that draws the links close to the diagonal so that band routines apply. Where either
 * is of no use the work falls back to full matrices. BuildSpatialWeightMatrix fills W from a
 * weight set, with one row for each object that is not missing.
 */
#include "SpatialWeightMatrix.h"

#include "BandEigenvalues.h"
#include "LapackRoutines.h"
#include "MatrixAPI.h"
#include "SpatialRegressionKernels.h"
#include "VELT_Progress.h"

#include <QHash>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

// Packs the rows end to end: the entries of row r lie from mOffsets[r] up to mOffsets[r + 1]. The
// loop appends row ends only, so mOffsets must already hold its leading 0. Rows of 2, 0 and 3
// entries give 0, 2, 2, 5, and an empty row is simply a repeated offset.
SparseWeights::SparseWeights(const QVector<QVector<QPair<int, double>>>& rows)
{
    mOffsets.reserve(rows.size() + 1);
    for (const QVector<QPair<int, double>>& row : rows) {
        for (const QPair<int, double>& entry : row) {
            mColumns << entry.first;
            mValues << entry.second;
        }
        mOffsets << mColumns.size();
    }
}

double SparseWeights::Sum() const
{
    double sum = 0.0;
    for (double value : mValues)
        sum += value;
    return sum;
}

bool SparseWeights::AllZero() const
{
    for (double value : mValues)
        if (value != 0.0)
            return false;
    return true;
}

// Scans the whole row, since columns are not assumed sorted. Entries for the same pair add up, and
// a pair without a link gives 0.
double SparseWeights::Weight(int r, int c) const
{
    double weight = 0.0;
    for (int e = mOffsets[r]; e < mOffsets[r + 1]; ++e)
        if (mColumns[e] == c)
            weight += mValues[e];
    return weight;
}

velt_vector SparseWeights::Times(const velt_vector& v) const
{
    velt_vector result(Size());
    ForEach([&](int r, int c, double w) { result[r] += w * v[c]; });
    return result;
}

// Uses the row storage as it stands: each entry is added to the result at its column instead of
// its row, so no transposed copy is built.
velt_vector SparseWeights::TransposeTimes(const velt_vector& v) const
{
    velt_vector result(Size());
    ForEach([&](int r, int c, double w) { result[c] += w * v[r]; });
    return result;
}

namespace {
// W X or W' X column by column on plain column-major storage; wide products (the N x N ones) in
// parallel blocks of columns, each column summed in the same order whatever the threads.
template <typename Row>
velt_matrix ColumnProducts(int size, const velt_matrix& X, Row row)
{
    velt_matrix plain = X;
    plain.repose();
    velt_matrix result(size, X.cols());
    // Read through a const view, which never copies the shared storage.
    const double* in = static_cast<const velt_matrix&>(plain).data();
    // Taken once before any block runs. Each block then writes only its own columns through the
    // pointer, so the threads need no lock.
    double* out = result.data();
    const int inStride = plain.firstDim();
    const auto columns = [&](int first, int last) {
        for (int j = first; j < last; ++j)
            row(in + size_t(j) * size_t(inStride), out + size_t(j) * size_t(size));
    };
    constexpr int BlockColumns = 64;
    if (X.cols() <= BlockColumns) {
        columns(0, X.cols());
        return result;
    }
    QVector<int> starts;
    for (int start = 0; start < X.cols(); start += BlockColumns)
        starts << start;
    // 150 columns make blocks starting at 0, 64 and 128, the last one 22 wide. The call returns
    // when all blocks are done, so the captured references stay valid.
    QtConcurrent::blockingMap(starts, [&](int start) { columns(start, std::min(X.cols(), start + BlockColumns)); });
    return result;
}
} // namespace

velt_matrix SparseWeights::Times(const velt_matrix& X) const
{
    return ColumnProducts(Size(), X, [this](const double* x, double* y) {
        for (int r = 0; r + 1 < mOffsets.size(); ++r)
            for (int e = mOffsets[r]; e < mOffsets[r + 1]; ++e)
                y[r] += mValues[e] * x[mColumns[e]];
    });
}

// The inner loop scatters into y by column index, which is still fit for parallel use because y is
// a single result column that belongs to one block.
velt_matrix SparseWeights::TransposeTimes(const velt_matrix& X) const
{
    return ColumnProducts(Size(), X, [this](const double* x, double* y) {
        for (int r = 0; r + 1 < mOffsets.size(); ++r)
            for (int e = mOffsets[r]; e < mOffsets[r + 1]; ++e)
                y[mColumns[e]] += mValues[e] * x[r];
    });
}

// tr(WW) is the sum of w_rc w_cr, so only links that run both ways contribute. Each entry costs a
// scan of row c.
double SparseWeights::TraceOfSquare() const
{
    double trace = 0.0;
    ForEach([&](int r, int c, double w) { trace += w * Weight(c, r); });
    return trace;
}

double SparseWeights::FrobeniusSquare() const
{
    double sum = 0.0;
    for (double value : mValues)
        sum += value * value;
    return sum;
}

// tr(WM) needs only the elements of M that face a stored weight, so the product WM is never
// formed.
double SparseWeights::TraceTimes(const velt_matrix& M) const
{
    double trace = 0.0;
    ForEach([&](int r, int c, double w) { trace += w * M(c, r); });
    return trace;
}

double SparseWeights::ElementwiseSum(const velt_matrix& M) const
{
    double sum = 0.0;
    ForEach([&](int r, int c, double w) { sum += w * M(r, c); });
    return sum;
}

velt_matrix SparseWeights::Dense() const
{
    velt_matrix dense(Size(), Size());
    ForEach([&](int r, int c, double w) { dense(r, c) += w; });
    return dense;
}

// Returns d for each object, or an empty list when no such scaling exists. In a chain 0 - 1 - 2
// whose rows sum to 1, w01 = 1 and w10 = 0.5 give d1^2 = 1 * 1 / 0.5 = 2, then w12 = 0.5 and w21 =
// 1 give d2^2 = 2 * 0.5 / 1 = 1, so the scale is 1, 1.414, 1.
QVector<double> SymmetrisingScale(const SparseWeights& weights)
{
    // D W D^-1 is symmetric when d_r^2 w_rc = d_c^2 w_cr for every link: walk the links from each
    // unvisited object, fixing d^2 along the way, then check every link against it.
    const int n = weights.Size();
    QVector<QVector<QPair<int, double>>> links(n);
    weights.ForEach([&](int r, int c, double w) {
        if (w != 0.0)
            links[r] << qMakePair(c, w);
    });
    // 0 marks an object not yet visited. Visited ones hold a positive number, since the walk
    // starts at 1 and multiplies by ratios of weights of equal sign.
    QVector<double> square(n, 0.0);
    for (int start = 0; start < n; ++start) {
        if (square[start] != 0.0)
            continue;
        // The scale is free up to a factor in each connected part, so every part starts at 1.
        square[start] = 1.0;
        QVector<int> stack { start };
        while (!stack.isEmpty()) {
            const int r = stack.takeLast();
            for (const QPair<int, double>& link : links[r]) {
                const double back = weights.Weight(link.first, r);
                // A link without a return link, or with one of opposite sign, would need d^2 to be
                // zero, infinite or negative.
                if (back == 0.0 || (link.second > 0.0) != (back > 0.0))
                    return {};
                if (square[link.first] == 0.0) {
                    square[link.first] = square[r] * link.second / back;
                    stack << link.first;
                }
            }
        }
    }
    // The walk uses just the link that first reaches an object. Links that close a cycle may ask
    // for another ratio, so all of them are compared here, with a relative tolerance for rounding.
    bool symmetric = true;
    weights.ForEach([&](int r, int c, double w) {
        const double left = square[r] * w;
        const double right = square[c] * weights.Weight(c, r);
        symmetric = symmetric && std::fabs(left - right) <= 1e-12 * std::max(std::fabs(left), std::fabs(right));
    });
    if (!symmetric)
        return {};
    QVector<double> scale(n);
    for (int i = 0; i < n; ++i)
        scale[i] = std::sqrt(square[i]);
    return scale;
}

// The entry d_r w_rc / d_c of D W D^-1, written without d: weights 1 and 0.5 give sqrt(0.5) =
// 0.7071 from either side. It holds only where SymmetrisingScale found a scale, as that makes the
// two weights agree in sign; w supplies the sign that the root loses.
double SymmetricWeight(const SparseWeights& weights, int r, int c, double w)
{
    return (w < 0.0 ? -1.0 : 1.0) * std::sqrt(weights.Weight(r, c) * weights.Weight(c, r));
}

// Returns the new place of each object and sets bandwidth to the largest distance between linked
// places. For links 0 - 2 and 2 - 1 the visit order 0, 2, 1 is reversed to 1, 2, 0, which brings
// the bandwidth from 2 down to 1.
QVector<int> BandOrder(const SparseWeights& weights, int& bandwidth)
{
    const int n = weights.Size();
    QVector<QVector<int>> neighbours(n);
    // Links count in both directions even if W stores one, because the band has to cover both
    // sides of the diagonal.
    weights.ForEach([&](int r, int c, double) {
        if (r != c) {
            neighbours[r] << c;
            neighbours[c] << r;
        }
    });
    for (QVector<int>& list : neighbours) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    // Ties fall back to the object's index, so the same weights give the same order on every run.
    const auto fewerNeighbours = [&](int a, int b) {
        return neighbours[a].size() != neighbours[b].size() ? neighbours[a].size() < neighbours[b].size() : a < b;
    };
    // Cuthill-McKee from the object of fewest neighbours in each part of the graph, neighbours
    // visited in order of their own counts, then reversed.
    QVector<int> byCount(n);
    std::iota(byCount.begin(), byCount.end(), 0);
    std::sort(byCount.begin(), byCount.end(), fewerNeighbours);
    QVector<char> placed(n, 0);
    QVector<int> order;
    order.reserve(n);
    for (int start : byCount) {
        if (placed[start])
            continue;
        placed[start] = 1;
        // order serves as the queue of the breadth-first walk too: next is the object whose
        // neighbours are due, and a new part of the graph starts at the current end.
        int next = order.size();
        order << start;
        while (next < order.size()) {
            QVector<int> fresh;
            for (int c : neighbours[order[next]])
                if (!placed[c]) {
                    // Marked when queued, not when visited, so an object with two queued
                    // neighbours enters the order once.
                    placed[c] = 1;
                    fresh << c;
                }
            std::sort(fresh.begin(), fresh.end(), fewerNeighbours);
            order << fresh;
            ++next;
        }
    }
    std::reverse(order.begin(), order.end());
    QVector<int> position(n);
    // order lists the object at each place; callers need the opposite, the place of each object.
    for (int i = 0; i < n; ++i)
        position[order[i]] = i;
    bandwidth = 0;
    weights.ForEach(
        [&](int r, int c, double) { bandwidth = std::max(bandwidth, std::abs(position[r] - position[c])); });
    return position;
}

SymmetricBand SymmetricBandOf(const SparseWeights& weights)
{
    SymmetricBand band;
    band.size = weights.Size();
    band.scale = SymmetrisingScale(weights);
    // Without a scale, position and bandwidth are not computed, so a caller has to test scale
    // before using them.
    if (!band.scale.isEmpty())
        band.position = BandOrder(weights, band.bandwidth);
    return band;
}

bool WeightEigenvalues(const SparseWeights& weights, QVector<double>& realParts, QVector<double>& imaginaryParts)
{
    const int n = weights.Size();
    const SymmetricBand form = SymmetricBandOf(weights);
    // No symmetric form exists, so the eigenvalues may be complex and the general dense routine is
    // used.
    if (form.scale.isEmpty())
        return VELT_MatrixEigenvalues(weights.Dense(), realParts, imaginaryParts);
    std::vector<double> values(size_t(std::max(n, 1)));
    const QVector<int>& position = form.position;
    if (form.Narrow()) {
        // The eigenvalues of the reordered matrix are the same.
        const int rows = form.bandwidth + 1;
        std::vector<double> band(size_t(rows) * size_t(n), 0.0);
        weights.ForEach([&](int r, int c, double w) {
            const int i = std::max(position[r], position[c]), j = std::min(position[r], position[c]);
            // Lower band storage: column j starts at j * rows with its diagonal. With bandwidth 2,
            // entry (5, 4) lands at 4 * 3 + 1 = 13. Both directions of a link reach the same slot
            // with the same value, hence an assignment; adding would double it.
            band[size_t(j) * rows + size_t(i - j)] = SymmetricWeight(weights, r, c, w);
        });
        // The sweeps' work grows with n^2 times the band's width; below some 10^8 of that, a
        // second of work at most, threads would wait on each other more than they work. The
        // bisection's slices are independent: a few hundred objects are worth sharing out.
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        // 5000 objects with a bandwidth of 4 just reach the limit, 2.5e7 * 4 = 1e8.
        const bool large = double(n) * double(n) * double(form.bandwidth) >= 1e8;
        if (!SymmetricBandEigenvalues(n, form.bandwidth, band.data(), rows, values.data(), large ? threads : 1,
                                      n >= 256 ? threads : 1))
            return false;
    } else {
        std::vector<double> symmetric(size_t(n) * size_t(n), 0.0);
        weights.ForEach(
            [&](int r, int c, double w) { symmetric[size_t(c) * n + r] = SymmetricWeight(weights, r, c, w); });
        if (n > 0 && !LapackRoutines::SymmetricEigenvaluesLower(n, symmetric.data(), n, values.data()))
            return false;
    }
    realParts = QVector<double>(values.begin(), values.begin() + n);
    // A real symmetric matrix has real eigenvalues only, and W shares them through the scaling.
    imaginaryParts = QVector<double>(n, 0.0);
    return true;
}

// Computes (I - rW)^-1, through a band factorisation when the reordered links are narrow enough.
// False means a factorisation or a solve failed.
bool ShiftedInverse(const SparseWeights& weights, double r, velt_matrix& inverse)
{
    const int n = weights.Size();
    int bandwidth = 0;
    const QVector<int> position = BandOrder(weights, bandwidth);
    // The band must stay under a quarter of the size: with 1000 objects a bandwidth of 249 takes
    // the band route and 250 the dense one.
    if (n == 0 || 4 * bandwidth >= n) {
        velt_matrix shifted(n, n);
        for (int i = 0; i < n; ++i)
            shifted(i, i) = 1.0;
        weights.ForEach([&](int row, int column, double w) { shifted(row, column) -= r * w; });
        return VELT_InvertMatrix(shifted, inverse);
    }
    // LU factors of the reordered I - rW on its band, then each column of the inverse from them.
    const int lower = bandwidth, upper = bandwidth, rows = 2 * lower + upper + 1;
    std::vector<double> band(size_t(rows) * size_t(n), 0.0);
    // LAPACK's layout for a band LU: the top rows of each column, as many as lower, are kept free
    // for the fill that row exchanges cause, and the diagonal sits at row lower + upper. With both
    // at 2 there are 7 rows, and entry (3, 3) is at 21 + 4 = 25.
    const auto entry = [&](int i, int j) -> double& { return band[size_t(j) * rows + size_t(lower + upper + i - j)]; };
    for (int i = 0; i < n; ++i)
        entry(i, i) = 1.0;
    weights.ForEach([&](int row, int column, double w) { entry(position[row], position[column]) -= r * w; });
    std::vector<int> pivots(size_t(n), 0);
    if (!LapackRoutines::FactorBandLU(n, n, lower, upper, band.data(), rows, pivots.data()))
        return false;
    // Blocks of columns solved on the pool: a column's arithmetic is the same in any block, so the
    // inverse does not depend on the number of threads.
    std::vector<double> reordered(size_t(n) * size_t(n), 0.0);
    constexpr int BlockColumns = 64;
    QVector<int> starts;
    for (int start = 0; start < n; start += BlockColumns)
        starts << start;
    // One char per block, so that threads write separate bytes; a vector of bool would pack
    // several flags into shared storage.
    std::vector<char> solved(size_t(starts.size()), 0);
    QtConcurrent::blockingMap(starts, [&](int start) {
        const int count = std::min(BlockColumns, n - start);
        double* columns = reordered.data() + size_t(start) * size_t(n);
        // The right-hand sides are columns of the identity, which the solve overwrites with
        // columns of the inverse.
        for (int j = 0; j < count; ++j)
            columns[size_t(j) * n + size_t(start + j)] = 1.0;
        solved[size_t(start / BlockColumns)] =
            LapackRoutines::SolveBandLU(n, lower, upper, count, band.data(), rows, pivots.data(), columns, n);
    });
    if (std::find(solved.begin(), solved.end(), 0) != solved.end())
        return false;
    velt_matrix result(n, n);
    double* out = result.data();
    QtConcurrent::blockingMap(starts, [&](int start) {
        for (int c = start; c < std::min(n, start + BlockColumns); ++c) {
            // Undoes the reordering on both sides: element (row, c) of the inverse is element
            // (position[row], position[c]) of the reordered one.
            const double* from = reordered.data() + size_t(position[c]) * size_t(n);
            for (int row = 0; row < n; ++row)
                out[size_t(c) * n + size_t(row)] = from[position[row]];
        }
    });
    inverse = result;
    return true;
}

// Builds W at the interval's middle time. validIds must list the objects outside missingIds in
// ascending order, because row r of W belongs to validIds[r]. weights is assigned only when the
// result is Built.
WeightMatrixResult BuildSpatialWeightMatrix(int objectCount, int weightSetId, const QVector<int>& validIds,
                                            const QSet<int>& missingIds, const Interval& interval,
                                            SparseWeights& weights)
{
    const qint64 time = (interval.startTime + interval.endTime) / 2;
    struct Section
    {
        // Pushed here and popped by the destructor, so every return below, and a throw from
        // FailCheck, leaves the progress sections balanced.
        Section() { VELT_Progress::PushProgressBarSection(); }
        ~Section() { VELT_Progress::PopProgressBarSection(); }
    } section;
    VELT_Progress::SetProgressBarSubSection(0, 50);
    const WeightsAtT handle = VELT_GetSpatialWeightsHandle(weightSetId, time, true);
    if (!handle.set)
        return WeightMatrixResult::Failed;
    const VELT_MissingData missing(missingIds);
    bool anyNeighbour = false;
    QVector<neighborDatum> row;
    // Stops at the first object with a neighbour; only a set in which no object has one is
    // refused.
    for (int i = 0; i < objectCount && !anyNeighbour; ++i)
        anyNeighbour = VELT_GetSpatialWeights(handle, unsigned(i), row, missing) && !row.isEmpty();
    if (!anyNeighbour) {
        const QString text = QStringLiteral("No objects have neighbors in the specified spatial weight set");
        VELT_AddToLog(text);
        VELT_ShowWarningDialog(QStringLiteral("Invalid spatial weight set"), text);
        return WeightMatrixResult::Refused;
    }
    VELT_Progress::SetProgressBarSubSection(50, 100);
    // From object id to matrix index: with validIds 0, 2, 5 the object 5 is column 2.
    QHash<int, int> positions;
    for (int r = 0; r < validIds.size(); ++r)
        positions.insert(validIds[r], r);
    int n = 0;
    for (int i = 0; i < objectCount; ++i)
        if (!missingIds.contains(i))
            ++n;
    if (n > MaximumWeightMatrixRows) {
        VELT_ShowWarningDialog(QStringLiteral("Method warning"),
                               QStringLiteral("The spatial weights matrix is too large.  Try reducing the size of the "
                                              "geography."));
        VELT_AddToLog(QStringLiteral("The spatial weights matrix bounds is too large.  Try reducing the size of the "
                                     "geography."));
        return WeightMatrixResult::Refused;
    }
    QVector<QVector<QPair<int, double>>> rows(n);
    const VELT_MissingData none;
    int r = 0;
    for (int i = 0; i < objectCount; ++i) {
        if (missingIds.contains(i))
            continue;
        if (r >= validIds.size() || validIds[r] != i)
            FailCheck("validIds[matrix_row]==i");
        // A row with a left-out neighbour is asked for again, re-weighted around the missing objects.
        bool stored = VELT_GetSpatialWeights(weightSetId, unsigned(i), time, row, none);
        // An empty row also counts as incomplete and is asked for again. The interval fails only
        // when that second request does.
        bool complete = stored && !row.isEmpty();
        for (const neighborDatum& neighbour : row)
            complete = complete && !missingIds.contains(neighbour.id);
        if (!complete && !VELT_GetSpatialWeights(weightSetId, unsigned(i), time, row, missing))
            return WeightMatrixResult::Failed;
        for (const neighborDatum& neighbour : row) {
            const auto position = positions.constFind(neighbour.id);
            // Neighbours outside validIds have no column and are left out.
            if (position != positions.constEnd())
                rows[r] << qMakePair(position.value(), double(neighbour.weight));
        }
        // A bar that reaches its end forgets a cancel, so the cancel is read first.
        if (VELT_Progress::ProgressBarCanceled()
            || !VELT_Progress::UpdateProgress(int(i * 50.0 / objectCount), "Calculating spatial weights matrix...."))
            return WeightMatrixResult::Cancelled;
        ++r;
    }
    weights = SparseWeights(rows);
    return WeightMatrixResult::Built;
}
