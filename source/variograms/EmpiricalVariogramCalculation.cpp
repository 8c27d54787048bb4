#include "EmpiricalVariogramCalculation.h"

#include "KR_PointTree.h"
#include "ProgramRandom.h"
#include "VariogramWorkers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

constexpr double twoPi = 2.0 * M_PI;

// What every pair is weighed and binned by; bounds are squared for pairs measured by squared distance.
struct Binning
{
    Binning(const VariogramPairInput& input, bool squared) : estimator(input.estimator), bias(input.bias)
    {
        for (const auto& bin : input.bins) {
            // A negative lower bound keeps its sign, so that squaring does not lift it above zero.
            low.push_back(squared ? std::copysign(bin.first * bin.first, bin.first) : bin.first);
            high.push_back(squared ? std::copysign(bin.second * bin.second, bin.second) : bin.second);
        }
        for (const auto& angle : input.angles) {
            from.push_back(angle.first);
            width.push_back(angle.second - angle.first);
        }
        highsAscending = std::is_sorted(high.begin(), high.end());
        const double largest = LargestBound();
        highThenInfinity = high;
        highThenInfinity.push_back(std::numeric_limits<double>::infinity());
        if (highsAscending && largest > 0) {
            const int cells = 1024;
            cellScale = cells / largest;
            // Each cell starts its search at the previous cell's start, safely below every distance
            // that rounding may put into the cell.
            firstBinOfCell.push_back(0);
            for (int c = 1; c < cells; ++c) {
                const double below = (c - 1) / cellScale;
                firstBinOfCell.push_back(int(std::lower_bound(high.begin(), high.end(), below) - high.begin()));
            }
        }
        // A class at least pi wide holds every direction or its opposite.
        everyDirection = std::all_of(width.begin(), width.end(), [](double w) { return w >= M_PI; });
    }
    // The first bin that can hold the distance: with ascending upper bounds every earlier one ends
    // below it, so the scan may start there and still visit the bins in order. A table over equal
    // cells of [0, largest bound] gives the bin to start from, a few foreseeable steps before the
    // distance's own; a binary search would guess wrong at about every other step.
    int FirstBin(double s) const
    {
        if (firstBinOfCell.empty())
            return 0;
        const double cell = s * cellScale;
        const size_t last = firstBinOfCell.size() - 1;
        int k = firstBinOfCell[cell >= double(last) ? last : cell > 0 ? size_t(cell) : 0];
        // The bounds end in +infinity, where every walk stops.
        while (highThenInfinity[size_t(k)] < s)
            ++k;
        return k;
    }
    // Calls take(k) for every bin the scan gives the distance s.
    template <class Take>
    void ForEachBin(double s, const Take& take) const
    {
        const int bins = int(low.size());
        for (int k = FirstBin(s); k < bins && s >= low[size_t(k)]; ++k) {
            if (s > high[size_t(k)])
                continue;
            take(k);
        }
    }
    // The class holds the direction theta when it holds it or its opposite.
    bool Holds(size_t i, double theta, double opposite) const
    {
        double g = theta - from[i];
        if (g < 0)
            g += twoPi;
        double gOpposite = opposite - from[i];
        if (gOpposite < 0)
            gOpposite += twoPi;
        return !(g > width[i] && gOpposite > width[i]);
    }
    static double Opposite(double theta) { return theta < 0 ? theta + M_PI : theta - M_PI; }
    int Entries() const { return int(low.size() * from.size()); }
    double LargestBound() const { return high.empty() ? -1.0 : high.back(); }

    int estimator;
    double bias;
    std::vector<double> low, high, from, width;
    bool highsAscending = false;
    bool everyDirection = false;
    double cellScale = 0.0;
    std::vector<int> firstBinOfCell;
    std::vector<double> highThenInfinity;
};

// A pair's term and weight under the estimator; z and e are the values and second values of the
// ego (1) and the neighbour (2).
struct PairTerm
{
    [[gnu::always_inline]] PairTerm(int estimator, double bias, double z1, double e1, double z2, double e2)
    {
        const double dz = z2 - z1;
        switch (estimator) {
        case Traditional:
        case Standardized: t = dz * dz; break;
        case Residuals: {
            const double dr = (z2 - e2) - (z1 - e1);
            t = dr * dr;
            break;
        }
        case Weighted:
            w = e1 * e2;
            t = w * dz * dz;
            break;
        default: {
            const double population = e1 + e2;
            w = population == 0.0 ? 0.0 : e1 * e2 / population;
            t = population == 0.0 ? 0.0 : w * dz * dz - bias;
            break;
        }
        }
    }
    double w = 1.0;
    double t = 0.0;
};

// The sums of one block of egos, entry = class x bins + bin; one entry past them takes the pairs
// that count in none, so that a pair can be added without a test.
class PairSums
{
public:
    explicit PairSums(const Binning& binning)
        : mBinning(binning), mEntries(binning.Entries()), mStride(mEntries + 1), mSums(size_t(5 * mStride)),
          mCounts(size_t(mStride))
    {
    }

    int Unplaced() const { return mEntries; }

    // s is the squared distance when root is set, else the distance; z and e the values and second
    // values of the ego (1) and the neighbour (2).
    [[gnu::always_inline]] void Add(double s, bool root, double theta, double z1, double e1, double z2, double e2)
    {
        const PairTerm term(mBinning.estimator, mBinning.bias, z1, e1, z2, e2);
        const double opposite = Binning::Opposite(theta);
        const int bins = int(mBinning.low.size());
        const double plain = root ? std::sqrt(s) : s;
        for (size_t i = 0; i < mBinning.from.size(); ++i) {
            if (!mBinning.Holds(i, theta, opposite))
                continue;
            mBinning.ForEachBin(s, [&](int k) { AddTo(int(i) * bins + k, term.t, term.w, plain, z1, z2); });
        }
    }

