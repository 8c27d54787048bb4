// Regularized bin values against figures computed apart from the program in
// tests/data/variogram/block_regularization.R: block-to-block means of a spherical model by brute
// force with gstat::variogramLine over the same 4 x 4 discretization, and the within-block mean of
// a square block from gstat's simple block kriging with one datum beyond the range. Also the fast
// distance and arctangent within their stated tolerances, the cell lookup at class boundaries,
// results identical for any thread count, cancellation, and the raster pixel pattern.

#include "VariogramRegularization.h"

#include "VariogramReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace VariogramFunctions;

namespace {

// Fast square roots in the pair tables leave the block means this close to exact ones.
constexpr double blockTolerance = 1e-3;

VariogramModelAtT Model(const QVector<VariogramBasicModel>& structures)
{
    VariogramModelAtT model;
    model.basicModels = structures;
    return model;
}

// The model of the R script: nugget 0.5 and a spherical structure of sill 2, range 3.5.
VariogramModelAtT ScriptModel()
{
    return Model({ VariogramBasicModel(VariogramBasicModel::Nugget, 0.5, 0, 0, 0),
                   VariogramBasicModel(VariogramBasicModel::Spherical, 2, 0, 3.5, 3.5) });
}

// The unit square at (x0, y0) with points at the interior nodes i / 5, as in the script.
QVector<DiscretizationPoint> Square(double x0, double y0)
{
    QVector<DiscretizationPoint> points;
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i)
            points.append({ x0 + i / 5.0, y0 + j / 5.0, 1.0 });
    return points;
}

// One all-directions class and one bin from 0 to far, with pairs everywhere.
EmpiricalVariogram OneCell(int objects, double far = 1000)
{
    EmpiricalVariogram empirical;
    empirical.angles = { VariogramReference::AllDirections() };
    empirical.bins = { { 0.0, far } };
    empirical.values = { { 7.5, 1.0 } };
    empirical.binCounts = { 1 };
    empirical.missingData = VELT_MissingData(MissingData::Vector, objects);
    return empirical;
}

struct Blocks
{
    VariogramCalcSettings settings;
    VariogramCalcExtras extras;
};

Blocks FromSquares(const QVector<QPointF>& corners)
{
    Blocks blocks;
    for (const QPointF& corner : corners) {
        blocks.settings.objectPoints.append(Square(corner.x(), corner.y()));
        blocks.settings.objectExtents.append(QRectF(corner.x(), corner.y(), 1, 1));
        blocks.extras.locations.append(corner + QPointF(0.5, 0.5));
    }
    blocks.extras.useLocations = true;
    return blocks;
}

double ReferenceFigure(const QString& key, int k = -1, int l = -1)
{
    for (const QStringList& row : VariogramReference::Rows(QStringLiteral("block_regularization.txt"))) {
        if (row.at(0) != key)
            continue;
        if (key == QLatin1String("within") && row.at(1).toInt() == k)
            return row.at(2).toDouble();
        if (key == QLatin1String("between") && row.at(1).toInt() == k && row.at(2).toInt() == l)
            return row.at(3).toDouble();
        if (key == QLatin1String("blockkriging"))
            return row.at(1).toDouble();
        if (key == QLatin1String("point"))
            return row.at(2).toDouble();
    }
    ADD_FAILURE() << "no reference figure " << key.toStdString();
    return std::nan("");
}

// A raster of the given columns and rows over the bounds.
RegularizationGrid Grid(int columns, int rows, const QRectF& bounds)
{
    RegularizationGrid grid;
    grid.columns = columns;
    grid.rows = rows;
    grid.bounds = bounds;
    return grid;
}

// Pixels sharing the points of the pattern, placed in pixel 0.
VariogramCalcSettings SharedPattern(const QVector<QPointF>& points = {})
{
    VariogramCalcSettings pattern;
    pattern.mode = VariogramCalcSettings::SharedPixelPattern;
    pattern.pixelPattern = points;
    return pattern;
}

const QVector<QPointF> scriptCorners = { { 0, 0 }, { 1, 0 }, { 2.5, 1 }, { 0, 6 } };

} // namespace

