// Cells of a two-dimensional histogram: binning by equal intervals and quantiles, cell counts,
// proportions and means with their row and column values against R's cut, table and tapply on
// columbus, and hand-worked bin edges, bounds and bad input.

#include "DataAxis.h"
#include "ReferenceRecords.h"
#include "plots/CellGrid.h"
#include "plots/CellStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Object counts listed by cell index, which runs along a row first: cell = row * columns + column.
// Tests can then compare a whole grid with one literal.
std::vector<int> Counts(const CellGrid& grid)
{
    std::vector<int> counts;
    for (int cell = 0; cell < grid.CellCount(); ++cell)
        counts.push_back(grid.SampleCount(cell));
    return counts;
}

// NaN compares unequal to everything, itself included, so an expected NaN needs its own branch. A
// number where R has none is then a failure, and other values may differ by a relative 1e-12.
bool SameOrBothMissing(double actual, double expected)
{
    if (std::isnan(expected))
        return std::isnan(actual);
    return NearRelative(actual, expected, 1e-12);
}

TEST(Histogram2DCells, MatchRsCutTableAndTapplyOnColumbus)
{
    const ReferenceRecords records = ReferenceRecords::Read(QStringLiteral("histogram2d.out"));
    int grids = 0;
    // A "grid" line is followed by four lines that belong to it: counts, cell values, row values
    // and column values. The loop still steps by one, because those lines do not begin with "grid"
    // and are passed over.
    for (int k = 0; k < records.other.size(); ++k) {
        const QStringList& line = records.other[k];
        if (line[0] != QLatin1String("grid"))
            continue;
        ++grids;
        // Checked before the four following lines are indexed, so that a file cut short ends the
        // test here instead of reading past the list.
        ASSERT_LE(k + 4, records.other.size() - 1);
        // The label for failure messages, such as "HOVAL INC CRIME 5 5": the two binned variables,
        // the cell variable and the two bin counts.
        const std::string what = line.mid(1, 5).join(QLatin1Char(' ')).toStdString();
        const std::vector<double>& x = records.values[line[1]];
        const std::vector<double>& y = records.values[line[2]];
        // With "none" as the cell variable there is nothing to average, and the value lines are
        // compared with proportions instead.
        const bool means = line[3] != QLatin1String("none");
        const int nx = line[4].toInt(), ny = line[5].toInt();
        // The axes are not const because Bin takes them as modifiable arguments: with quantile
        // binning it changes them. Here the bins stay equal intervals.
        HistogramAxis xAxis = DataAxis(x, nx), yAxis = DataAxis(y, ny);
        EXPECT_DOUBLE_EQ(line[6].toDouble(), xAxis.Minimum()) << what;
        EXPECT_DOUBLE_EQ(line[7].toDouble(), xAxis.Maximum()) << what;
        EXPECT_DOUBLE_EQ(line[8].toDouble(), yAxis.Minimum()) << what;
        EXPECT_DOUBLE_EQ(line[9].toDouble(), yAxis.Maximum()) << what;

        CellGrid grid;
        ASSERT_EQ(CellGrid::Outcome::Binned, CellGrid::Bin(x, y, xAxis, yAxis, false, grid)) << what;
        // Proportions are taken of all objects, so the size of x is passed and not the number that
        // fell into the grid.
        const CellStatistics statistics = means ? CellStatistics::Means(grid, records.values[line[3]])
                                                : CellStatistics::Proportions(grid, int(x.size()));
        const QStringList& counts = records.other[k + 1];
        const QStringList& values = records.other[k + 2];
        const QStringList& rows = records.other[k + 3];
        const QStringList& columns = records.other[k + 4];
        ASSERT_EQ(QLatin1String("counts"), counts[0]);
        ASSERT_EQ(nx * ny, grid.CellCount());
        // Two fields come before the numbers on each of these lines, hence the + 2 here and in the
        // indices below. A grid of 5 by 5 has 27 fields, and cell 0 is field 2.
        ASSERT_EQ(nx * ny + 2, counts.size());
        ASSERT_EQ(nx * ny + 2, values.size());
        for (int cell = 0; cell < nx * ny; ++cell) {
            EXPECT_EQ(counts[cell + 2].toInt(), grid.SampleCount(cell)) << what << " cell " << cell;
            EXPECT_PRED2(SameOrBothMissing, statistics.values[size_t(cell)], values[cell + 2].toDouble())
                << what << " cell " << cell;
        }
        ASSERT_EQ(ny + 2, rows.size());
        ASSERT_EQ(nx + 2, columns.size());
        for (int r = 0; r < ny; ++r)
            EXPECT_PRED3(NearRelative, statistics.rowValues[size_t(r)], rows[r + 2].toDouble(), 1e-12) << what;
        for (int c = 0; c < nx; ++c)
            EXPECT_PRED3(NearRelative, statistics.columnValues[size_t(c)], columns[c + 2].toDouble(), 1e-12) << what;
    }
    // Without this count, a reference file with no "grid" lines would pass with nothing compared.
    EXPECT_EQ(5, grids);
}