    // Adds one pair to one entry, or to the one past them.
    [[gnu::always_inline]] void AddTo(int entry, double t, double w, double plain, double z1, double z2)
    {
        double* sums = mSums.data();
        sums[entry] += t;
        sums[mStride + entry] += w;
        sums[2 * mStride + entry] += plain;
        if (mBinning.estimator == Standardized) {
            sums[3 * mStride + entry] += z1 + z2;
            sums[4 * mStride + entry] += z1 * z1 + z2 * z2;
        }
        ++mCounts[size_t(entry)];
    }

    // Adds the sums of count pairs of one entry.
    void AddSums(int entry, double t, double w, double plain, double values, double squares, int count)
    {
        double* sums = mSums.data();
        sums[entry] += t;
        sums[mStride + entry] += w;
        sums[2 * mStride + entry] += plain;
        sums[3 * mStride + entry] += values;
        sums[4 * mStride + entry] += squares;
        mCounts[size_t(entry)] += count;
    }

    void Merge(const PairSums& other)
    {
        for (size_t i = 0; i < mSums.size(); ++i)
            mSums[i] += other.mSums[i];
        for (size_t i = 0; i < mCounts.size(); ++i)
            mCounts[i] += other.mCounts[i];
    }

    void Finish(const VariogramPairInput& input, QVector<int>& binCounts, QVector<QPair<double, double>>& values) const
    {
        const int bins = input.bins.size();
        binCounts = QVector<int>(mEntries);
        values = QVector<QPair<double, double>>(mEntries);
        for (int entry = 0; entry < mEntries; ++entry) {
            const auto& bin = input.bins.at(entry % bins);
            const double terms = mSums[size_t(entry)];
            const double weights2 = 2.0 * mSums[size_t(mStride + entry)];
            binCounts[entry] = mCounts[size_t(entry)];
            if (weights2 == 0.0) {
                values[entry] = { (bin.first + bin.second) / 2.0, 0.0 };
                continue;
            }
            double gamma = terms / weights2;
            if (gamma < 0)
                gamma = 0.0;
            if (mBinning.estimator == Standardized) {
                const double mean = mSums[size_t(3 * mStride + entry)] / weights2;
                const double variance = mSums[size_t(4 * mStride + entry)] / weights2 - mean * mean;
                gamma = variance == 0.0 ? 0.0 : gamma / variance;
            }
            values[entry] = { mSums[size_t(2 * mStride + entry)] / mCounts[size_t(entry)], gamma };
        }
    }

private:
    const Binning& mBinning;
    int mEntries;
    int mStride;
    // Terms, weights, distances, value sums and square sums, each mStride long.
    std::vector<double> mSums;
    std::vector<int> mCounts;
};

// The bins of a squared distance, read off the order of the bounds: between two consecutive bounds,
// and on each of them, every distance lies in the same bins and on the same side of the reach.
// Slot 2j + 1 is bound j itself, slot 2j the open stretch below it.
class DistanceSlots
{
public:
    explicit DistanceSlots(const Binning& binning)
    {
        for (const auto* bounds : { &binning.low, &binning.high })
            for (const double bound : *bounds) {
                if (std::isnan(bound))
                    return;
                mBounds.push_back(bound);
            }
        std::sort(mBounds.begin(), mBounds.end());
        mBounds.erase(std::unique(mBounds.begin(), mBounds.end()), mBounds.end());
        const double reach = binning.LargestBound();
        const size_t m = mBounds.size();
        for (size_t slot = 0; slot < 2 * m + 1; ++slot) {
            const size_t j = slot / 2;
            const double s = slot % 2 ? mBounds[j]
                             : j < m  ? std::nextafter(mBounds[j], -std::numeric_limits<double>::infinity())
                                      : std::nextafter(mBounds[m - 1], std::numeric_limits<double>::infinity());
            std::vector<int> bins;
            if (s <= reach)
                binning.ForEachBin(s, [&](int k) { bins.push_back(k); });
            mBins.push_back(bins);
        }
        // No bound lies past the end's NaN, where every walk stops.
        mBounds.push_back(std::numeric_limits<double>::quiet_NaN());
        // A table over equal cells of [0, top] gives the slot of each cell that holds no bound, nor
        // has one in the cells beside it, whose distances are all in that slot even after rounding;
        // for the others it gives the first bound to walk from.
        double top = 0.0;
        double gap = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < m; ++j)
            if (std::isfinite(mBounds[j]) && mBounds[j] > 0 && mBounds[j] <= reach) {
                if (top > 0)
                    gap = std::min(gap, mBounds[j] - top);
                top = mBounds[j];
            }
        if (top > 0) {
            const double cells = std::min(65536.0, std::max(256.0, 16.0 * top / gap));
            mCellScale = cells / top;
            const auto firstAtLeast = [&](double v) {
                return int(std::lower_bound(mBounds.begin(), mBounds.end() - 1, v) - mBounds.begin());
            };
            for (int c = 0; c < int(cells); ++c) {
                // Each cell starts below every distance that rounding may put into it.
                const int first = c == 0 ? firstAtLeast(0.0) : firstAtLeast((c - 1) / mCellScale);
                const bool clear = c + 1 < int(cells) && first == firstAtLeast((c + 2) / mCellScale);
                mSlotOfCell.push_back(clear ? 2 * first : -1 - first);
            }
        } else {
            mSlotOfCell.push_back(-1);
        }
        mUsable = true;
    }

    // False when a bound is not a number, whose comparisons the slots cannot stand for.
    bool Usable() const { return mUsable; }
    int Count() const { return int(mBins.size()); }
    const std::vector<int>& Bins(int slot) const { return mBins[size_t(slot)]; }

    // The tables by plain pointers, for a copy that a loop keeps in registers.
    struct Reader
    {
        // s is a squared distance, at least 0.
        [[gnu::always_inline]] int Slot(double s) const
        {
            const double cell = s * cellScale;
            const int known = slotOfCell[cell < double(last) ? (cell > 0 ? size_t(cell) : 0) : last];
            if (known >= 0)
                return known;
            int j = -1 - known;
            while (bounds[j] < s)
                ++j;
            return 2 * j + (bounds[j] == s);
        }
        const double* bounds;
        const int* slotOfCell;
        size_t last;
        double cellScale;
    };
    Reader Read() const { return { mBounds.data(), mSlotOfCell.data(), mSlotOfCell.size() - 1, mCellScale }; }