TEST(Regularization, FastDistanceAndArcTanWithinStatedTolerances)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1e4, 1e4);
    double worstDistance = 0.0, worstAngle = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const double dx = coordinate(random) * (i % 3 == 0 ? 1e-6 : 1.0);
        const double dy = coordinate(random);
        const double exact = std::hypot(dx, dy);
        worstDistance = std::max(worstDistance, std::abs(FastDistance(0, 0, dx, dy) - exact) / exact);
        worstAngle = std::max(worstAngle, std::abs(FastArcTan(dy, dx) - std::atan(dy / dx)));
    }
    EXPECT_LT(worstDistance, 2e-3);
    EXPECT_LT(worstAngle, 5e-3);
    EXPECT_EQ(FastDistance(3, 4, 3, 4), 0.0);
    EXPECT_EQ(FastArcTan(0, 0), 0.0);
    EXPECT_EQ(FastArcTan(1, 0), M_PI / 2);
    EXPECT_EQ(FastArcTan(-1, 0), M_PI / 2);
}

TEST(Regularization, BlockMeansAsGstatBruteForce)
{
    const Blocks blocks = FromSquares(scriptCorners);
    const VariogramModelAtT model = ScriptModel();
    const double within = ReferenceFigure(QStringLiteral("within"), 0);
    for (int k = 0; k < 4; ++k)
        for (int l = k + 1; l < 4; ++l) {
            Blocks pair;
            for (int i : { k, l }) {
                pair.settings.objectPoints.append(blocks.settings.objectPoints.at(i));
                pair.settings.objectExtents.append(blocks.settings.objectExtents.at(i));
                pair.extras.locations.append(blocks.extras.locations.at(i));
            }
            const RegularizationResult result =
                CalculateRegularizedBinValues(model, RegularizationGrid(), 2, OneCell(2), pair.settings, pair.extras);
            ASSERT_EQ(result.outcome, RegularizationResult::Complete);
            const double expected = ReferenceFigure(QStringLiteral("between"), k, l) - within;
            EXPECT_NEAR(result.binValues.at(0).second, expected, blockTolerance * expected) << k << " " << l;
            EXPECT_EQ(result.binValues.at(0).first, 7.5);
            EXPECT_NEAR(result.meanWithin, within, blockTolerance * within);
        }
}

TEST(Regularization, BlocksBeyondTheRangeTakeExactlyTheSill)
{
    const Blocks blocks = FromSquares({ scriptCorners.at(0), scriptCorners.at(3) });
    const RegularizationResult result = CalculateRegularizedBinValues(ScriptModel(), RegularizationGrid(), 2,
                                                                      OneCell(2), blocks.settings, blocks.extras);
    // 2.5 - within on both sides: the same within value, so the sill shows exactly once it is added back.
    EXPECT_DOUBLE_EQ(result.binValues.at(0).second + result.meanWithin, 2.5);
}

TEST(Regularization, WithinBlockMeanIsSillLessGstatBlockKrigingVariance)
{
    const VariogramModelAtT spherical = Model({ VariogramBasicModel(VariogramBasicModel::Spherical, 2, 0, 3.5, 3.5) });
    const QVector<DiscretizationPoint> square = Square(0, 0);
    QVector<PointPair> pairs;
    ASSERT_TRUE(WeightedWithinPairs(pairs, square.size(), square.constData()));
    EXPECT_EQ(pairs.size(), 16 * 17 / 2);
    const double expected = ReferenceFigure(QStringLiteral("blockkriging"));
    EXPECT_NEAR(AverageModelValue(pairs, spherical, 3.5, 0), expected, blockTolerance * expected);
    // With the nugget, as in the brute force: a point with itself adds nothing.
    EXPECT_NEAR(AverageModelValue(pairs, ScriptModel(), 3.5, 0), ReferenceFigure(QStringLiteral("within"), 0),
                blockTolerance * expected);
}

