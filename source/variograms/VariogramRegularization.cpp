/*
 * Turns a point variogram model into bin values between blocks: for each block pair, the mean
 * model value between the blocks minus the mean within them, averaged per cell of angle class and
 * lag bin. Rasters whose pixels share one point pattern look these averages up by pixel offset;
 * other input goes through the block pairs one by one. Within averages come first, since the later
 * differences need them, and sums are divided by counts last. Distances between points may be
 * approximate, while those that choose a cell are exact.
 */
#include "VariogramRegularization.h"

#include "VariogramWorkers.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace VariogramFunctions {

const char* const insufficientMemoryTitle = "Insufficient memory";
const char* const insufficientMemoryText = "There is insufficient memory to perform the discretization";
const char* const regularizationCanceledText = "Regularization canceled";

} // namespace VariogramFunctions

namespace {

// A pattern table larger than this many offsets is refused as a memory failure: a grid that size
// would take longer than anyone waits.
constexpr qint64 maxPatternOffsets = qint64(1) << 27;

// Tolerance of the model's practical range beyond which a pair counts as the sill.
constexpr double epsilonTolerance = 1e-06;

// The distance from which a pair is given the sill without asking the model; infinity means that
// there is no such distance.
struct ModelCut
{
    double sill = 0.0;
    double epsilonRange = std::numeric_limits<double>::infinity();
};

ModelCut CutOf(const VariogramModelAtT& model)
{
    ModelCut cut;
    cut.sill = model.GetSill();
    if (!model.GetEpsilonRange(epsilonTolerance, cut.epsilonRange))
        cut.epsilonRange = std::numeric_limits<double>::infinity();
    return cut;
}

// Weighted mean of the model values over the pairs, 0.0 when the weights sum to zero.
// minimumDistance must not exceed the distance of any pair: once it reaches the epsilon range, a
// positive sill is returned without looking at the pairs. Pair lists that include points with
// themselves therefore come with 0.
double Average(const QVector<PointPair>& pairs, const VariogramModelAtT& model, const ModelCut& cut,
               double minimumDistance)
{
    if (cut.sill > 0 && cut.epsilonRange <= minimumDistance)
        return cut.sill;
    double sum = 0.0;
    double weights = 0.0;
    for (const PointPair& pair : pairs) {
        // A point with itself adds nothing: the model's nugget holds for every distance but 0.
        const double value = pair.distance >= cut.epsilonRange ? cut.sill
                             : pair.distance > 0.0             ? model.GetModelValue(pair.distance, pair.angle)
                                                               : 0.0;
        sum += pair.weight * value;
        weights += pair.weight;
    }
    return weights != 0.0 ? sum / weights : 0.0;
}

// Sums of one row of the block-pair triangle, cell by cell.
struct CellSums
{
    QVector<double> sums;
    QVector<int> counts;

    // A pair counts once in a cell, as in the empirical variogram, also when a class of width pi holds
    // both its direction and the opposite one (a pair exactly at 90 degrees in all directions).
    void Add(const QVector<int>& cells, double value)
    {
        // cells may list an index twice, and only its first occurrence is added: cells 3, 7, 3
        // raise the counts of 3 and 7 by one each.
        for (int i = 0; i < cells.size(); ++i) {
            const int cell = cells.at(i);
            if (std::find(cells.begin(), cells.begin() + i, cell) != cells.begin() + i)
                continue;
            sums[cell] += value;
            ++counts[cell];
        }
    }
};

// Rows are added in row order whatever thread computed them, so that sums do not depend on timing.
CellSums AddInRowOrder(const QVector<CellSums>& rows, int cellCount)
{
    CellSums total;
    total.sums.fill(0.0, cellCount);
    total.counts.fill(0, cellCount);
    for (const CellSums& row : rows)
        for (int cell = 0; cell < row.sums.size(); ++cell) {
            total.sums[cell] += row.sums.at(cell);
            total.counts[cell] += row.counts.at(cell);
        }
    return total;
}

// Runs rows 0..rowCount-1 of some work on the worker threads, the calling thread reporting progress
// as rows finish. Returns false when the progress callback stopped the run.
bool RunRows(int rowCount, int threads, const std::function<void(int row)>& work,
             const std::function<double(int row)>& share, const VariogramFunctions::RegularizationProgress& progress,
             std::atomic<bool>& stop)
{
    // Rows can differ widely in cost, so progress is measured in shares: with shares 9 and 1,
    // finishing the first row means 90 percent. work may set stop itself; rows already running
    // then finish, no further one starts, and the result is false.
    std::atomic<int> nextRow { 0 };
    std::atomic<qint64> doneWork { 0 };
    double total = 0.0;
    for (int row = 0; row < rowCount; ++row)
        total += share(row);
    VariogramWorkers::Run(threads, [&](bool onCaller) {
        for (int row = nextRow++; row < rowCount && !stop; row = nextRow++) {
            work(row);
            doneWork += qint64(share(row));
            if (onCaller && progress && !progress(total > 0 ? int(100.0 * double(doneWork) / total) : 100))
                stop = true;
        }
    });
    return !stop;
}

// One pair table per worker thread, kept between rows so that its storage is reused.
thread_local QVector<PointPair> threadPairs;

} // namespace