private:
    bool mUsable = false;
    std::vector<double> mBounds;
    std::vector<std::vector<int>> mBins;
    double mCellScale = 0.0;
    // A cell's slot, or -1 - the first bound to walk from.
    std::vector<int> mSlotOfCell;
};

// The angle classes of a pair's direction, read off the classes' bounds as lines through the origin:
// the test of a class with its lower bound in [-pi, pi) holds a direction exactly when the line lies
// within the class's sector or the opposite one. Cross products with the bounds' unit vectors place
// the line between two bounds; a line within a small angle of a bound, where the rounding of atan2
// and the test's sums decides, is left to that test itself.
class DirectionSlots
{
public:
    explicit DirectionSlots(const Binning& binning)
    {
        const size_t classes = binning.from.size();
        auto holding = [&](double theta) {
            std::vector<int> held;
            const double opposite = Binning::Opposite(theta);
            for (size_t i = 0; i < classes; ++i)
                if (binning.Holds(i, theta, opposite))
                    held.push_back(int(i));
            return held;
        };
        if (binning.everyDirection) {
            // Every pair is weighed with direction 0, as the test is then left out.
            mClasses.push_back(holding(0.0));
            mUsable = true;
            return;
        }
        std::vector<double> angles;
        for (size_t i = 0; i < classes; ++i) {
            if (!(binning.from[i] >= -M_PI && binning.from[i] < M_PI) || !std::isfinite(binning.width[i]))
                return;
            angles.push_back(binning.from[i]);
            angles.push_back(binning.from[i] + binning.width[i]);
        }
        // Each bound as a line's angle in [0, pi]; lines closer than far below the margin are one.
        std::vector<double> lines;
        for (const double angle : angles) {
            double x = std::cos(angle);
            double y = std::sin(angle);
            if (y < 0 || (y == 0 && x < 0)) {
                x = -x;
                y = -y;
            }
            lines.push_back(std::atan2(y, x));
        }
        std::sort(lines.begin(), lines.end());
        std::vector<double> kept;
        for (const double line : lines)
            if (kept.empty() || line - kept.back() > 1e-12)
                kept.push_back(line);
        if (kept.size() > 1 && kept.front() + M_PI - kept.back() <= 1e-12)
            kept.pop_back();
        for (const double line : kept) {
            mX.push_back(std::cos(line));
            mY.push_back(std::sin(line));
        }
        // Slot k lies between lines k - 1 and k, the first and last slots on either side of the
        // x-axis, both then between the last line and the first turned by pi.
        const size_t count = kept.size();
        for (size_t k = 0; k <= count; ++k) {
            const double below = k == 0 ? kept[count - 1] - M_PI : kept[k - 1];
            const double above = k == count ? kept[0] + M_PI : kept[k];
            const double middle = (below + above) / 2;
            mClasses.push_back(holding(std::atan2(std::sin(middle), std::cos(middle))));
        }
        mUsable = true;
    }

    // False when a class's bounds fall outside the range where its test follows the lines.
    bool Usable() const { return mUsable; }
    bool Constant() const { return mX.empty(); }
    int Count() const { return int(mClasses.size()); }
    const std::vector<int>& Classes(int slot) const { return mClasses[size_t(slot)]; }

    struct Reader
    {
        // The slot of the direction (dx, dy), or -1 when it lies too close to a bound to be read off.
        [[gnu::always_inline]] int Slot(double dx, double dy) const
        {
            // The line's direction with y >= 0.
            const bool turn = dy < 0 || (dy == 0 && dx < 0);
            const double x = turn ? -dx : dx;
            const double y = turn ? -dy : dy;
            const double length = std::abs(dx) + std::abs(dy);
            const double margin = 1e-9 * length;
            bool clear = length >= 1e-280 && length <= 1e280;
            int slot = 0;
            for (int k = 0; k < lines; ++k) {
                const double cross = xs[k] * y - ys[k] * x;
                slot += cross > 0;
                clear &= std::abs(cross) > margin;
            }
            return clear ? slot : -1;
        }
        const double* xs;
        const double* ys;
        int lines;
    };
    Reader Read() const { return { mX.data(), mY.data(), int(mX.size()) }; }

private:
    bool mUsable = false;
    std::vector<double> mX, mY;
    std::vector<std::vector<int>> mClasses;
};