TEST(Regularization, OnePointBlocksGiveThePointModel)
{
    Blocks blocks;
    blocks.settings.objectPoints = { { { 0, 0, 1 } }, { { 1.7, 0, 1 } } };
    blocks.settings.objectExtents = { QRectF(0, 0, 0, 0), QRectF(1.7, 0, 0, 0) };
    blocks.extras.locations = { QPointF(0, 0), QPointF(1.7, 0) };
    const RegularizationResult result = CalculateRegularizedBinValues(ScriptModel(), RegularizationGrid(), 2,
                                                                      OneCell(2), blocks.settings, blocks.extras);
    const double expected = ReferenceFigure(QStringLiteral("point"));
    EXPECT_NEAR(result.binValues.at(0).second, expected, blockTolerance * expected);
    EXPECT_EQ(result.meanWithin, 0.0);
}

TEST(Regularization, PairsOnClassBoundariesAndWideClasses)
{
    EmpiricalVariogram empirical;
    empirical.angles = { { 0.0, M_PI / 4 }, { -M_PI / 2, M_PI / 2 + 0.1 }, { 3 * M_PI / 4 - 0.1, 3 * M_PI / 4 + 0.1 } };
    empirical.bins = { { 0, 2 }, { 1, 3 }, { 3, 4 } };
    struct Case
    {
        double distance;
        double angle;
        QVector<int> cells;
    } cases[] = {
        { 0.5, 0.0, { 0, 3 } },            // the lower boundary of the first class
        { 0.5, M_PI / 4, { 0, 3 } },       // its upper boundary
        { 1.5, M_PI / 8, { 0, 1, 3, 4 } }, // overlapping bins
        { 3.0, M_PI / 8, { 2, 5 } },       // a bin's low end belongs to it, its high end does not
        { 4.0, M_PI / 8, {} },             // beyond the last bin
        { 0.5, -M_PI / 4, { 3, 6 } },      // the opposite direction, 3 pi / 4, lies in the third class
        { 0.5, M_PI / 2, { 3, 3 } },       // a class wider than pi holds both directions
    };
    for (const Case& c : cases) {
        QVector<int> cells = FindPairBins(empirical.bins, empirical, c.distance, c.angle);
        std::sort(cells.begin(), cells.end());
        EXPECT_EQ(cells, c.cells) << c.distance << " " << c.angle;
    }
}

TEST(Regularization, SameSumsForAnyThreadCountAndCellsWithoutPairsAtZero)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(0, 20);
    QVector<QPointF> corners;
    for (int i = 0; i < 80; ++i)
        corners.append(QPointF(coordinate(random), coordinate(random)));
    Blocks blocks = FromSquares(corners);
    EmpiricalVariogram empirical;
    empirical.angles = { VariogramReference::Direction(0, 45), VariogramReference::Direction(90, 45) };
    empirical.bins = VariogramReference::Bins(1.0, 8);
    for (int cell = 0; cell < 16; ++cell) {
        empirical.values.append({ cell % 8 + 0.5, 1.0 });
        empirical.binCounts.append(cell == 5 ? 0 : 3);
    }
    empirical.missingData = VELT_MissingData(MissingData::Vector, corners.size());
    empirical.missingData.setMissing(3);
    empirical.excludedPairs.insert(VariogramPairKey(0, 1));
    const VariogramModelAtT model = ScriptModel();
    const RegularizationResult one = CalculateRegularizedBinValues(model, RegularizationGrid(), corners.size(),
                                                                   empirical, blocks.settings, blocks.extras, {}, 1);
    const RegularizationResult four = CalculateRegularizedBinValues(model, RegularizationGrid(), corners.size(),
                                                                    empirical, blocks.settings, blocks.extras, {}, 4);
    ASSERT_EQ(one.binValues.size(), 16);
    EXPECT_EQ(one.binValues, four.binValues);
    EXPECT_EQ(one.meanWithin, four.meanWithin);
    EXPECT_EQ(one.binValues.at(5), qMakePair(5.5, 0.0));
    EXPECT_GT(one.binValues.at(4).second, 0.0);
    // A missing object adds no within value of its own, but still counts among the objects.
    const double within = ReferenceFigure(QStringLiteral("within"), 0);
    EXPECT_NEAR(one.meanWithin, within * 79 / 80, blockTolerance * within);
}

