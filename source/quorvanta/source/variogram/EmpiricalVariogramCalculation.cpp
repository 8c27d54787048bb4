#include "variogram/EmpiricalVariogramCalculation.h"

#include "KR_PointTree.h"
#include "base/ProgramRandom.h"
#include "variogram/VariogramWorkers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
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

// The sums of one block of egos, entry = class x bins + bin.
class PairSums
{
public:
    explicit PairSums(const Binning& binning)
        : mBinning(binning), mEntries(binning.Entries()), mSums(size_t(5 * mEntries)), mCounts(size_t(mEntries))
    {
    }

    // s is the squared distance when root is set, else the distance; z and e the values and second
    // values of the ego (1) and the neighbour (2).
    [[gnu::always_inline]] void Add(double s, bool root, double theta, double z1, double e1, double z2, double e2)
    {
        double w = 1.0;
        double t = 0.0;
        const double dz = z2 - z1;
        switch (mBinning.estimator) {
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
            t = population == 0.0 ? 0.0 : w * dz * dz - mBinning.bias;
            break;
        }
        }
        const double opposite = theta < 0 ? theta + M_PI : theta - M_PI;
        const int bins = int(mBinning.low.size());
        const double plain = root ? std::sqrt(s) : s;
        const int firstBin = mBinning.FirstBin(s);
        for (size_t i = 0; i < mBinning.from.size(); ++i) {
            double g = theta - mBinning.from[i];
            if (g < 0)
                g += twoPi;
            double gOpposite = opposite - mBinning.from[i];
            if (gOpposite < 0)
                gOpposite += twoPi;
            if (g > mBinning.width[i] && gOpposite > mBinning.width[i])
                continue;
            for (int k = firstBin; k < bins && s >= mBinning.low[k]; ++k) {
                if (s > mBinning.high[k])
                    continue;
                const int entry = int(i) * bins + k;
                double* sums = mSums.data();
                sums[entry] += t;
                sums[mEntries + entry] += w;
                sums[2 * mEntries + entry] += plain;
                if (mBinning.estimator == Standardized) {
                    sums[3 * mEntries + entry] += z1 + z2;
                    sums[4 * mEntries + entry] += z1 * z1 + z2 * z2;
                }
                ++mCounts[size_t(entry)];
            }
        }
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
            const double weights2 = 2.0 * mSums[size_t(mEntries + entry)];
            binCounts[entry] = mCounts[size_t(entry)];
            if (weights2 == 0.0) {
                values[entry] = { (bin.first + bin.second) / 2.0, 0.0 };
                continue;
            }
            double gamma = terms / weights2;
            if (gamma < 0)
                gamma = 0.0;
            if (mBinning.estimator == Standardized) {
                const double mean = mSums[size_t(3 * mEntries + entry)] / weights2;
                const double variance = mSums[size_t(4 * mEntries + entry)] / weights2 - mean * mean;
                gamma = variance == 0.0 ? 0.0 : gamma / variance;
            }
            values[entry] = { mSums[size_t(2 * mEntries + entry)] / mCounts[size_t(entry)], gamma };
        }
    }

private:
    const Binning& mBinning;
    int mEntries;
    // Terms, weights, distances, value sums and square sums, each mEntries long.
    std::vector<double> mSums;
    std::vector<int> mCounts;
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
        return i < mInput.positions.size() ? mInput.positions.at(i)
                                           : QPointF(std::numeric_limits<double>::infinity(),
                                                     std::numeric_limits<double>::infinity());
    }
    bool Placed(int i) const { return Finite(Position(i)); }
    bool Excluded(int ego, int neighbour) const
    {
        return !mInput.excluded.isEmpty() && mInput.excluded.contains(VariogramPairKey(quint64(ego), quint64(neighbour)));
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

// The same pairs without thinning, found by a range query around each ego.
bool PointPairsByRange(const VariogramPairInput& input, const PairSource& source, const Binning& binning,
                       VariogramProgress* progress, PairSums& sums, VELT_MissingData& missing)
{
    const int count = source.Count();
    QVector<QPointF> points;
    QVector<int> ids;
    for (int i = 0; i < count; ++i) {
        if (source.Present(i) && source.Placed(i)) {
            points.append(source.Position(i));
            ids.append(i);
        } else {
            missing.setMissing(i);
        }
    }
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
        members.push_back({ ranked.at(r).x(), ranked.at(r).y(), source.Value(i), source.Second(i), source.Order(i), i });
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
    else
        completed = PointPairsByRange(input, source, binning, progress, sums, missing);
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
