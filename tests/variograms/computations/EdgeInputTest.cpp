// Input the empirical variogram must survive: constant or missing data, too few objects, odd skip
// factors, no bins, no population, bad estimators and tables too small for the grid. Every case
// ends with empty bins or a clear problem text and the right number of entries, never a crash. Also
// the raster window's closed forms.

#include "VariogramReference.h"
#include "VariogramRasterWindow.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace VariogramReference;

namespace {

// Four points on a 3-4-5 triangle and its mirror, values 1, 2, 4, 8.
VariogramPairInput Square()
{
    // The six pairs lie 3, 3, 4, 4, 5 and 5 apart. The first bin therefore holds two pairs and the
    // second four, which is the { 2, 4 } that cases leaving the pairs intact expect.
    VariogramPairInput input;
    input.positions = { { 0, 0 }, { 3, 0 }, { 0, 4 }, { 3, 4 } };
    input.values = { 1, 2, 4, 8 };
    input.present = { true, true, true, true };
    input.bins = { { 0, 3.5 }, { 3.5, 6 } };
    input.angles = { AllDirections() };
    return input;
}

} // namespace

TEST(EdgeInput, EmptyBinsOrAProblemNeverACrash)
{
    // Each case changes one thing in the valid input. The counts hold one entry per bin and angle
    // class, so a rejected input still yields { 0, 0 }, while clearing the bins or the angles
    // yields an empty list without a problem text. Missing ids are reported for absent values and
    // for absent positions alike, and neither counts as a problem. A grid of 3 x 3 needs nine
    // objects, so four are refused; the search extents may be too long, because the grid itself
    // limits the search, and all six pairs are still found.
    const struct
    {
        const char* name;
        std::function<void(VariogramPairInput&)> change;
        QVector<int> counts;
        bool problem;
        QSet<int> missing;
    } cases[] = {
        { "as is", [](VariogramPairInput&) {}, { 2, 4 }, false, {} },
        { "constant data", [](VariogramPairInput& in) { in.values = { 5, 5, 5, 5 }; }, { 2, 4 }, false, {} },
        { "two objects",
          [](VariogramPairInput& in) {
              in.positions.resize(2);
              in.values.resize(2);
              in.present.resize(2);
          },
          { 1, 0 }, false, {} },
        { "one object",
          [](VariogramPairInput& in) {
              in.positions.resize(1);
              in.values.resize(1);
              in.present.resize(1);
          },
          { 0, 0 }, false, {} },
        { "no objects",
          [](VariogramPairInput& in) {
              in.positions.clear();
              in.values.clear();
              in.present.clear();
          },
          { 0, 0 }, false, {} },
        { "all missing", [](VariogramPairInput& in) { in.present.fill(false); }, { 0, 0 }, false, { 0, 1, 2, 3 } },
        { "no places", [](VariogramPairInput& in) { in.positions.clear(); }, { 0, 0 }, false, { 0, 1, 2, 3 } },
        { "skip factor 0", [](VariogramPairInput& in) { in.skip = 0; }, { 2, 4 }, false, {} },
        { "no bins", [](VariogramPairInput& in) { in.bins.clear(); }, {}, false, {} },
        { "no angle classes", [](VariogramPairInput& in) { in.angles.clear(); }, {}, false, {} },
        { "zero population",
          [](VariogramPairInput& in) {
              in.estimator = Poisson;
              in.secondValues = { 0, 0, 0, 0 };
          },
          { 2, 4 }, false, {} },
        { "estimator 7", [](VariogramPairInput& in) { in.estimator = 7; }, { 0, 0 }, true, {} },
        { "estimator -1", [](VariogramPairInput& in) { in.estimator = -1; }, { 0, 0 }, true, {} },
        { "weights missing", [](VariogramPairInput& in) { in.estimator = Weighted; }, { 0, 0 }, true, {} },
        { "weights short",
          [](VariogramPairInput& in) {
              in.estimator = Weighted;
              in.secondValues = { 1, 1 };
          },
          { 0, 0 }, true, {} },
        { "marks short", [](VariogramPairInput& in) { in.present.resize(3); }, { 0, 0 }, true, {} },
        { "grid not filled",
          [](VariogramPairInput& in) {
              in.columns = 3;
              in.rows = 3;
          },
          { 0, 0 }, true, {} },
        { "offset tables short",
          [](VariogramPairInput& in) {
              in.columns = 2;
              in.rows = 2;
              in.pixelOffsets = true;
              in.offsetDistances = { 0, 1 };
              in.offsetAngles = { 0, 1 };
              in.searchExtents = { 1, 1 };
          },
          { 0, 0 }, true, {} },
        { "search extents longer than the grid",
          [](VariogramPairInput& in) {
              in.columns = 2;
              in.rows = 2;
              in.pixelOffsets = true;
              VariogramRasterWindow::PixelOffsetTables(2, 2, 3.0, 4.0, in.offsetDistances, in.offsetAngles);
              in.searchExtents = { INT_MAX, INT_MAX, INT_MAX, INT_MAX };
          },
          { 2, 4 }, false, {} },
    };
    for (const auto& c : cases) {
        // A fresh input for each case keeps one change from leaking into the next.
        VariogramPairInput input = Square();
        c.change(input);
        const Outcome outcome = Compute(input);
        // A refused input also counts as completed; only the problem text tells it from a
        // calculation that ran.
        EXPECT_TRUE(outcome.completed) << c.name;
        EXPECT_EQ(outcome.counts, c.counts) << c.name;
        EXPECT_EQ(outcome.values.size(), c.counts.size()) << c.name;
        EXPECT_EQ(!outcome.problem.isEmpty(), c.problem) << c.name << " " << outcome.problem.toStdString();
        EXPECT_EQ(outcome.missing.missingIds(), c.missing) << c.name;
        // Empty bins and a zero population are where a division by 0 would show up as NaN or
        // infinity, so every entry is checked, including those of refused inputs.
        for (const auto& value : outcome.values)
            EXPECT_TRUE(std::isfinite(value.first) && std::isfinite(value.second) && value.second >= 0) << c.name;
    }
}