// WidenDataBounds changes both bounds in place. A nonzero bound moves outward by 10 to the power
// of its truncated log10 less 15: for 100 that is 2 - 15, so 1e-13; for -2500 it is 3 - 15, so
// 1e-12.
TEST(Histogram2DCells, DataBoundsWidenEnoughForTheLargestValueToFallInside)
{
    struct Case
    {
        double minimum, maximum, widenedMinimum, widenedMaximum;
    };
    const Case cases[] = {
        { 0.0, 100.0, 0.0, 100.0 + 1e-13 }, // 0 is not widened; log10(100) = 2
        { -5.0, 5.0, -5.0 - 1e-15, 5.0 + 1e-15 },
        { 0.05, 0.5, 0.05 - 1e-16, 0.5 + 1e-15 }, // log10 truncated toward zero: -1.3 and -0.3 give -1 and 0
        { -2500.0, 0.0, -2500.0 - 1e-12, 0.0 },
        { 0.0, 0.0, -1.0, 1.0 }, // equal bounds get a width
        { 7.0, 7.0, 6.0, 8.0 },
    };
    for (const Case& c : cases) {
        double minimum = c.minimum, maximum = c.maximum;
        HistogramAxis::WidenDataBounds(minimum, maximum);
        // Compared exactly on purpose. Near 5 the widening of 1e-15 is about one unit in the last
        // place, and EXPECT_DOUBLE_EQ, which allows four, would also accept a bound that was not
        // widened.
        EXPECT_EQ(c.widenedMinimum, minimum) << c.minimum << " " << c.maximum;
        EXPECT_EQ(c.widenedMaximum, maximum) << c.minimum << " " << c.maximum;
        EXPECT_LT(minimum, maximum);
    }
}

TEST(Histogram2DCells, EqualBinsOfAValue)
{
    struct Case
    {
        const char* what;
        double minimum, maximum;
        int bins;
        double value;
        // The axis may end up with fewer bins than asked for, so the resulting count is expected
        // separately. A bin of -1 means that the value belongs to none.
        int expectedBins, expectedBin;
    };
    double top = 100.0, bottom = 0.0;
    // The top becomes 100 + 1e-13, which makes each of ten bins slightly wider than 10. That is
    // why the value 10 is still expected in bin 0, while 100 is inside bin 9.
    HistogramAxis::WidenDataBounds(bottom, top);
    const Case cases[] = {
        { "0 in the first of ten bins over 0..100", bottom, top, 10, 0.0, 10, 0 },
        { "100 in the last, the maximum widened", bottom, top, 10, 100.0, 10, 9 },
        { "10 below the widened first edge", bottom, top, 10, 10.0, 10, 0 },
        { "10.5 in the second", bottom, top, 10, 10.5, 10, 1 },
        { "below the bounds", 0.0, 10.0, 5, -0.1, 5, -1 },
        { "above the bounds", 0.0, 10.0, 5, 10.1, 5, -1 },
        { "the upper bound itself belongs to the last bin", 0.0, 10.0, 5, 10.0, 5, 4 },
        { "NaN", 0.0, 10.0, 5, NaN, 5, -1 },
        { "infinity", 0.0, 10.0, 5, Infinity, 5, -1 },
        { "negative values", -10.0, -2.0, 4, -3.0, 4, 3 },
        // Bins narrower than 1e-13 give one bin over the whole range, so values high in it are kept.
        { "a range too narrow for 100 bins, at its top", 1.0, 1.0 + 1e-12, 100, 1.0 + 1e-12, 1, 0 },
        { "a range too narrow, at its bottom", 1.0, 1.0 + 1e-12, 100, 1.0, 1, 0 },
        { "equal bounds, the value on them", 3.0, 3.0, 10, 3.0, 1, 0 },
        { "equal bounds, another value", 3.0, 3.0, 10, 3.5, 1, -1 },
    };
    for (const Case& c : cases) {
        const HistogramAxis axis(c.minimum, c.maximum, c.bins);
        EXPECT_EQ(c.expectedBins, axis.BinCount()) << c.what;
        EXPECT_EQ(c.expectedBin, axis.BinOf(c.value)) << c.what;
        // Equal bounds are the critical case: a range of zero must not lead to an infinite or NaN
        // width.
        EXPECT_TRUE(std::isfinite(axis.BinWidth())) << c.what;
    }
    const HistogramAxis narrow(1.0, 1.0 + 1e-12, 100);
    // The expected width is written as a subtraction because 1.0 + 1e-12 is rounded when stored:
    // the difference is about 1.00009e-12, and an exact comparison with 1e-12 would fail.
    EXPECT_EQ((1.0 + 1e-12) - 1.0, narrow.BinWidth()); // the whole range
}