TEST(Regularization, CancelEndsTheRunWithCellsAtZero)
{
    const Blocks blocks = FromSquares(scriptCorners);
    int calls = 0;
    const RegularizationResult result = CalculateRegularizedBinValues(
        ScriptModel(), RegularizationGrid(), 4, OneCell(4), blocks.settings, blocks.extras,
        [&](int) { return ++calls < 2; }, 1);
    EXPECT_EQ(result.outcome, RegularizationResult::Canceled);
    EXPECT_EQ(result.binValues.at(0), qMakePair(7.5, 0.0));
}

TEST(Regularization, ProgressNeverRunsBackAcrossTheTwoPasses)
{
    // One thread: the caller reports after every row of both passes (within-block pairs, then
    // pairs of blocks).
    const Blocks blocks = FromSquares(scriptCorners);
    QVector<int> seen;
    const RegularizationResult result = CalculateRegularizedBinValues(
        ScriptModel(), RegularizationGrid(), 4, OneCell(4), blocks.settings, blocks.extras,
        [&](int percent) {
        seen.append(percent);
        return true;
        },
        1);
    EXPECT_EQ(result.outcome, RegularizationResult::Complete);
    ASSERT_GE(seen.size(), 4);
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen.at(i), seen.at(i - 1)) << "report " << i;
    EXPECT_LE(seen.first(), 50);
    EXPECT_EQ(seen.last(), 100);
}

TEST(Regularization, PixelPatternAsEveryPixelWithItsOwnPoints)
{
    // A 3 x 2 grid of 2 x 1 pixels; the pattern's points repeated in every pixel, against the same
    // points given per pixel.
    const RegularizationGrid grid = Grid(3, 2, QRectF(10, 20, 6, 2));
    VariogramCalcSettings pattern = SharedPattern();
    const QRectF first = grid.PixelBounds(0);
    EXPECT_EQ(first, QRectF(10, 21, 2, 1));
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 4; ++i)
            pattern.pixelPattern.append(QPointF(first.x() + i * 2.0 / 5, first.y() + j / 3.0));
    VariogramCalcSettings own;
    VariogramCalcExtras locations;
    locations.useLocations = true;
    for (int pixel = 0; pixel < 6; ++pixel) {
        const QRectF bounds = grid.PixelBounds(pixel);
        QVector<DiscretizationPoint> points;
        for (const QPointF& p : pattern.pixelPattern)
            points.append({ p.x() + bounds.x() - first.x(), p.y() + bounds.y() - first.y(), 1.0 });
        own.objectPoints.append(points);
        locations.locations.append(bounds.center());
    }
    EmpiricalVariogram empirical;
    empirical.angles = { VariogramReference::Direction(0, 30), VariogramReference::Direction(90, 30) };
    // Bins centred on whole distances, clear of the fast square root's rounding at 1, 2, ...
    for (int k = 0; k < 6; ++k)
        empirical.bins.append({ k + 0.5, k + 1.5 });
    for (int cell = 0; cell < 12; ++cell) {
        empirical.values.append({ cell % 6 + 1.0, 1.0 });
        empirical.binCounts.append(1);
    }
    empirical.missingData = VELT_MissingData(MissingData::Vector, 6);
    const VariogramModelAtT model = Model({ VariogramBasicModel(VariogramBasicModel::Exponential, 1, 0, 2, 2) });
    const RegularizationResult fromPattern =
        CalculateRegularizedBinValues(model, grid, 6, empirical, pattern, locations);
    const RegularizationResult fromPoints = CalculateRegularizedBinValues(model, grid, 6, empirical, own, locations);
    ASSERT_EQ(fromPattern.binValues.size(), 12);
    for (int cell = 0; cell < 12; ++cell)
        EXPECT_NEAR(fromPattern.binValues.at(cell).second, fromPoints.binValues.at(cell).second, 2e-3) << cell;
    EXPECT_NEAR(fromPattern.meanWithin, fromPoints.meanWithin, 2e-3);
    // East: offsets at 2 (and the diagonal at 2.24) and at 4; north only the neighbour at 1.
    EXPECT_GT(fromPattern.binValues.at(1).second, 0.0);
    EXPECT_GT(fromPattern.binValues.at(3).second, 0.0);
    EXPECT_GT(fromPattern.binValues.at(6).second, 0.0);
    EXPECT_EQ(fromPattern.binValues.at(6 + 1).second, 0.0);
    // Without locations every offset counts once; the north cell holds the one offset (0, 1).
    const RegularizationResult fromOffsets = CalculateRegularizedBinValues(model, grid, 6, empirical, pattern, {});
    EXPECT_NEAR(fromOffsets.binValues.at(6).second, fromPattern.binValues.at(6).second, 1e-12);
    EXPECT_EQ(fromOffsets.meanWithin, fromPattern.meanWithin);
}