// The table of cases only asks whether there is a problem text; this fixes its wording for an
// estimator out of range.
TEST(EdgeInput, InvalidEstimatorIsNamed)
{
    VariogramPairInput input = Square();
    input.estimator = 5;
    EXPECT_EQ(Compute(input).problem, QStringLiteral("Invalid variogram estimator"));
}

TEST(EdgeInput, ConstantDataHasZeroSemivarianceAndVariance)
{
    VariogramPairInput input = Square();
    input.values = { 5, 5, 5, 5 };
    // Equal values make every difference exactly 0, so no tolerance is needed.
    for (const auto& value : Compute(input).values)
        EXPECT_EQ(value.second, 0.0);
    EXPECT_EQ(EmpiricalVariogramCalculation::DataVariance(Traditional, input.values, {}, input.present), 0.0);
    // Nothing present, or no population: no variance rather than 0 / 0.
    EXPECT_EQ(
        EmpiricalVariogramCalculation::DataVariance(Traditional, input.values, {}, { false, false, false, false }),
        0.0);
    // With all populations 0 there is no total weight to divide by, although every value is marked
    // present.
    EXPECT_EQ(EmpiricalVariogramCalculation::DataVariance(Poisson, input.values, { 0, 0, 0, 0 }, input.present), 0.0);
}