TEST(Histogram2DCells, OuterCellsAreDrawnHalfABinWider)
{
    // The inner edges stay at 12.5, 15 and 17.5. Only the two outermost move, by half of 2.5: 10 -
    // 1.25 = 8.75 and 20 + 1.25 = 21.25.
    const HistogramAxis axis(10.0, 20.0, 4); // bins 2.5 wide
    const double lower[] = { 8.75, 12.5, 15.0, 17.5 };
    const double upper[] = { 12.5, 15.0, 17.5, 21.25 };
    for (int bin = 0; bin < 4; ++bin) {
        EXPECT_DOUBLE_EQ(lower[bin], axis.DrawnLower(bin)) << bin;
        EXPECT_DOUBLE_EQ(upper[bin], axis.DrawnUpper(bin)) << bin;
    }
    // A single bin is both first and last, so it grows by half its width of 10 on both sides.
    const HistogramAxis single(10.0, 20.0, 1);
    EXPECT_DOUBLE_EQ(5.0, single.DrawnLower(0));
    EXPECT_DOUBLE_EQ(25.0, single.DrawnUpper(0));
}

TEST(Histogram2DCells, SamplesWithAValueOutsideOrMissingFallInNoCell)
{
    // Two columns over 0..2, two rows over 0..2: cell 0 is x < 1 and y < 1.
    const std::vector<double> x = { 0.5, 1.5, NaN, 0.5, 2.5, Infinity, 0.5, 1.5, 2.0 };
    const std::vector<double> y = { 0.5, 0.5, 0.5, NaN, 0.5, 0.5, -Infinity, 1.5, 2.0 };
    HistogramAxis xAxis(0.0, 2.0, 2), yAxis(0.0, 2.0, 2);
    CellGrid grid;
    // Dropped samples are no error: the outcome is still Binned.
    ASSERT_EQ(CellGrid::Outcome::Binned, CellGrid::Bin(x, y, xAxis, yAxis, false, grid));
    // Samples are positions in the input vectors. Objects 3 and 6 also have x = 0.5, but their y
    // is missing or infinite, which is enough to keep them out.
    EXPECT_EQ(std::vector<int>({ 0 }), grid.Samples(0));
    EXPECT_EQ(std::vector<int>({ 1 }), grid.Samples(1));
    EXPECT_EQ(std::vector<int>(), grid.Samples(2));
    // Object 8 lies on the upper bound of both axes and so goes into the last column and last row,
    // cell 1 * 2 + 1 = 3.
    EXPECT_EQ(std::vector<int>({ 7, 8 }), grid.Samples(3));
    EXPECT_EQ(4, grid.BinnedCount());
}