// The one entry a pair of a distance slot and a direction slot counts in, the entry past them all
// when it counts in none; several entries are left to the pair's own scan.
class EntryTable
{
public:
    EntryTable(const Binning& binning, const DistanceSlots& distances, const DirectionSlots& directions)
        : mDirections(directions.Count())
    {
        const int bins = int(binning.low.size());
        for (int d = 0; d < distances.Count(); ++d)
            for (int a = 0; a < directions.Count(); ++a) {
                const size_t count = distances.Bins(d).size() * directions.Classes(a).size();
                mEntry.push_back(count == 1   ? directions.Classes(a)[0] * bins + distances.Bins(d)[0]
                                 : count == 0 ? binning.Entries()
                                              : -1);
            }
    }
    struct Reader
    {
        // -1 when the pair counts in several entries.
        [[gnu::always_inline]] int Entry(int distanceSlot, int directionSlot) const
        {
            return entries[distanceSlot * directions + directionSlot];
        }
        const int* entries;
        int directions;
    };
    Reader Read() const { return { mEntry.data(), mDirections }; }

private:
    int mDirections;
    std::vector<int> mEntry;
};

// Members sorted into square cells, row by row, so that the members near one lie in a few runs of
// the order, one run per row of cells. The cells are an eighth of the reach, so that the runs hold
// little beyond the half disc ahead of a member.
class CellGrid
{
public:
    // reach > 0; false when the cells would be too many for the members, or the sizes too large.
    bool Build(const QVector<QPointF>& places, double reach)
    {
        if (places.empty() || !(reach > 0))
            return false;
        double x0 = places.at(0).x(), x1 = x0, y0 = places.at(0).y(), y1 = y0;
        for (const QPointF& p : places) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        const double width = x1 - x0;
        const double height = y1 - y0;
        const double span = std::max(width, height);
        const double limit = 1e150;
        if (!(span <= limit) || !(std::abs(x0) + std::abs(y0) <= limit) || !(reach <= limit || std::isinf(reach)))
            return false;
        double cell = std::min(reach, span) / 8;
        if (!(cell > 0))
            cell = std::isinf(reach) ? 1.0 : reach;
        const double most = std::max(4096.0, 2.0 * double(places.size()));
        while ((std::floor(width / cell) + 1) * (std::floor(height / cell) + 1) > most)
            cell *= 2;
        if (cell > reach)
            return false;
        mX0 = x0;
        mY0 = y0;
        mCell = cell;
        mInverse = 1.0 / cell;
        mColumns = int(std::floor(width / cell)) + 1;
        mRows = int(std::floor(height / cell)) + 1;
        mReach = reach;
        // Far beyond the rounding of the cells' edges and of the members' cells.
        mSlack = 1e-9 * ((std::isinf(reach) ? 0.0 : reach) + std::abs(x0) + std::abs(y0) + width + height);
        const size_t count = size_t(places.size());
        std::vector<int> cells(count);
        mStart.assign(size_t(mColumns) * size_t(mRows) + 1, 0);
        for (size_t i = 0; i < count; ++i) {
            cells[i] = Row(places.at(int(i)).y()) * mColumns + Column(places.at(int(i)).x());
            ++mStart[size_t(cells[i]) + 1];
        }
        for (size_t c = 1; c < mStart.size(); ++c)
            mStart[c] += mStart[c - 1];
        mOrder.assign(count, 0);
        std::vector<int> filled(mStart.begin(), mStart.end() - 1);
        for (size_t i = 0; i < count; ++i)
            mOrder[size_t(filled[size_t(cells[i])]++)] = int(i);
        return true;
    }

    // The places' indices in the grid's order.
    const std::vector<int>& Order() const { return mOrder; }

    // Calls run(first, end) for runs of the grid's order that hold every member after member
    // `rank` (at p) within the reach, and no member before it.
    template <class Run>
    void ForEachRunAfter(int rank, const QPointF& p, const Run& run) const
    {
        const int row = Row(p.y());
        const double reach = mReach + mSlack;
        // The rest of the member's cell and the cells right of it in its row.
        run(rank + 1, mStart[size_t(row * mColumns + Column(p.x() + reach) + 1)]);
        const int lastRow = Row(p.y() + reach);
        for (int r = row + 1; r <= lastRow; ++r) {
            const double gap = std::max(0.0, mY0 + r * mCell - p.y() - mSlack);
            const double half = std::sqrt(std::max(0.0, reach * reach - gap * gap)) + mSlack;
            const size_t rowStart = size_t(r) * size_t(mColumns);
            run(mStart[rowStart + size_t(Column(p.x() - half))], mStart[rowStart + size_t(Column(p.x() + half)) + 1]);
        }
    }

private:
    static int CellOf(double t, int count) { return t < 1 ? 0 : t < count ? int(t) : count - 1; }
    int Column(double x) const { return CellOf((x - mX0) * mInverse, mColumns); }
    int Row(double y) const { return CellOf((y - mY0) * mInverse, mRows); }

    double mX0 = 0, mY0 = 0, mCell = 1, mInverse = 1, mReach = 0, mSlack = 0;
    int mColumns = 1, mRows = 1;
    std::vector<int> mStart;
    std::vector<int> mOrder;
};

bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Reads of the input shared by every procedure.
class PairSource
{
public:
    explicit PairSource(const VariogramPairInput& input)
        : mInput(input), mCount(input.values.size()), mSecond(!input.secondValues.isEmpty())
    {
    }
    int Count() const { return mCount; }
    bool Present(int i) const { return mInput.present.at(i); }
    QPointF Position(int i) const
    {
        return i < mInput.positions.size()
                   ? mInput.positions.at(i)
                   : QPointF(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
    }
    bool Placed(int i) const { return Finite(Position(i)); }
    bool Excluded(int ego, int neighbour) const
    {
        return !mInput.excluded.isEmpty()
               && mInput.excluded.contains(VariogramPairKey(quint64(ego), quint64(neighbour)));
    }
    double Value(int i) const { return mInput.values.at(i); }
    double Second(int i) const { return mSecond ? mInput.secondValues.at(i) : 0.0; }
    // Point pairs of a raster follow the grid by columns: later means a later column, or a later row
    // of the same column.
    qint64 Order(int i) const
    {
        if (mInput.columns <= 0)
            return i;
        return qint64(i % mInput.columns) * mInput.rows + i / mInput.columns;
    }
    bool Raster() const { return mInput.columns > 0; }

    // The direction is only worked out when a class can leave the pair out.
    void AddPoints(PairSums& sums, int ego, int neighbour, bool direction) const
    {
        const QPointF a = Position(ego);
        const QPointF b = Position(neighbour);
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        sums.Add(dx * dx + dy * dy, true, direction ? std::atan2(dy, dx) : 0.0, Value(ego), Second(ego),
                 Value(neighbour), Second(neighbour));
    }

private:
    const VariogramPairInput& mInput;
    int mCount;
    bool mSecond;
};

class SkipDraw
{
public:
    explicit SkipDraw(int skip) : mSkip(skip > 1 ? unsigned(skip) : 1u) {}
    bool Thinning() const { return mSkip > 1; }
    // True when the draw keeps the ego or pair.
    bool Keep() const { return mSkip <= 1 || ProgramRandom::Generator()() % mSkip == 0; }

private:
    unsigned mSkip;
};

// The blocks of egos worked in parallel; a block count that depends only on the ego count keeps the
// order of the additions, and the memory of the per-block sums, independent of the threads.
class BlockRun
{
public:
    BlockRun(int items, const Binning& binning) : mBinning(binning)
    {
        mBlockSize = std::max(32, (items + 255) / 256);
        mBlocks = items == 0 ? 0 : (items + mBlockSize - 1) / mBlockSize;
        mItems = items;
    }