TEST(RasterWindow, SearchExtentsClosedForm)
{
    // Cells 2 wide and 3 high, distance 7: column offsets 0 .. 3 reach 7/3, sqrt(45)/3, sqrt(33)/3,
    // sqrt(13)/3 rows, truncated; offset 4 lies 8 away.
    EXPECT_EQ(VariogramRasterWindow::SearchExtents(6, 2.0, 3.0, 7.0), QVector<int>({ 2, 2, 1, 1, -1, -1 }));
    // The result has one entry per column of the grid, so a grid of two columns stops at offset 1
    // even though the distance reaches offset 3.
    EXPECT_EQ(VariogramRasterWindow::SearchExtents(2, 2.0, 3.0, 7.0), QVector<int>({ 2, 2 }));
    // An extent of 0 still covers the cell's own row, whereas -1 marks a column offset with no
    // cell in reach. Distance 0 therefore keeps the cell itself, and a negative distance not even
    // that.
    EXPECT_EQ(VariogramRasterWindow::SearchExtents(3, 2.0, 3.0, 0.0), QVector<int>({ 0, -1, -1 }));
    EXPECT_EQ(VariogramRasterWindow::SearchExtents(3, 2.0, 3.0, -1.0), QVector<int>({ -1, -1, -1 }));
    EXPECT_TRUE(VariogramRasterWindow::SearchExtents(0, 2.0, 3.0, 7.0).isEmpty());
    // Beyond what 16 bits, or an int, hold: saturated instead of wrapped.
    EXPECT_EQ(VariogramRasterWindow::SearchExtents(1, 1.0, 1e-3, 1e5), QVector<int>({ 100000000 }));
    // The quotient 1 / 1e-300 is finite but far above INT_MAX, and converting it to int unchecked
    // would be undefined behaviour.
    EXPECT_EQ(VariogramRasterWindow::SearchExtents(1, 1.0, 1e-300, 1.0), QVector<int>({ INT_MAX }));
    // A cell height of 0 makes the quotient infinite, which must saturate in the same way.
    EXPECT_EQ(VariogramRasterWindow::SearchExtents(1, 1.0, 0.0, 1.0), QVector<int>({ INT_MAX }));
}

TEST(RasterWindow, OffsetTablesClosedForm)
{
    QVector<float> distances;
    QVector<float> angles;
    // Four columns and three rows of cells 3 wide and 2 high give 12 entries, stored row by row,
    // so the offset (column, row) sits at row * 4 + column.
    VariogramRasterWindow::PixelOffsetTables(4, 3, 3.0, 2.0, distances, angles);
    ASSERT_EQ(distances.size(), 12);
    ASSERT_EQ(angles.size(), 12);
    // Offset (2, 2) is 6 across and 4 up: distance sqrt(36 + 16) and angle atan(4 / 6). In column
    // 0 the angle is a quarter turn, also for the zero offset, where the ratio would be 0 / 0.
    const struct
    {
        int column;
        int row;
        double distance;
        double angle;
    } cases[] = {
        { 0, 0, 0.0, M_PI / 2 },
        { 0, 2, 4.0, M_PI / 2 },
        { 1, 0, 3.0, 0.0 },
        { 2, 2, std::sqrt(52.0), std::atan(4.0 / 6.0) },
        { 3, 1, std::sqrt(85.0), std::atan(2.0 / 9.0) },
    };
    for (const auto& c : cases) {
        // The tables hold floats, so the expected doubles are narrowed first and compared within
        // float rounding.
        EXPECT_FLOAT_EQ(distances.at(c.row * 4 + c.column), float(c.distance)) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(angles.at(c.row * 4 + c.column), float(c.angle)) << c.column << "," << c.row;
    }
}

TEST(RasterWindow, WeightedMean)
{
    bool defined = false;
    // The third value is marked absent, so neither its 10 nor its weight 5 enters: (1 * 1 + 2 * 3)
    // / (1 + 3) = 7 / 4.
    EXPECT_DOUBLE_EQ(VariogramRasterWindow::WeightedMean({ 1, 2, 10 }, { 1, 3, 5 }, { true, true, false }, &defined),
                     7.0 / 4.0);
    EXPECT_TRUE(defined);
    // Weights adding up to 0 return 0.0, which could also be a real mean; only the flag tells them
    // apart. It is still true from the call before, so this also shows that the function clears
    // it.
    EXPECT_EQ(VariogramRasterWindow::WeightedMean({ 1, 2 }, { 0, 0 }, { true, true }, &defined), 0.0);
    EXPECT_FALSE(defined);
}