// A 3 x 3 grid of unit pixels with one point at each pixel's centre: a pixel pair's mean is the
// model at the centres' separation and the within mean is the model at 0, which is 0. The two
// diagonal offsets, one column across and one row up or down, are sqrt 2 apart in the directions
// of 45 and 135 degrees. An exponential of sill 1 whose range is 8 along 45 degrees and 2 across
// tells them apart: each diagonal class takes the offsets of its own diagonal at their own value,
// 1 - exp(-3 sqrt 2 / 8) at 45 degrees and 1 - exp(-3 sqrt 2 / 2) at 135, whether every pixel
// pair counts or every offset once.
TEST(Regularization, EachDiagonalClassTakesThePixelOffsetsOfItsOwnDiagonal)
{
    const RegularizationGrid grid = Grid(3, 3, QRectF(0, 0, 3, 3));
    const VariogramCalcSettings pattern = SharedPattern({ grid.PixelBounds(0).center() });
    VariogramCalcExtras everyPair;
    everyPair.useLocations = true;
    for (int pixel = 0; pixel < 9; ++pixel)
        everyPair.locations.append(grid.PixelBounds(pixel).center());
    EmpiricalVariogram empirical;
    empirical.angles = { VariogramReference::Direction(45, 20), VariogramReference::Direction(135, 20) };
    // Only the diagonal offsets: the sides at 1 and 2 and the knight's moves at 2.24 fall outside.
    empirical.bins = { { 1.2, 1.6 } };
    empirical.values = { { 1.4, 1.0 }, { 1.4, 1.0 } };
    empirical.binCounts = { 1, 1 };
    empirical.missingData = VELT_MissingData(MissingData::Vector, 9);
    const VariogramModelAtT model =
        Model({ VariogramBasicModel(VariogramBasicModel::Exponential, 1, VariogramReference::Radians(45), 2, 8) });
    const double expected[] = { 1 - std::exp(-3 * std::sqrt(2.0) / 8), 1 - std::exp(-3 * std::sqrt(2.0) / 2) };
    const std::pair<const char*, VariogramCalcExtras> ways[] = { { "every pixel pair", everyPair },
                                                                 { "every offset once", VariogramCalcExtras() } };
    for (const auto& [way, extras] : ways) {
        const RegularizationResult result = CalculateRegularizedBinValues(model, grid, 9, empirical, pattern, extras);
        ASSERT_EQ(result.outcome, RegularizationResult::Complete) << way;
        ASSERT_EQ(result.binValues.size(), 2) << way;
        EXPECT_EQ(result.meanWithin, 0.0) << way;
        for (int direction = 0; direction < 2; ++direction)
            EXPECT_NEAR(result.binValues.at(direction).second, expected[direction],
                        blockTolerance * expected[direction])
                << way << ", the class at " << (direction ? 135 : 45) << " degrees";
    }
}