    // Work(sums, first, end) sums items [first, end). False when the progress asked to stop.
    template <class Work>
    bool Run(int threads, VariogramProgress* progress, PairSums& total, const Work& work)
    {
        std::vector<std::unique_ptr<PairSums>> sums(static_cast<size_t>(mBlocks));
        std::atomic<int> next { 0 };
        std::atomic<int> done { 0 };
        std::atomic<bool> stop { false };
        VariogramWorkers::Run(threads, [&](bool onCaller) {
            for (int block = next++; block < mBlocks && !stop; block = next++) {
                auto blockSums = std::make_unique<PairSums>(mBinning);
                const int first = block * mBlockSize;
                work(*blockSums, first, std::min(mItems, first + mBlockSize));
                sums[size_t(block)] = std::move(blockSums);
                const int finished = ++done;
                if (onCaller && progress && !progress->Continue(int(qint64(finished) * 100 / mBlocks)))
                    stop = true;
            }
        });
        for (const auto& blockSums : sums)
            if (blockSums)
                total.Merge(*blockSums);
        return !stop;
    }

private:
    const Binning& mBinning;
    int mItems;
    int mBlockSize;
    int mBlocks;
};

// Egos in object order; each pairs with the objects after it (a raster's in column order).
bool PointPairsInOrder(const VariogramPairInput& input, const PairSource& source, const Binning& binning,
                       VariogramProgress* progress, PairSums& sums, VELT_MissingData& missing)
{
    const SkipDraw draw(input.skip);
    const double maxBound = binning.LargestBound();
    const int count = source.Count();
    for (int ego = 0; ego < count; ++ego) {
        if (!draw.Keep())
            continue;
        if (!source.Present(ego) || !source.Placed(ego)) {
            missing.setMissing(ego);
            continue;
        }
        auto pair = [&](int j, bool drawFirst) {
            if (drawFirst && !draw.Keep())
                return;
            if (source.Excluded(ego, j) || (!drawFirst && !draw.Keep()) || !source.Placed(j))
                return;
            const QPointF d = source.Position(j) - source.Position(ego);
            if (d.x() * d.x() + d.y() * d.y() > maxBound || !source.Present(j))
                return;
            source.AddPoints(sums, ego, j, !binning.everyDirection);
        };
        if (!source.Raster()) {
            for (int j = ego + 1; j < count; ++j)
                pair(j, false);
        } else {
            const int columns = input.columns;
            const int column = ego % columns;
            for (int c = column; c < columns; ++c)
                for (int r = c == column ? ego / columns + 1 : 0; r < input.rows; ++r)
                    pair(r * columns + c, true);
        }
        if (progress && !progress->Continue(int(qint64(ego) * 100 / count)))
            return false;
    }
    return true;
}

// The same pairs without thinning, found by a range query around each placed object (points, ids).
bool PointPairsByRange(const VariogramPairInput& input, const PairSource& source, const Binning& binning,
                       const QVector<QPointF>& points, const QVector<int>& ids, VariogramProgress* progress,
                       PairSums& sums)
{
    // The pairs read their members in a tree's pre-order, in which neighbours in space lie close in
    // memory; the tree that answers the queries is built over that order with the ranks as ids.
    QVector<QPointF> ranked;
    QVector<int> objects;
    {
        KR_PointTree byObject;
        byObject.SetPoints(points, ids);
        byObject.GetPoints(ranked, objects);
    }
    struct Member
    {
        double x, y, z, second;
        qint64 order;
        int object;
    };
    std::vector<Member> members;
    members.reserve(size_t(objects.size()));
    QVector<int> ranks;
    for (int r = 0; r < objects.size(); ++r) {
        const int i = objects.at(r);
        members.push_back(
            { ranked.at(r).x(), ranked.at(r).y(), source.Value(i), source.Second(i), source.Order(i), i });
        ranks.append(r);
    }
    KR_PointTree tree;
    tree.SetPoints(ranked, ranks);
    const double maxBound = binning.LargestBound();
    // The query reaches a little further than the bound, which the pair test itself applies.
    const double range = std::sqrt(std::max(maxBound, 0.0)) * (1.0 + 1e-9);
    const bool excluding = !input.excluded.isEmpty();
    const bool direction = !binning.everyDirection;
    BlockRun blocks(int(members.size()), binning);
    return blocks.Run(input.threads, progress, sums, [&](PairSums& blockSums, int first, int end) {
        // Each pair comes once, from the member met first in x, then y; it is weighed as the member
        // first in object order met it, so that its key, distance and direction are those of that
        // order. The tree answers in an order of its own, the same on every run and thread.
        QVector<int> near;
        for (int e = first; e < end; ++e) {
            const Member& ego = members[size_t(e)];
            tree.GetRangeNeighborsAfter(QPointF(ego.x, ego.y), range, e, near);
            for (int j : near) {
                // The first in object order is chosen by a mask: a branch would guess wrong every
                // other pair.
                const unsigned swap = 0u - unsigned(members[size_t(j)].order < ego.order);
                const unsigned lead = unsigned(e) ^ ((unsigned(e) ^ unsigned(j)) & swap);
                const Member& a = members[lead];
                const Member& b = members[unsigned(e) ^ unsigned(j) ^ lead];
                if (excluding && source.Excluded(a.object, b.object))
                    continue;
                const double dx = b.x - a.x;
                const double dy = b.y - a.y;
                const double s = dx * dx + dy * dy;
                if (s <= maxBound)
                    blockSums.Add(s, true, direction ? std::atan2(dy, dx) : 0.0, a.z, a.second, b.z, b.second);
            }
        }
    });
}

// The sums of pairs whose entry the tables give, in four lanes taken in turn, so that pairs of one
// entry one after the other do not wait on each other's additions.
class LaneSums
{
public:
    static constexpr int lanes = 4;
    struct Entry
    {
        double t = 0, w = 0, plain = 0, values = 0, squares = 0;
        int count = 0;
    };
    // stride: the entries and the one past them.
    explicit LaneSums(int stride) : mStride(stride), mSums(size_t(lanes * stride)) {}
    int Stride() const { return mStride; }
    Entry* Data() { return mSums.data(); }
    // Adds the lanes in their order into sums, the entry past the bins left out.
    void AddTo(PairSums& sums) const
    {
        for (int lane = 0; lane < lanes; ++lane)
            for (int entry = 0; entry < sums.Unplaced(); ++entry) {
                const Entry& e = mSums[size_t(lane * mStride + entry)];
                if (e.count > 0)
                    sums.AddSums(entry, e.t, e.w, e.plain, e.values, e.squares, e.count);
            }
    }

private:
    int mStride;
    std::vector<Entry> mSums;
};

// The members of a pass in one order, each quantity in an array of its own.
struct MemberArrays
{
    const double* x;
    const double* y;
    const double* z;
    const double* second;
};

// Adds the pairs of the ego (x, y, z, second) with members [from, to) whose entries the tables
// give; the others go to scan(j). The entries and terms of a stretch of pairs are worked out before
// any is added, so that no read of the tables waits on an addition whose place is not yet known.
template <int estimator, bool constantDirection, class Scan>
void AddPairsBySlots(const MemberArrays& members, int from, int to, double x, double y, double z, double second,
                     const DistanceSlots::Reader distances, const DirectionSlots::Reader directions,
                     const EntryTable::Reader entries, double bias, int unplaced, LaneSums& sums, const Scan& scan)
{
    const MemberArrays m = members;
    LaneSums::Entry* lanes = sums.Data();
    const int stride = sums.Stride();
    constexpr int stretch = 128;
    int entryOf[stretch];
    double terms[stretch], weights[stretch], plains[stretch], values[stretch], squares[stretch];
    for (int start = from; start < to; start += stretch) {
        const int count = std::min(stretch, to - start);
        for (int i = 0; i < count; ++i) {
            const int j = start + i;
            const double dx = m.x[j] - x;
            const double dy = m.y[j] - y;
            const double s = dx * dx + dy * dy;
            const int directionSlot = constantDirection ? 0 : directions.Slot(dx, dy);
            int entry = directionSlot < 0 ? -1 : entries.Entry(distances.Slot(s), directionSlot);
            if (entry < 0) {
                scan(j);
                entry = unplaced;
            }
            // Every estimator's term and weight are the same from either end of the pair.
            const double zj = m.z[j];
            const PairTerm term(estimator, bias, z, second, zj, m.second[j]);
            entryOf[i] = entry;
            terms[i] = term.t;
            weights[i] = term.w;
            plains[i] = std::sqrt(s);
            if (estimator == Standardized) {
                values[i] = z + zj;
                squares[i] = z * z + zj * zj;
            }
        }
        for (int i = 0; i < count; ++i) {
            LaneSums::Entry& sum = lanes[(i % LaneSums::lanes) * stride + entryOf[i]];
            sum.t += terms[i];
            sum.w += weights[i];
            sum.plain += plains[i];
            if (estimator == Standardized) {
                sum.values += values[i];
                sum.squares += squares[i];
            }
            ++sum.count;
        }
    }
}

// The same pairs as PointPairsByRange, found through a grid of cells over the placed objects
// (points, ids). Each pair comes once, from the member first in the grid's order, and is weighed as
// the member first in object order met it; its entry is read off the tables of slots, and only a
// pair on a bound, in several entries, or excluded by key takes the scan of PairSums::Add. False in
// `gridded` when the reach is too short for a grid over the objects' extent.
bool PointPairsByCells(const VariogramPairInput& input, const PairSource& source, const Binning& binning,
                       const QVector<QPointF>& points, const QVector<int>& ids, VariogramProgress* progress,
                       PairSums& sums, bool& gridded)
{
    const double maxBound = binning.LargestBound();
    const double range = std::sqrt(std::max(maxBound, 0.0)) * (1.0 + 1e-9);
    CellGrid grid;
    gridded = grid.Build(points, range);
    if (!gridded)
        return true;
    // The members in the grid's order, each quantity in an array of its own.
    const size_t n = grid.Order().size();
    std::vector<double> xs(n), ys(n), zs(n), seconds(n);
    std::vector<qint64> orders(n);
    std::vector<int> objects(n);
    for (size_t r = 0; r < n; ++r) {
        const int i = ids.at(grid.Order()[r]);
        xs[r] = points.at(grid.Order()[r]).x();
        ys[r] = points.at(grid.Order()[r]).y();
        zs[r] = source.Value(i);
        seconds[r] = source.Second(i);
        orders[r] = source.Order(i);
        objects[r] = i;
    }
    const DistanceSlots distances(binning);
    const DirectionSlots directions(binning);
    const bool bySlots = distances.Usable() && directions.Usable() && input.excluded.isEmpty();
    std::optional<EntryTable> entries;
    if (bySlots)
        entries.emplace(binning, distances, directions);
    const bool direction = !binning.everyDirection;
    // The pair as PointPairsByRange weighs it.
    auto scan = [&](PairSums& blockSums, int e, int j) {
        const int a = orders[size_t(j)] < orders[size_t(e)] ? j : e;
        const int b = a == j ? e : j;
        if (!input.excluded.isEmpty() && source.Excluded(objects[size_t(a)], objects[size_t(b)]))
            return;
        const double dx = xs[size_t(b)] - xs[size_t(a)];
        const double dy = ys[size_t(b)] - ys[size_t(a)];
        const double s = dx * dx + dy * dy;
        if (s <= maxBound)
            blockSums.Add(s, true, direction ? std::atan2(dy, dx) : 0.0, zs[size_t(a)], seconds[size_t(a)],
                          zs[size_t(b)], seconds[size_t(b)]);
    };
    const MemberArrays arrays { xs.data(), ys.data(), zs.data(), seconds.data() };
    BlockRun blocks(int(n), binning);
    return blocks.Run(input.threads, progress, sums, [&](PairSums& blockSums, int first, int end) {
        LaneSums lanes(binning.Entries() + 1);
        for (int e = first; e < end; ++e) {
            const double x = xs[size_t(e)];
            const double y = ys[size_t(e)];
            grid.ForEachRunAfter(e, QPointF(x, y), [&](int from, int to) {
                if (!bySlots) {
                    for (int j = from; j < to; ++j)
                        scan(blockSums, e, j);
                    return;
                }
                const auto slow = [&](int j) { scan(blockSums, e, j); };
                const auto add = [&](auto estimator, auto constant) {
                    AddPairsBySlots<decltype(estimator)::value, decltype(constant)::value>(
                        arrays, from, to, x, y, zs[size_t(e)], seconds[size_t(e)], distances.Read(), directions.Read(),
                        entries->Read(), binning.bias, binning.Entries(), lanes, slow);
                };
                const auto byEstimator = [&](auto constant) {
                    switch (binning.estimator) {
                    case Traditional: add(std::integral_constant<int, Traditional>(), constant); break;
                    case Standardized: add(std::integral_constant<int, Standardized>(), constant); break;
                    case Residuals: add(std::integral_constant<int, Residuals>(), constant); break;
                    case Weighted: add(std::integral_constant<int, Weighted>(), constant); break;
                    default: add(std::integral_constant<int, Poisson>(), constant); break;
                    }
                };
                if (directions.Constant())
                    byEstimator(std::true_type());
                else
                    byEstimator(std::false_type());
            });
        }
        lanes.AddTo(blockSums);
    });
}

// The objects with a value and a place (positions, ids); the others are marked missing.
void PlacedObjects(const PairSource& source, QVector<QPointF>& points, QVector<int>& ids, VELT_MissingData& missing)
{
    for (int i = 0; i < source.Count(); ++i) {
        if (source.Present(i) && source.Placed(i)) {
            points.append(source.Position(i));
            ids.append(i);
        } else {
            missing.setMissing(i);
        }
    }
}

// The pixels of column offsets 0 .. within the search extents of one ego pixel (column a, row b),
// column offset 0 only downwards, so that each unordered pair comes once.
template <class Pair>
void OffsetWindow(const VariogramPairInput& input, int a, int b, const Pair& pair)
{
    const int columns = input.columns;
    const int rows = input.rows;
    for (int k = 0; k < input.searchExtents.size() && a + k < columns && input.searchExtents.at(k) >= 0; ++k) {
        const qint64 e = input.searchExtents.at(k);
        const qint64 start = std::max<qint64>(k == 0 ? 1 : -e, -b);
        const qint64 end = std::min<qint64>(e, rows - b - 1);
        for (qint64 r = start; r <= end; ++r) {
            const int table = int(std::abs(r) * columns + k);
            const double angle = input.offsetAngles.at(table);
            pair(int((b + r) * columns + a + k), double(input.offsetDistances.at(table)), r > 0 ? -angle : angle);
        }
    }
}

bool OffsetPairs(const VariogramPairInput& input, const PairSource& source, const Binning& binning,
                 VariogramProgress* progress, PairSums& sums, VELT_MissingData& missing)
{
    const int columns = input.columns;
    const int rows = input.rows;
    const SkipDraw draw(input.skip);
    auto add = [&](PairSums& target, int ego, int neighbour, double distance, double angle) {
        target.Add(distance, false, angle, source.Value(ego), source.Second(ego), source.Value(neighbour),
                   source.Second(neighbour));
    };
    if (draw.Thinning()) {
        for (int a = 0; a < columns; ++a)
            for (int b = 0; b < rows; ++b) {
                const int ego = b * columns + a;
                if (!draw.Keep())
                    continue;
                if (!source.Present(ego)) {
                    missing.setMissing(ego);
                    continue;
                }
                OffsetWindow(input, a, b, [&](int neighbour, double distance, double angle) {
                    if (draw.Keep() && !source.Excluded(ego, neighbour) && source.Present(neighbour))
                        add(sums, ego, neighbour, distance, angle);
                });
                if (progress && !progress->Continue(int((double(b) / rows + a) * 100.0 / columns)))
                    return false;
            }
        return true;
    }
    for (int i = 0; i < source.Count(); ++i)
        if (!source.Present(i))
            missing.setMissing(i);
    BlockRun blocks(columns, binning);
    return blocks.Run(input.threads, progress, sums, [&](PairSums& blockSums, int first, int end) {
        for (int a = first; a < end; ++a)
            for (int b = 0; b < rows; ++b) {
                const int ego = b * columns + a;
                if (!source.Present(ego))
                    continue;
                OffsetWindow(input, a, b, [&](int neighbour, double distance, double angle) {
                    if (!source.Excluded(ego, neighbour) && source.Present(neighbour))
                        add(blockSums, ego, neighbour, distance, angle);
                });
            }
    });
}

// Why the input cannot be computed; empty when it can.
QString Problem(const VariogramPairInput& input)
{
    if (input.estimator < Traditional || input.estimator > Poisson)
        return QStringLiteral("Invalid variogram estimator");
    const int count = input.values.size();
    if (input.present.size() != count)
        return QStringLiteral("The values and their presence marks differ in number.");
    if (EstimatorNeedsSecondDataset(input.estimator) && input.secondValues.size() != count)
        return QStringLiteral("The estimator needs a second value for every object.");
    if (input.columns > 0 && qint64(input.columns) * input.rows != count)
        return QStringLiteral("The values do not fill the raster grid.");
    if (input.pixelOffsets && input.columns <= 0)
        return QStringLiteral("Pixel offsets need a raster grid.");
    if (input.columns > 0 && input.pixelOffsets
        && (input.offsetDistances.size() < count || input.offsetAngles.size() < count))
        return QStringLiteral("The pixel-offset tables do not cover the raster grid.");
    return QString();
}

} // namespace