// Indexes run along rows from the north, while the rectangle's y is its southern edge. With bounds
// from y 0 to 30 and cells 10 high, row 0 gets 30 - 10 * 1 = 20 and spans 20 to 30.
QRectF RegularizationGrid::PixelBounds(int index) const
{
    const int column = index % columns;
    const int row = index / columns;
    const double w = CellWidth();
    const double h = CellHeight();
    const double north = bounds.y() + bounds.height();
    return QRectF(bounds.x() + w * column, north - h * (row + 1.0), w, h);
}

namespace VariogramFunctions {

double FastSquareRoot(double e)
{
    std::uint64_t bits;
    std::memcpy(&bits, &e, sizeof bits);
    const std::uint32_t high = std::uint32_t(bits >> 32);
    const std::uint32_t guess = (0xBFCDD90Au - high) >> 1;
    bits = (std::uint64_t(guess) << 32) | (bits & 0xFFFFFFFFu);
    double y;
    std::memcpy(&y, &bits, sizeof y);
    return e * y * (1.5 - 0.5 * e * y * y);
}

double FastDistance(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return FastSquareRoot(dx * dx + dy * dy);
}

// Angle of a line with rise a and run b, between -pi/2 and pi/2, so opposite directions give the
// same angle and a vertical one gives +pi/2 whatever the sign of a. Zero rise and run give 0. The
// formulas are approximate: a = b gives pi/2 - 1 / 1.280872 = 0.7901, against the true 0.7854.
double FastArcTan(double a, double b)
{
    if (b == 0)
        return a == 0 ? 0.0 : M_PI / 2;
    const double c = a / b;
    double d = std::abs(c);
    if (d < 1)
        d = d / (1 + 0.280872 * d * d);
    else
        d = M_PI / 2 - d / (d * d + 0.280872);
    return c < 0 ? -d : d;
}

// Lists each unordered pair once, points with themselves included, so 3 points give 6 pairs. Half
// weight for a point with itself makes the mean equal to that over all ordered pairs: two points
// of weight 1 with model value 4 between them give 4 / (0.5 + 1 + 0.5) = 2, as (0 + 4 + 4 + 0) / 4
// does. False means no points, too many pairs or no memory.
bool WeightedWithinPairs(QVector<PointPair>& pairs, int count, const DiscretizationPoint* points)
{
    if (count <= 0)
        return false;
    // Computed in 64 bits because 65536 points already give 2147516416 pairs, more than an int
    // holds; 65535 points still fit.
    const qint64 size = qint64(count) * (count + 1) / 2;
    if (size > std::numeric_limits<int>::max())
        return false;
    try {
        pairs.resize(int(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    PointPair* out = pairs.data();
    for (int i = 0; i < count; ++i) {
        const DiscretizationPoint& p = points[i];
        *out++ = { 0.0, 0.0, 0.5 * p.weight * p.weight };
        for (int j = i + 1; j < count; ++j) {
            const DiscretizationPoint& q = points[j];
            *out++ = { FastDistance(p.x, p.y, q.x, q.y), FastArcTan(q.y - p.y, q.x - p.x), p.weight * q.weight };
        }
    }
    return true;
}

// Combines each point of a with each point of b, weighted by the product of their weights. The
// minimum comes from the same approximate distances as the pairs, so Average can test it against
// the epsilon range on their behalf.
int WeightedCrossPairs(const QVector<DiscretizationPoint>& a, const QVector<DiscretizationPoint>& b,
                       QVector<PointPair>& pairs, double& maximumDistance, double& minimumDistance)
{
    Q_ASSERT_X(!a.isEmpty(), "VariogramFunctions", "nipts");
    Q_ASSERT_X(!b.isEmpty(), "VariogramFunctions", "njpts");
    pairs.resize(a.size() * b.size());
    maximumDistance = 0.0;
    minimumDistance = std::numeric_limits<double>::infinity();
    PointPair* out = pairs.data();
    for (const DiscretizationPoint& p : a)
        for (const DiscretizationPoint& q : b) {
            const double distance = FastDistance(p.x, p.y, q.x, q.y);
            *out++ = { distance, FastArcTan(q.y - p.y, q.x - p.x), p.weight * q.weight };
            maximumDistance = std::max(maximumDistance, distance);
            minimumDistance = std::min(minimumDistance, distance);
        }
    if (pairs.isEmpty())
        minimumDistance = 0.0;
    return pairs.size();
}

// Pairs between two pixels with the same pattern, the second displaced by shift. Zero row and
// column offsets mean the pixel with itself: shift is then ignored and the pairs form the same
// half-weighted triangle as in WeightedWithinPairs, so 4 points give 10 pairs, against 16 for two
// different pixels.
void PatternPointPairs(const QVector<QPointF>& pattern, int rowOffset, int columnOffset, const QPointF& shift,
                       QVector<PointPair>& pairs, double& minimumDistance, double& maximumDistance)
{
    pairs.clear();
    const int n = pattern.size();
    if (rowOffset == 0 && columnOffset == 0) {
        minimumDistance = maximumDistance = 0.0;
        pairs.reserve(n * (n + 1) / 2);
        for (int i = 0; i < n; ++i) {
            pairs.append({ 0.0, 0.0, 0.5 });
            for (int j = i + 1; j < n; ++j) {
                const QPointF d = pattern.at(j) - pattern.at(i);
                pairs.append({ std::hypot(d.x(), d.y()), FastArcTan(d.y(), d.x()), 1.0 });
            }
        }
        return;
    }
    minimumDistance = std::numeric_limits<double>::infinity();
    maximumDistance = 0.0;
    pairs.reserve(n * n);
    for (const QPointF& p : pattern)
        for (const QPointF& q : pattern) {
            const QPointF d = q + shift - p;
            const double distance = std::hypot(d.x(), d.y());
            pairs.append({ distance, FastArcTan(d.y(), d.x()), 1.0 });
            minimumDistance = std::min(minimumDistance, distance);
            maximumDistance = std::max(maximumDistance, distance);
        }
    if (pairs.isEmpty())
        minimumDistance = 0.0;
}

double AverageModelValue(const QVector<PointPair>& pairs, const VariogramModelAtT& model, double epsilonRange,
                         double minimumDistance)
{
    ModelCut cut;
    cut.sill = model.GetSill();
    cut.epsilonRange = epsilonRange;
    return Average(pairs, model, cut, minimumDistance);
}

// Cells holding a pair, numbered angle class * number of lag bins + lag bin: with 10 bins, class 2
// and bin 3 give 23. A pair has no forward direction, so the angle and its opposite are both
// looked up, and one cell can appear twice; CellSums::Add drops the repeat.
QVector<int> FindPairBins(const VariogramBounds& lagBins, const EmpiricalVariogram& empirical, double distance,
                          double angle)
{
    QVector<int> cells;
    const int bins = lagBins.size();
    auto scan = [&](double direction) {
        for (int i = 0; i < empirical.angles.size(); ++i) {
            const double from = empirical.angles.at(i).first;
            const double to = empirical.angles.at(i).second;
            // A negative difference is moved up by a full turn. For a class from 3.0 to 3.3 and
            // angle 0.05, the opposite direction is -3.0916; the difference of -6.0916 becomes
            // 0.1916, which is within the width of 0.3.
            double diff = direction - from;
            if (diff < 0)
                diff += 2 * M_PI;
            if (to - from < diff)
                continue;
            for (int j = 0; j < bins; ++j) {
                // Needs bins ordered by lower bound. The search goes on after a match, so
                // overlapping bins each take the pair. The upper bound itself is outside a bin.
                if (lagBins.at(j).first > distance)
                    break;
                if (distance < lagBins.at(j).second)
                    cells.append(i * bins + j);
            }
        }
    };
    scan(angle);
    scan(angle >= 0 ? angle - M_PI : angle + M_PI);
    return cells;
}

// Gap between two rectangles, 0 when they touch or overlap. Along one axis it is exact; diagonally
// the fast root can fall slightly short, so a comparison with the epsilon range then errs towards
// evaluating the model.
double RectangleDistance(const QRectF& a, const QRectF& b)
{
    const double dx = std::max({ 0.0, b.left() - a.right(), a.left() - b.right() });
    const double dy = std::max({ 0.0, b.top() - a.bottom(), a.top() - b.bottom() });
    if (dx == 0.0)
        return dy;
    if (dy == 0.0)
        return dx;
    return FastSquareRoot(dx * dx + dy * dy);
}

namespace {

bool ObjectMissing(const EmpiricalVariogram& empirical, int index) { return empirical.missingData.isMissing(index); }

bool PairExcluded(const EmpiricalVariogram& empirical, int e, int g)
{
    return !empirical.excludedPairs.isEmpty()
           && empirical.excludedPairs.contains(VariogramPairKey(quint64(e), quint64(g)));
}

// The cells' mean lag distances, with the sums divided where the empirical variogram has pairs.
void Finish(const EmpiricalVariogram& empirical, const CellSums& total, RegularizationResult& result)
{
    // binValues must already have one entry per cell. A cell without pairs, in the empirical
    // variogram or here, gets 0; otherwise a sum of 12 over 4 pairs gives 3.
    for (int cell = 0; cell < result.binValues.size(); ++cell) {
        const double lag = cell < empirical.values.size() ? empirical.values.at(cell).first : 0.0;
        const bool counted = cell < empirical.binCounts.size() && empirical.binCounts.at(cell) != 0;
        const double value = counted && total.counts.at(cell) > 0 ? total.sums.at(cell) / total.counts.at(cell) : 0.0;
        result.binValues[cell] = { lag, value };
    }
}

// The direction of a block pair, exact: the pair must fall in the cells the empirical variogram
// counted it in, and the fast arctangent is 0.005 off at 45 degrees, a common class boundary.
double SeparationAngle(double dy, double dx)
{
    if (dx == 0)
        return dy == 0 ? 0.0 : M_PI / 2;
    return std::atan(dy / dx);
}

// The separation of two objects from their locations; false when one of them has none. Exact for the
// same reason as the angle: grid centres lie on bin boundaries, which the fast square root misses.
bool LocationSeparation(const VariogramCalcExtras& extras, int e, int g, double& distance, double& angle)
{
    if (e >= extras.locations.size() || g >= extras.locations.size())
        return false;
    const QPointF d = extras.locations.at(e) - extras.locations.at(g);
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()))
        return false;
    angle = SeparationAngle(d.y(), d.x());
    distance = std::sqrt(d.x() * d.x() + d.y() * d.y());
    return true;
}

// Separation of pixels f < g from the grid: signed offsets, so oblique classes tell their pairs apart.
void PixelSeparation(const RegularizationGrid& grid, int f, int g, double& distance, double& angle)
{
    // Row numbers grow southwards, hence the minus for dy. With 5 columns, pixels 1 and 7 lie one
    // column and one row apart, so dx is one cell width and dy minus one cell height.
    const double dx = double(g % grid.columns - f % grid.columns) * grid.CellWidth();
    const double dy = -double(g / grid.columns - f / grid.columns) * grid.CellHeight();
    angle = SeparationAngle(dy, dx);
    distance = std::sqrt(dx * dx + dy * dy);
}

// The first pass stores the mean model value within each block; the second visits each pair e < g
// once and adds its difference to row e. The second pass only reads the within averages, so its
// threads can share them.
RegularizationResult PairwiseBranch(const VariogramModelAtT& model, const RegularizationGrid& grid, int objectCount,
                                    const EmpiricalVariogram& empirical, const VariogramCalcSettings& settings,
                                    const VariogramCalcExtras& extras, const RegularizationProgress& progress,
                                    int threads, int cellCount)
{
    RegularizationResult result;
    const ModelCut cut = CutOf(model);
    auto pointsOf = [&](int i) -> const QVector<DiscretizationPoint>& {
        // An index beyond the list gets this static empty vector, since the lambda returns a
        // reference and a temporary would dangle.
        static const QVector<DiscretizationPoint> none;
        return i < settings.objectPoints.size() ? settings.objectPoints.at(i) : none;
    };
    auto extentOf = [&](int i) {
        if (grid.IsRaster())
            return grid.PixelBounds(i);
        return i < settings.objectExtents.size() ? settings.objectExtents.at(i) : QRectF();
    };

    std::atomic<bool> stop { false };
    std::atomic<bool> noMemory { false };
    // -1 marks an object that is missing or has no points; the second pass skips it.
    QVector<double> within(objectCount, -1.0);
    // The workers write distinct entries through plain pointers: no container detaches meanwhile.
    double* withinOut = within.data();
    // Both passes, within blocks and between them, fill their own half of the bar, so it never runs back.
    const bool withinDone = RunRows(
        objectCount, threads,
        [&](int i) {
        const QVector<DiscretizationPoint>& points = pointsOf(i);
        if (ObjectMissing(empirical, i) || points.isEmpty())
            return;
        // Empty point lists have returned above, so false here means too many pairs or no memory.
        if (!WeightedWithinPairs(threadPairs, points.size(), points.constData())) {
            noMemory = true;
            stop = true;
            return;
        }
        withinOut[i] = Average(threadPairs, model, cut, 0.0);
        },
        [&](int i) { return double(pointsOf(i).size()) * pointsOf(i).size(); }, ProgressPart(progress, 0, 50), stop);
    // Tested before withinDone, since running out of memory also sets stop and would otherwise be
    // reported as a cancellation.
    if (noMemory) {
        result.outcome = RegularizationResult::OutOfMemory;
        return result;
    }
    auto zeroCells = [&] {
        for (int cell = 0; cell < cellCount; ++cell)
            result.binValues[cell] = { cell < empirical.values.size() ? empirical.values.at(cell).first : 0.0, 0.0 };
    };
    result.binValues.resize(cellCount);
    if (!withinDone) {
        zeroCells();
        result.outcome = RegularizationResult::Canceled;
        return result;
    }
    double withinSum = 0.0;
    for (double w : within)
        if (w >= 0)
            withinSum += w;
    result.meanWithin = objectCount > 0 ? withinSum / objectCount : 0.0;

    const bool separationsFromLocations = !grid.IsRaster() || extras.useLocations;
    QVector<CellSums> rows;
    try {
        rows.resize(objectCount);
    } catch (const std::bad_alloc&) {
        result.outcome = RegularizationResult::OutOfMemory;
        return result;
    }
    CellSums* rowsOut = rows.data();
    const bool pairsDone = RunRows(
        objectCount, threads,
        [&](int e) {
        if (within.at(e) < 0)
            return;
        CellSums& row = rowsOut[e];
        const QRectF extentE = extentOf(e);
        const QVector<DiscretizationPoint>& pointsE = pointsOf(e);
        for (int g = e + 1; g < objectCount; ++g) {
            if (within.at(g) < 0 || PairExcluded(empirical, e, g))
                continue;
            double distance = 0.0, angle = 0.0;
            if (separationsFromLocations) {
                if (!LocationSeparation(extras, e, g, distance, angle))
                    continue;
            } else {
                PixelSeparation(grid, e, g, distance, angle);
            }
            // Looked up before the averaging, so that a pair outside all cells costs no model
            // evaluations.
            const QVector<int> cells = FindPairBins(empirical.bins, empirical, distance, angle);
            if (cells.isEmpty())
                continue;
            double between;
            // Extents that enclose their points and lie this far apart leave no point pair short
            // of the range, so the mean is the sill and the cross pairs need not be built.
            if (cut.sill > 0 && RectangleDistance(extentE, extentOf(g)) >= cut.epsilonRange) {
                between = cut.sill;
            } else {
                double maximum = 0.0, minimum = 0.0;
                WeightedCrossPairs(pointsE, pointsOf(g), threadPairs, maximum, minimum);
                between = Average(threadPairs, model, cut, minimum);
            }
            if (row.sums.isEmpty()) {
                row.sums.fill(0.0, cellCount);
                row.counts.fill(0, cellCount);
            }
            // A between average of 5 with within averages of 2 and 1 adds 5 - 1.5 = 3.5.
            row.Add(cells, between - 0.5 * (within.at(e) + within.at(g)));
        }
        },
        [&](int e) { return double(objectCount - 1 - e); }, ProgressPart(progress, 50, 100), stop);

    // Also runs after a cancellation, on the rows summed so far.
    Finish(empirical, AddInRowOrder(rows, cellCount), result);
    if (!pairsDone)
        result.outcome = RegularizationResult::Canceled;
    return result;
}

// With one pattern for all pixels, the average between two of them depends only on their offset,
// so it is computed once per offset and kept in a table. The cells are then filled from it, either
// pair by pair with separations from the locations, or offset by offset from the grid alone.
RegularizationResult PatternBranch(const VariogramModelAtT& model, const RegularizationGrid& grid, int objectCount,
                                   const EmpiricalVariogram& empirical, const VariogramCalcSettings& settings,
                                   const VariogramCalcExtras& extras, const RegularizationProgress& progress,
                                   int threads, int cellCount)
{
    RegularizationResult result;
    result.binValues.resize(cellCount);
    const ModelCut cut = CutOf(model);
    const int columns = grid.columns;
    const int rows = grid.rows;
    const double w = grid.CellWidth();
    const double h = grid.CellHeight();
    // Column offset c >= 0 and signed row offset r; for c = 0 only r >= 0.
    const int span = 2 * rows - 1;
    // Column 0 takes the first rows entries, then each further column takes span entries with r
    // moved up by rows - 1 to start at 0. With 3 rows, span is 5: (0, 2) is entry 2, (1, -2) is 3,
    // (1, 2) is 7 and (2, -2) is 8.
    auto entry = [&](int c, int r) {
        return c == 0 ? qint64(r) : qint64(rows) + qint64(c - 1) * span + (r + rows - 1);
    };
    const qint64 size = qint64(rows) + qint64(columns - 1) * span;
    // The limit also keeps size within an int, which the casts below need.
    if (size > maxPatternOffsets) {
        result.outcome = RegularizationResult::OutOfMemory;
        return result;
    }
    QVector<double> table;
    try {
        table.resize(int(size));
    } catch (const std::bad_alloc&) {
        result.outcome = RegularizationResult::OutOfMemory;
        return result;
    }
    double* tableOut = table.data();
    const QRectF first = grid.PixelBounds(0);
    std::atomic<bool> stop { false };
    // One row of work per column offset.
    const bool tableDone = RunRows(
        columns, threads,
        [&](int c) {
        for (int r = c == 0 ? 0 : -(rows - 1); r < rows; ++r) {
            const QRectF other = first.translated(c * w, -r * h);
            double value;
            // The zero offset must go through the pairs: it yields the within average that is
            // subtracted from the others.
            if (cut.sill > 0 && (c != 0 || r != 0) && RectangleDistance(first, other) >= cut.epsilonRange) {
                value = cut.sill;
            } else {
                double minimum = 0.0, maximum = 0.0;
                PatternPointPairs(settings.pixelPattern, r, c, QPointF(c * w, -r * h), threadPairs, minimum, maximum);
                value = Average(threadPairs, model, cut, minimum);
            }
            tableOut[entry(c, r)] = value;
        }
        },
        [&](int c) { return c == 0 ? double(rows) : double(span); }, ProgressPart(progress, 0, 50), stop);
    result.meanWithin = table.isEmpty() ? 0.0 : table.at(0);
    if (!tableDone) {
        for (int cell = 0; cell < cellCount; ++cell)
            result.binValues[cell] = { cell < empirical.values.size() ? empirical.values.at(cell).first : 0.0, 0.0 };
        result.outcome = RegularizationResult::Canceled;
        return result;
    }
    // Both pixels of a pair have the same within average, so half the sum of the two is this one
    // value.
    const double within = table.at(0);

    CellSums total;
    total.sums.fill(0.0, cellCount);
    total.counts.fill(0, cellCount);
    bool done = true;
    if (extras.useLocations) {
        QVector<CellSums> sums;
        try {
            sums.resize(objectCount);
        } catch (const std::bad_alloc&) {
            result.outcome = RegularizationResult::OutOfMemory;
            return result;
        }
        CellSums* sumsOut = sums.data();
        done = RunRows(
            objectCount, threads,
            [&](int f) {
            if (ObjectMissing(empirical, f))
                return;
            CellSums& row = sumsOut[f];
            for (int g = f + 1; g < objectCount; ++g) {
                if (ObjectMissing(empirical, g) || PairExcluded(empirical, f, g))
                    continue;
                double distance = 0.0, angle = 0.0;
                if (!LocationSeparation(extras, f, g, distance, angle))
                    continue;
                const QVector<int> cells = FindPairBins(empirical.bins, empirical, distance, angle);
                if (cells.isEmpty())
                    continue;
                // The table holds only c >= 0, so a pair that runs west is turned round by
                // negating both offsets. With 5 columns, pixels 4 and 5 give c = -4 and r = 1,
                // looked up as (4, -1).
                int c = g % columns - f % columns;
                int r = g / columns - f / columns;
                if (c < 0) {
                    c = -c;
                    r = -r;
                }
                if (c == 0)
                    r = std::abs(r);
                if (row.sums.isEmpty()) {
                    row.sums.fill(0.0, cellCount);
                    row.counts.fill(0, cellCount);
                }
                row.Add(cells, table.at(int(entry(c, r))) - within);
            }
            },
            [&](int f) { return double(objectCount - 1 - f); }, ProgressPart(progress, 50, 100), stop);
        total = AddInRowOrder(sums, cellCount);
    } else {
        for (int c = 0; c < columns; ++c) {
            // Column 0 starts at row 1 to leave out the pixel with itself, whose difference would
            // be 0.
            for (int r = c == 0 ? 1 : -(rows - 1); r < rows; ++r) {
                const double dx = c * w;
                const double dy = -r * h;
                const QVector<int> cells =
                    FindPairBins(empirical.bins, empirical, std::sqrt(dx * dx + dy * dy), SeparationAngle(dy, dx));
                total.Add(cells, table.at(int(entry(c, r))) - within);
            }
            // This loop fills the second half of the bar: 4 columns report 62, 75, 87 and 100.
            if (progress && !progress(50 + int(50.0 * (c + 1) / columns))) {
                done = false;
                break;
            }
        }
    }
    Finish(empirical, total, result);
    if (!done)
        result.outcome = RegularizationResult::Canceled;
    return result;
}

} // namespace

// Maps a pass's 0 to 100 onto its part of the whole: 30 in the part from 50 to 100 becomes 65. An
// empty callback stays empty, so that RunRows can still test for it, and the returned function
// holds its own copy of the callback.
RegularizationProgress ProgressPart(const RegularizationProgress& progress, int from, int to)
{
    if (!progress)
        return {};
    return [progress, from, to](int percent) { return progress(from + (to - from) * percent / 100); };
}

// cellCount matches the numbering of FindPairBins. The table branch needs a raster as well as a
// shared pattern; everything else takes the pairwise branch, which handles rasters too.
RegularizationResult CalculateRegularizedBinValues(const VariogramModelAtT& pointModel, const RegularizationGrid& grid,
                                                   int objectCount, const EmpiricalVariogram& empirical,
                                                   const VariogramCalcSettings& settings,
                                                   const VariogramCalcExtras& extras,
                                                   const RegularizationProgress& progress, int threads)
{
    const int cellCount = empirical.angles.size() * empirical.bins.size();
    if (grid.IsRaster() && settings.mode == VariogramCalcSettings::SharedPixelPattern)
        return PatternBranch(pointModel, grid, objectCount, empirical, settings, extras, progress, threads, cellCount);
    return PairwiseBranch(pointModel, grid, objectCount, empirical, settings, extras, progress, threads, cellCount);
}

} // namespace VariogramFunctions
