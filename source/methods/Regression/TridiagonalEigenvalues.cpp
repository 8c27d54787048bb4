#include "TridiagonalEigenvalues.h"

#include "LapackRoutines.h"

#include <QVector>
#include <QtConcurrent>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Four points a vector; four vectors a pass, so that enough divisions are under way at once to
// cover the divider's latency.
using Lanes = double __attribute__((vector_size(32)));
using LaneCounts = decltype(Lanes {} < Lanes {});
constexpr int PointsPerPass = 16;

struct Tridiagonal
{
    int n = 0;
    const double* d = nullptr;
    // The squares of the off-diagonal.
    const double* e2 = nullptr;
    // The least pivot a division may take, as LAPACK's bisection has it, so that no quotient overflows.
    double pivmin = 0.0;
};

// The number of negative pivots of T - xI = L D L' for each of 16 points x: the number of
// eigenvalues below x. A pivot too near zero becomes -pivmin. Every operation is a subtraction, a
// division or a comparison, so that any vector width gives the same bits.
inline __attribute__((always_inline)) void CountPass(const Tridiagonal& t, const double* points, int* counts)
{
    Lanes x0, x1, x2, x3;
    std::memcpy(&x0, points, sizeof x0);
    std::memcpy(&x1, points + 4, sizeof x1);
    std::memcpy(&x2, points + 8, sizeof x2);
    std::memcpy(&x3, points + 12, sizeof x3);
    const Lanes small = Lanes {} + t.pivmin, negative = Lanes {} - t.pivmin, zero = Lanes {};
    LaneCounts c0 {}, c1 {}, c2 {}, c3 {};
#define QV_STURM_STEP(q, c, pivot)                       \
    q = pivot;                                           \
    q = ((q <= small) & (q >= negative)) ? negative : q; \
    c -= q < zero;
    Lanes q0, q1, q2, q3;
    QV_STURM_STEP(q0, c0, t.d[0] - x0)
    QV_STURM_STEP(q1, c1, t.d[0] - x1)
    QV_STURM_STEP(q2, c2, t.d[0] - x2)
    QV_STURM_STEP(q3, c3, t.d[0] - x3)
    for (int i = 1; i < t.n; ++i) {
        const double d = t.d[i], e2 = t.e2[i - 1];
        QV_STURM_STEP(q0, c0, (d - x0) - e2 / q0)
        QV_STURM_STEP(q1, c1, (d - x1) - e2 / q1)
        QV_STURM_STEP(q2, c2, (d - x2) - e2 / q2)
        QV_STURM_STEP(q3, c3, (d - x3) - e2 / q3)
    }
#undef QV_STURM_STEP
    for (int j = 0; j < 4; ++j) {
        counts[j] = int(c0[j]);
        counts[4 + j] = int(c1[j]);
        counts[8 + j] = int(c2[j]);
        counts[12 + j] = int(c3[j]);
    }
}

__attribute__((target("avx2"))) void CountPassWide(const Tridiagonal& t, const double* points, int* counts)
{
    CountPass(t, points, counts);
}

void CountPassNarrow(const Tridiagonal& t, const double* points, int* counts) { CountPass(t, points, counts); }

using PassFunction = void (*)(const Tridiagonal&, const double*, int*);

PassFunction ChoosePass()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? CountPassWide : CountPassNarrow;
}

// An interval with count(lower) = below and count(upper) = above: it holds the eigenvalues of
// positions below .. above - 1.
struct Slice
{
    double lower = 0.0, upper = 0.0;
    int below = 0, above = 0;
};

class SturmBisection
{
public:
    SturmBisection(int n, const double* diagonal, const double* offDiagonal) : mSquares(size_t(std::max(n - 1, 0)))
    {
        mMatrix.n = n;
        mMatrix.d = diagonal;
        double largest = 0.0;
        for (int i = 0; i + 1 < n; ++i) {
            mSquares[size_t(i)] = offDiagonal[i] * offDiagonal[i];
            largest = std::max(largest, mSquares[size_t(i)]);
        }
        mMatrix.e2 = mSquares.data();
        mMatrix.pivmin = DBL_MIN * std::max(1.0, largest);
        // Gershgorin's bounds, widened as LAPACK's bisection widens them.
        double lower = diagonal[0], upper = diagonal[0];
        for (int i = 0; i < n; ++i) {
            const double radius =
                (i > 0 ? std::fabs(offDiagonal[i - 1]) : 0.0) + (i + 1 < n ? std::fabs(offDiagonal[i]) : 0.0);
            lower = std::min(lower, diagonal[i] - radius);
            upper = std::max(upper, diagonal[i] + radius);
        }
        const double norm = std::max(std::fabs(lower), std::fabs(upper));
        constexpr double Fudge = 2.1;
        mRoot.lower = lower - Fudge * norm * DBL_EPSILON * n - Fudge * 2.0 * mMatrix.pivmin;
        mRoot.upper = upper + Fudge * norm * DBL_EPSILON * n + Fudge * mMatrix.pivmin;
        mAbsoluteTolerance =
            std::max(DBL_EPSILON * std::max(std::fabs(mRoot.lower), std::fabs(mRoot.upper)), mMatrix.pivmin);
    }