TEST(Regularization, BadInputEndsCleanly)
{
    const VariogramModelAtT model = ScriptModel();
    struct Case
    {
        const char* name;
        RegularizationGrid grid;
        int objects;
        Blocks blocks;
        RegularizationResult::Outcome outcome;
    };
    QVector<Case> cases;
    {
        // A polygon without points takes part in no pair: the cell holds the one pair of the others.
        Case c {
            "polygon without points", {}, 3, FromSquares(scriptCorners.mid(0, 3)), RegularizationResult::Complete
        };
        c.blocks.settings.objectPoints[2].clear();
        cases.append(c);
    }
    {
        Case c { "zero weights", {}, 2, FromSquares(scriptCorners.mid(0, 2)), RegularizationResult::Complete };
        for (QVector<DiscretizationPoint>& points : c.blocks.settings.objectPoints)
            for (DiscretizationPoint& point : points)
                point.weight = 0.0;
        cases.append(c);
    }
    {
        Case c { "40,000-row raster", {}, 40000, {}, RegularizationResult::Complete };
        c.grid = { 1, 40000, QRectF(0, 0, 1, 40000) };
        c.blocks.settings.mode = VariogramCalcSettings::SharedPixelPattern;
        c.blocks.settings.pixelPattern = { QPointF(0.25, 39999.25), QPointF(0.75, 39999.75) };
        cases.append(c);
    }
    {
        Case c { "raster too large for its offset table", {}, 0, {}, RegularizationResult::OutOfMemory };
        c.grid = { 40000, 40000, QRectF(0, 0, 40000, 40000) };
        c.objects = 40000 * 40000 / 2;
        c.blocks.settings.mode = VariogramCalcSettings::SharedPixelPattern;
        c.blocks.settings.pixelPattern = { QPointF(0.5, 39999.5) };
        cases.append(c);
    }
    for (const Case& c : cases) {
        EmpiricalVariogram empirical = OneCell(c.objects, 10);
        const RegularizationResult result =
            CalculateRegularizedBinValues(model, c.grid, c.objects, empirical, c.blocks.settings, c.blocks.extras);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        if (c.outcome != RegularizationResult::Complete)
            continue;
        ASSERT_EQ(result.binValues.size(), 1) << c.name;
        EXPECT_TRUE(std::isfinite(result.binValues.at(0).second)) << c.name;
        EXPECT_TRUE(std::isfinite(result.meanWithin)) << c.name;
    }
    // The two blocks left of the first case: the brute-force value of blocks 0 and 1.
    EmpiricalVariogram empirical = OneCell(3);
    const RegularizationResult withoutPoints = CalculateRegularizedBinValues(
        model, RegularizationGrid(), 3, empirical, cases.at(0).blocks.settings, cases.at(0).blocks.extras);
    const double expected =
        ReferenceFigure(QStringLiteral("between"), 0, 1) - ReferenceFigure(QStringLiteral("within"), 0);
    EXPECT_NEAR(withoutPoints.binValues.at(0).second, expected, blockTolerance * expected);
}

// The 281 polygons of spData NY8, 16 random points each, against the vectorised brute force of
// bench/regularization_brute.R in ny8_regularized.txt: the centres' pairs in lags of 5 km.
TEST(Regularization, NY8PolygonsAsRBruteForce)
{
    Blocks blocks;
    blocks.extras.useLocations = true;
    int objects = 0;
    for (const QStringList& row : VariogramReference::Rows(QStringLiteral("ny8_discretization.txt"))) {
        const int object = row.at(1).toInt();
        const QPointF place(row.at(2).toDouble(), row.at(3).toDouble());
        if (object >= objects) {
            objects = object + 1;
            blocks.settings.objectPoints.resize(objects);
            blocks.settings.objectExtents.resize(objects);
            blocks.extras.locations.resize(objects);
        }
        if (row.at(0) == QLatin1String("c")) {
            blocks.extras.locations[object] = place;
            continue;
        }
        QVector<DiscretizationPoint>& points = blocks.settings.objectPoints[object];
        points.append({ place.x(), place.y(), 1.0 });
        // The box of the points stands in for the polygon's, which holds it.
        QRectF& extent = blocks.settings.objectExtents[object];
        extent = points.size() == 1
                     ? QRectF(place, QSizeF())
                     : QRectF(QPointF(std::min(extent.left(), place.x()), std::min(extent.top(), place.y())),
                              QPointF(std::max(extent.right(), place.x()), std::max(extent.bottom(), place.y())));
    }
    ASSERT_EQ(objects, 281);
    const QVector<QStringList> expected = VariogramReference::Rows(QStringLiteral("ny8_regularized.txt"));
    ASSERT_EQ(expected.size(), 10);
    EmpiricalVariogram empirical;
    empirical.angles = { VariogramReference::AllDirections() };
    empirical.bins = VariogramReference::Bins(5000, 10);
    for (int k = 0; k < 10; ++k) {
        empirical.values.append({ (k + 0.5) * 5000, 1.0 });
        empirical.binCounts.append(1);
    }
    empirical.missingData = VELT_MissingData(MissingData::Vector, objects);
    const VariogramModelAtT model = Model({ VariogramBasicModel(VariogramBasicModel::Spherical, 1, 0, 40000, 40000) });
    const RegularizationResult result =
        CalculateRegularizedBinValues(model, RegularizationGrid(), objects, empirical, blocks.settings, blocks.extras);
    ASSERT_EQ(result.outcome, RegularizationResult::Complete);
    for (int k = 0; k < 10; ++k) {
        const double value = expected.at(k).at(0).toDouble();
        EXPECT_NEAR(result.binValues.at(k).second, value, blockTolerance * value) << k;
    }
}