TEST(Histogram2DCells, QuantileBinsKeepEqualValuesTogether)
{
    // x has four runs of equal values, which make the four column bins; y has two distinct values.
    const std::vector<double> x = { 3, 1, 1, 7, 3, 5, 5, 7, 1, 3 };
    const std::vector<double> y = { 0, 0, 1, 1, 0, 0, 1, 1, 1, 0 };
    HistogramAxis xAxis(1.0, 7.0, 4), yAxis(0.0, 1.0, 2);
    CellGrid grid;
    // The quantile flag makes Bin replace the equal bins of the axes passed in, so the axes must
    // be read after this call, as the checks below do.
    ASSERT_EQ(CellGrid::Outcome::Binned, CellGrid::Bin(x, y, xAxis, yAxis, true, grid));
    ASSERT_TRUE(xAxis.HasQuantileBins());
    EXPECT_EQ(std::vector<int>({ 1, 3, 1, 0, 2, 0, 1, 2 }), Counts(grid)); // x = 1, 3, 5, 7 by y = 0, 1
    // Cell 2 is column 2 (x = 5) in row 0 (y = 0). Cell 4 is the first cell of row 1, since there
    // are four columns: x = 1 with y = 1.
    EXPECT_EQ(std::vector<int>({ 5 }), grid.Samples(2));
    EXPECT_EQ(std::vector<int>({ 2, 8 }), grid.Samples(4));
    // Drawn as wide as equal bins: 1.5 each.
    EXPECT_DOUBLE_EQ(4.0, xAxis.DrawnLower(2));
    EXPECT_DOUBLE_EQ(5.5, xAxis.DrawnUpper(2));
}

TEST(Histogram2DCells, ProportionsAddUpToTheShareOfObjectsInTheGrid)
{
    // 12 objects, 9 of them within the bounds.
    const std::vector<double> x = { 0.1, 0.2, 0.9, 1.4, 1.6, 2.9, 2.2, 0.3, 1.1, 5.0, NaN, -1.0 };
    const std::vector<double> y = { 0.1, 2.5, 2.6, 1.5, 0.3, 0.2, 2.9, 1.1, 1.9, 1.0, 1.0, 1.0 };
    HistogramAxis xAxis(0.0, 3.0, 3), yAxis(0.0, 3.0, 3);
    CellGrid grid;
    ASSERT_EQ(CellGrid::Outcome::Binned, CellGrid::Bin(x, y, xAxis, yAxis, false, grid));
    const CellStatistics statistics = CellStatistics::Proportions(grid, 12);
    double cells = 0.0, rows = 0.0, columns = 0.0;
    // Empty cells have no value and are left out of the sum. The rows and columns below need no
    // such check, as each holds at least two objects.
    for (int cell = 0; cell < 9; ++cell)
        if (statistics.HasValue(cell))
            cells += statistics.values[size_t(cell)];
    for (int i = 0; i < 3; ++i) {
        rows += statistics.rowValues[size_t(i)];
        columns += statistics.columnValues[size_t(i)];
    }
    // All three sums are 9 / 12, because the share is of the 12 objects passed in and not of the 9
    // binned ones.
    EXPECT_DOUBLE_EQ(0.75, cells);
    EXPECT_DOUBLE_EQ(0.75, rows);
    EXPECT_DOUBLE_EQ(0.75, columns);
    // Row 0 holds objects 0, 4 and 5.
    EXPECT_EQ(3, statistics.rowTotals[0]);
    EXPECT_DOUBLE_EQ(0.25, statistics.rowValues[0]);
    EXPECT_TRUE(std::isnan(statistics.overallMean));
    EXPECT_FALSE(statistics.HasValue(7)); // column 1, row 2: empty
}

TEST(Histogram2DCells, MeansLeaveOutObjectsWithoutAValue)
{
    // One column, two rows; the cell data is missing for objects 1 and 3 and infinite for object 4.
    const std::vector<double> x = { 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 };
    const std::vector<double> y = { 0.2, 0.4, 1.5, 1.6, 0.1, 5.0 };
    const std::vector<double> z = { 4.0, NaN, 9.0, NaN, Infinity, 2.0 };
    HistogramAxis xAxis(0.0, 1.0, 1), yAxis(0.0, 2.0, 2);
    CellGrid grid;
    ASSERT_EQ(CellGrid::Outcome::Binned, CellGrid::Bin(x, y, xAxis, yAxis, false, grid));
    const CellStatistics statistics = CellStatistics::Means(grid, z);
    // Cell 0 holds objects 0, 1 and 4, but only object 0 has a finite value, so the mean is 4 and
    // infinity is treated like a missing value.
    EXPECT_DOUBLE_EQ(4.0, statistics.values[0]);
    EXPECT_DOUBLE_EQ(9.0, statistics.values[1]);
    // Object 5 lies outside the grid but counts in the overall mean.
    EXPECT_DOUBLE_EQ(5.0, statistics.overallMean);
    // Row values weight each cell mean by all of its objects over all objects of the row.
    EXPECT_DOUBLE_EQ(4.0, statistics.rowValues[0]);
    EXPECT_DOUBLE_EQ(9.0, statistics.rowValues[1]);
    // The weights are 3 and 2 objects, missing values included, which gives 2.4 + 3.6 = 6.
    // Weighting by the objects that have a value would give 6.5.
    EXPECT_DOUBLE_EQ(3 * 4.0 / 5 + 2 * 9.0 / 5, statistics.columnValues[0]);
}