    // False when the starting interval does not hold every eigenvalue by its counts.
    bool Run(double* eigenvalues, int threads) const
    {
        if (!std::isfinite(mRoot.lower) || !std::isfinite(mRoot.upper))
            return false;
        double points[PointsPerPass] = {};
        int counts[PointsPerPass] = {};
        std::fill(points, points + PointsPerPass, mRoot.lower);
        points[1] = mRoot.upper;
        mPass(mMatrix, points, counts);
        if (counts[0] != 0 || counts[1] != mMatrix.n)
            return false;
        Slice root = mRoot;
        root.below = 0;
        root.above = mMatrix.n;
        std::vector<Slice> slices { root };
        if (threads <= 1) {
            Settle(slices, eigenvalues);
            return true;
        }
        // Halve every slice together until there are enough to share out; then each share settles
        // its slices on its own.
        while (!slices.empty() && slices.size() < size_t(16 * threads))
            slices = Halved(slices, eigenvalues);
        QVector<std::vector<Slice>> shares;
        const int wanted = std::min(int(slices.size()), 4 * threads);
        int left = 0;
        for (const Slice& slice : slices)
            left += slice.above - slice.below;
        size_t next = 0;
        for (int share = 0; share < wanted && next < slices.size(); ++share) {
            const int goal = (left + (wanted - share) - 1) / (wanted - share);
            std::vector<Slice> taken;
            int held = 0;
            while (next < slices.size() && (held < goal || share + 1 == wanted)) {
                held += slices[next].above - slices[next].below;
                taken.push_back(slices[next++]);
            }
            left -= held;
            shares << taken;
        }
        QtConcurrent::blockingMap(shares, [&](const std::vector<Slice>& share) { Settle(share, eigenvalues); });
        return true;
    }

private:
    // As narrow as the counts can tell apart, or too narrow for its midpoint to fall inside.
    bool Narrow(const Slice& slice, double middle) const
    {
        const double width = slice.upper - slice.lower;
        const double tolerance =
            std::max(mAbsoluteTolerance, 2.0 * DBL_EPSILON * std::max(std::fabs(slice.lower), std::fabs(slice.upper)));
        return width < tolerance || middle <= slice.lower || middle >= slice.upper;
    }

    static void Assign(const Slice& slice, double value, double* eigenvalues)
    {
        for (int i = slice.below; i < slice.above; ++i)
            eigenvalues[i] = value;
    }

    // Counts at the midpoints of up to 16 slices, and their halves that hold eigenvalues, the
    // lower first.
    template <typename Keep>
    void Split(const Slice* slices, int count, Keep keep) const
    {
        double points[PointsPerPass];
        int counts[PointsPerPass];
        for (int j = 0; j < PointsPerPass; ++j)
            points[j] = j < count ? 0.5 * (slices[j].lower + slices[j].upper) : points[0];
        mPass(mMatrix, points, counts);
        for (int j = 0; j < count; ++j) {
            const Slice& s = slices[j];
            // Counts rise with x; should rounding ever say otherwise, the slice's own counts hold.
            const int c = std::clamp(counts[j], s.below, s.above);
            if (c > s.below)
                keep(Slice { s.lower, points[j], s.below, c });
            if (c < s.above)
                keep(Slice { points[j], s.upper, c, s.above });
        }
    }

    std::vector<Slice> Halved(const std::vector<Slice>& slices, double* eigenvalues) const
    {
        std::vector<Slice> open, halves;
        for (const Slice& slice : slices) {
            const double middle = 0.5 * (slice.lower + slice.upper);
            if (Narrow(slice, middle))
                Assign(slice, middle, eigenvalues);
            else
                open.push_back(slice);
        }
        for (size_t first = 0; first < open.size(); first += PointsPerPass)
            Split(open.data() + first, int(std::min(open.size() - first, size_t(PointsPerPass))),
                  [&](const Slice& half) { halves.push_back(half); });
        return halves;
    }

    void Settle(std::vector<Slice> pending, double* eigenvalues) const
    {
        Slice taken[PointsPerPass];
        while (!pending.empty()) {
            int count = 0;
            while (count < PointsPerPass && !pending.empty()) {
                const Slice slice = pending.back();
                pending.pop_back();
                const double middle = 0.5 * (slice.lower + slice.upper);
                if (Narrow(slice, middle))
                    Assign(slice, middle, eigenvalues);
                else
                    taken[count++] = slice;
            }
            if (count > 0)
                Split(taken, count, [&](const Slice& half) { pending.push_back(half); });
        }
    }

    Tridiagonal mMatrix;
    std::vector<double> mSquares;
    Slice mRoot;
    double mAbsoluteTolerance = 0.0;
    const PassFunction mPass = ChoosePass();
};

} // namespace

bool TridiagonalEigenvalues(int n, const double* diagonal, const double* offDiagonal, double* eigenvalues, int threads)
{
    if (n <= 0)
        return true;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(diagonal[i]) || (i + 1 < n && !std::isfinite(offDiagonal[i])))
            return false;
    if (SturmBisection(n, diagonal, offDiagonal).Run(eigenvalues, threads))
        return true;
    // Counts that do not bracket the spectrum (entries near the overflow threshold): the
    // square-root-free QR iteration instead.
    std::vector<double> d(diagonal, diagonal + n), e(offDiagonal, offDiagonal + std::max(n - 1, 0));
    if (!LapackRoutines::SymmetricTridiagonalEigenvalues(n, d.data(), e.data()))
        return false;
    std::copy(d.begin(), d.end(), eigenvalues);
    return true;
}