bool EmpiricalVariogramCalculation::Run(const VariogramPairInput& input, VariogramProgress* progress,
                                        QVector<int>& binCounts, QVector<QPair<double, double>>& values,
                                        VELT_MissingData& missing, QString* problem)
{
    const Binning pointBinning(input, true);
    const Binning offsetBinning(input, false);
    const bool byOffsets = input.columns > 0 && input.pixelOffsets;
    const Binning& binning = byOffsets ? offsetBinning : pointBinning;
    PairSums sums(binning);
    const QString trouble = Problem(input);
    if (problem)
        *problem = trouble;
    if (!trouble.isEmpty() || binning.Entries() == 0) {
        sums.Finish(input, binCounts, values);
        return true;
    }
    const PairSource source(input);
    bool completed;
    if (byOffsets)
        completed = OffsetPairs(input, source, binning, progress, sums, missing);
    else if (input.skip > 1)
        completed = PointPairsInOrder(input, source, binning, progress, sums, missing);
    else {
        QVector<QPointF> points;
        QVector<int> ids;
        PlacedObjects(source, points, ids, missing);
        bool gridded = false;
        completed = PointPairsByCells(input, source, binning, points, ids, progress, sums, gridded);
        if (!gridded)
            completed = PointPairsByRange(input, source, binning, points, ids, progress, sums);
    }
    sums.Finish(input, binCounts, values);
    return completed;
}

double EmpiricalVariogramCalculation::DataVariance(int estimator, const QVector<double>& values,
                                                   const QVector<double>& secondValues, const QVector<bool>& present)
{
    if (estimator == Standardized)
        return 1.0;
    const bool second = EstimatorNeedsSecondDataset(estimator);
    double sum = 0.0;
    double weight = 0.0;
    double squares = 0.0;
    for (int i = 0; i < values.size() && i < present.size(); ++i) {
        if (!present.at(i) || (second && i >= secondValues.size()))
            continue;
        const double x = values.at(i);
        if (estimator == Residuals) {
            const double r = x - secondValues.at(i);
            sum += r;
            weight += 1.0;
            squares += r * r;
        } else if (estimator == Weighted || estimator == Poisson) {
            const double y = secondValues.at(i);
            sum += y * x;
            weight += y;
            squares += y * x * x;
        } else {
            sum += x;
            weight += 1.0;
            squares += x * x;
        }
    }
    if (weight == 0.0)
        return 0.0;
    return squares / weight - (sum / weight) * (sum / weight);
}