// Grid centres lie on bin and class boundaries; the pairs must land in the cells an empirical
// variogram with exact distances and angles counted them in.
TEST(Regularization, BlockPairsOnBoundariesLandWhereTheEmpiricalVariogramCountsThem)
{
    EmpiricalVariogram empirical;
    empirical.angles = { VariogramReference::Direction(0, 45), VariogramReference::Direction(90, 45) };
    empirical.bins = { { 0.0, 1.0 }, { 1.0, 2.0 } };
    empirical.values = { { 0.5, 1 }, { 1.5, 1 }, { 0.5, 1 }, { 1.5, 1 } };
    empirical.binCounts = { 1, 1, 1, 1 };
    empirical.missingData = VELT_MissingData(MissingData::Vector, 2);
    const struct
    {
        QPointF second;
        QVector<bool> filled;
    } cases[] = {
        { { 1, 0 }, { false, true, false, false } }, // east at exactly 1: the second bin
        { { 0, 1 }, { false, false, false, true } }, // north at exactly 1
        { { 1, 1 }, { false, true, false, true } },  // exactly 45 degrees: both classes
    };
    // All directions hold a pair at 90 degrees and its opposite: it still counts once, so that a
    // north neighbour weighs as much as an east one in the bin's mean.
    EmpiricalVariogram allDirections = OneCell(3, 1.6); // leaves out the third pair, at 1.8
    const Blocks row = FromSquares({ QPointF(0, 0), QPointF(1, 0), QPointF(0, 1.5) });
    const RegularizationResult mean =
        CalculateRegularizedBinValues(ScriptModel(), RegularizationGrid(), 3, allDirections, row.settings, row.extras);
    const Blocks eastPair = FromSquares({ QPointF(0, 0), QPointF(1, 0) });
    const double east = CalculateRegularizedBinValues(ScriptModel(), RegularizationGrid(), 2, OneCell(2, 2),
                                                      eastPair.settings, eastPair.extras)
                            .binValues.at(0)
                            .second;
    const Blocks north = FromSquares({ QPointF(0, 0), QPointF(0, 1.5) });
    const double northValue = CalculateRegularizedBinValues(ScriptModel(), RegularizationGrid(), 2, OneCell(2, 2),
                                                            north.settings, north.extras)
                                  .binValues.at(0)
                                  .second;
    EXPECT_NEAR(mean.binValues.at(0).second, (east + northValue) / 2, 1e-12);
    for (const auto& c : cases) {
        const Blocks blocks = FromSquares({ QPointF(0, 0), c.second });
        const RegularizationResult result = CalculateRegularizedBinValues(ScriptModel(), RegularizationGrid(), 2,
                                                                          empirical, blocks.settings, blocks.extras);
        for (int cell = 0; cell < 4; ++cell)
            EXPECT_EQ(result.binValues.at(cell).second > 0, c.filled.at(cell))
                << c.second.x() << " " << c.second.y() << " " << cell;
    }
}