TEST(Histogram2DCells, BadInputGivesNoCellsOrNoValues)
{
    const std::vector<double> none(5, NaN);
    const std::vector<double> some = { 1, 2, 3, 4, 5 };
    const std::vector<double> twoValues = { 1, 2, 1, 2, 1 };
    struct Case
    {
        const char* what;
        // References and a pointer to the vectors above, which must outlive the table. A null z
        // selects proportions instead of means.
        const std::vector<double>& x;
        const std::vector<double>& y;
        const std::vector<double>* z;
        bool quantiles;
        int bins;
        CellGrid::Outcome outcome;
        bool anyValue;
    };
    const Case cases[] = {
        { "x all missing", none, some, nullptr, false, 3, CellGrid::Outcome::Binned, false },
        { "y all missing", some, none, nullptr, false, 3, CellGrid::Outcome::Binned, false },
        { "cell data all missing", some, some, &none, false, 3, CellGrid::Outcome::Binned, false },
        { "fewer distinct x values than quantile bins", twoValues, some, nullptr, true, 3,
          CellGrid::Outcome::XQuantilesFailed, false },
        { "fewer distinct y values than quantile bins", some, twoValues, nullptr, true, 3,
          CellGrid::Outcome::YQuantilesFailed, false },
        { "x checked before y", twoValues, twoValues, nullptr, true, 3, CellGrid::Outcome::XQuantilesFailed, false },
        { "quantiles of nothing", none, none, nullptr, true, 1, CellGrid::Outcome::XQuantilesFailed, false },
        { "as many distinct values as quantile bins", twoValues, twoValues, nullptr, true, 2, CellGrid::Outcome::Binned,
          true },
    };
    for (const Case& c : cases) {
        HistogramAxis xAxis(0.0, 6.0, c.bins), yAxis(0.0, 6.0, c.bins);
        CellGrid grid;
        ASSERT_EQ(c.outcome, CellGrid::Bin(c.x, c.y, xAxis, yAxis, c.quantiles, grid)) << c.what;
        // After a failed outcome the grid is not used for statistics. Missing data alone does not
        // fail with equal bins: it gives a binned grid in which no cell has a value.
        if (c.outcome != CellGrid::Outcome::Binned)
            continue;
        const CellStatistics statistics =
            c.z ? CellStatistics::Means(grid, *c.z) : CellStatistics::Proportions(grid, 5);
        EXPECT_EQ(c.anyValue, statistics.AnyValue()) << c.what;
    }
}

// The accepted range is 1 to 1000, both included. The extremes of int check that the test of the
// range holds far outside it too.
TEST(Histogram2DCells, BinCountsOutsideTheDialogsRangeAreRefused)
{
    struct Case
    {
        int count;
        bool valid;
    };
    const Case cases[] = { { 0, false },   { -1, false },   { INT_MIN, false }, { 1, true },
                           { 1000, true }, { 1001, false }, { INT_MAX, false } };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, HistogramAxis::IsValidBinCount(c.count)) << c.count;
}

TEST(Histogram2DCells, BinningCanBeCancelled)
{
    // Enough samples for Bin to ask about progress at least twice, which the cancellation below
    // depends on.
    const std::vector<double> values(10000, 1.0);
    HistogramAxis xAxis(0.0, 2.0, 2), yAxis(0.0, 2.0, 2);
    CellGrid grid;
    int asked = 0;
    // Returning true lets the binning go on, and the second call returns false. The share done
    // must stay below 1 while work remains.
    const auto cancelLater = [&asked](double done) {
        EXPECT_GE(done, 0.0);
        EXPECT_LT(done, 1.0);
        return ++asked < 2;
    };
    EXPECT_EQ(CellGrid::Outcome::Cancelled, CellGrid::Bin(values, values, xAxis, yAxis, false, grid, cancelLater));
    // Exactly two calls: Bin stops at the first refusal and does not ask again.
    EXPECT_EQ(2, asked);
}

} // namespace
