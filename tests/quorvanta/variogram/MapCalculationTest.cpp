// The variogram map: meuse log(zinc) against gstat's map cell by cell
// (tests/data/variogram/variogram_map.R), hand-worked placements of single pairs, the estimators'
// cells, and the raster path through the search extents against the pair path over the pixels'
// centres, with and without a second dataset.

#include "../../variograms/computations/VariogramReference.h"
#include "variogram/VariogramMapCalculation.h"
#include "VariogramRasterWindow.h"

#include <gtest/gtest.h>

#include <random>

using namespace VariogramReference;

namespace {

VariogramMapInput Grid(int bins, double binSize, int estimator = Traditional)
{
    VariogramMapInput input;
    input.columns = 2 * bins + 1;
    input.rows = 2 * bins + 1;
    input.binSize = binSize;
    input.estimator = estimator;
    return input;
}

void AddPoint(VariogramMapInput& input, double x, double y, double value, double second = 0)
{
    input.positions.append(QPointF(x, y));
    input.values.append(value);
    input.secondValues.append(second);
    input.present.append(true);
}

VariogramMap MapOf(const VariogramMapInput& input)
{
    VariogramMap map;
    EXPECT_TRUE(VariogramMapCalculation::Run(input, nullptr, map));
    return map;
}

// The cells that hold pairs, as "column,row:count=value".
QString NonEmpty(const VariogramMap& map, int columns)
{
    QStringList cells;
    for (int i = 0; i < map.values.size(); ++i)
        if (map.pairCounts[i])
            cells << QStringLiteral("%1,%2:%3=%4")
                         .arg(i % columns)
                         .arg(i / columns)
                         .arg(map.pairCounts[i])
                         .arg(map.values[i]);
    return cells.join(QLatin1Char(' '));
}

} // namespace

TEST(MapCalculation, MeuseAsGstatsMapCellByCell)
{
    const VariogramPairInput points = Points(QStringLiteral("meuse_points.txt"));
    VariogramMapInput input = Grid(5, 97.31);
    input.positions = points.positions;
    input.values = points.values;
    input.present = points.present;
    const VariogramMap map = MapOf(input);
    int compared = 0;
    for (const QStringList& row : Rows(QStringLiteral("meuse_map.txt"))) {
        const int dx = row.at(1).toInt(), dy = row.at(2).toInt();
        // East is a column to the right, north a row up.
        const int cell = (5 + dx) + 11 * (5 - dy);
        const double gamma = row.at(4).toDouble();
        const std::string what = row.join(QLatin1Char(' ')).toStdString();
        EXPECT_NEAR(map.values[cell], gamma, 1e-12 * gamma) << what;
        EXPECT_EQ(map.pairCounts[cell], row.at(3).toInt()) << what;
        ++compared;
    }
    EXPECT_EQ(compared, 121);
}

TEST(MapCalculation, SinglePairsOnHandWorkedGrids)
{
    struct Case
    {
        const char* what;
        double dx;
        double dy;
        const char* cells;
    };
    // A 41 x 41 grid of cells of 1 with its centre at column and row 20; values 3 and 5 give a
    // semivariance of 4 / 2 = 2.
    const Case cases[] = {
        { "1.2 across", 1.2, 0, "19,20:1=2 21,20:1=2" },
        { "north is a row up", 0, 2.4, "20,18:1=2 20,22:1=2" },
        { "in the centre cell twice", 0.3, -0.2, "20,20:2=2" },
        { "outside the grid across", 21, 0, "" },
        { "outside the grid up", 0, -21, "" },
        { "nearest to the last column", 20.4, 0, "0,20:1=2 40,20:1=2" },
        { "nearest to the first column", -20.4, 0, "0,20:1=2 40,20:1=2" },
        { "beyond the last column's centre by more than half a cell", 20.7, 0, "" },
    };
    for (const Case& c : cases) {
        VariogramMapInput input = Grid(20, 1);
        AddPoint(input, 0, 0, 3);
        AddPoint(input, c.dx, c.dy, 5);
        EXPECT_EQ(NonEmpty(MapOf(input), 41).toStdString(), c.cells) << c.what;
    }
    // An excluded pair enters no cell.
    VariogramMapInput excluded = Grid(20, 1);
    AddPoint(excluded, 0, 0, 3);
    AddPoint(excluded, 1.2, 0, 5);
    excluded.excluded.insert(VariogramPairKey(0, 1));
    EXPECT_EQ(NonEmpty(MapOf(excluded), 41), QString());
}

TEST(MapCalculation, EstimatorsOfOneCell)
{
    struct Case
    {
        const char* what;
        int estimator;
        QVector<double> values;
        QVector<double> seconds;
        int denominator;
        const char* cells;
    };
    // Three points along x at 0, 1.1 and 2.2 on a 5 x 1 grid: the pairs 0-1 and 1-2 share the cells
    // at +-1, the pair 0-2 those at +-2.
    const Case cases[] = {
        // (1 + 4) / 4 = 1.25 at lag 1; 9 / 2 at lag 2.
        { "traditional", Traditional, { 0, 1, 3 }, {}, 1, "0,0:1=4.5 1,0:2=1.25 3,0:2=1.25 4,0:1=4.5" },
        // Residuals from means 0, 1, 1: differences 0 and 2 at lag 1, 2 at lag 2.
        { "residuals", Residuals, { 0, 1, 3 }, { 0, 1, 1 }, 1, "0,0:1=2 1,0:2=1 3,0:2=1 4,0:1=2" },
        // Weights 1, 2, 1: lag 1 (1 x 2 x 1 + 2 x 1 x 4) / (2 x 4) = 1.25; lag 2 9 / 2.
        { "weighted", Weighted, { 0, 1, 3 }, { 1, 2, 1 }, 1, "0,0:1=4.5 1,0:2=1.25 3,0:2=1.25 4,0:1=4.5" },
        // Equal values: every cell's variance is 0, so every value is 0.
        { "standardized without variance", Standardized, { 2, 2, 2 }, {}, 1, "0,0:1=0 1,0:2=0 3,0:2=0 4,0:1=0" },
        // Populations 0, 0, 2: pair 0-1 adds nothing but its count; pairs 0-2, 1-2 weigh 0.
        { "Poisson without population", Poisson, { 0, 1, 3 }, { 0, 0, 2 }, 1, "0,0:1=0 1,0:2=0 3,0:2=0 4,0:1=0" },
        // Populations 1, 1, 1: weights 1/2, mean rate 4/3 x 10 = 13.33 is the bias; every cell is
        // below it and shows 0.
        { "Poisson biased below zero", Poisson, { 0, 1, 3 }, { 1, 1, 1 }, 10, "0,0:1=0 1,0:2=0 3,0:2=0 4,0:1=0" },
        // Populations 1, 1, 1, denominator 1: bias 4/3; lag 2: (9 / 2 - 4/3) / (2 x 1/2) = 3.1667.
        { "Poisson", Poisson, { 0, 1, 3 }, { 1, 1, 1 }, 1, "0,0:1=3.16667 1,0:2=0 3,0:2=0 4,0:1=3.16667" },
    };
    for (const Case& c : cases) {
        VariogramMapInput input;
        input.columns = 5;
        input.rows = 1;
        input.binSize = 1;
        input.estimator = c.estimator;
        input.populationDenominator = c.denominator;
        for (int i = 0; i < 3; ++i)
            AddPoint(input, 1.1 * i, 0, c.values[i], c.seconds.value(i));
        if (c.seconds.isEmpty())
            input.secondValues.clear();
        EXPECT_EQ(NonEmpty(MapOf(input), 5).toStdString(), c.cells) << c.what;
    }
}

// A raster of 7 x 5 pixels of 10 x 8 read through its search extents gives the map of the pairs of
// its pixels' centres, under every estimator: the second values are read only when the estimator
// has them, and the Poisson bias carries the population denominator on both paths.
TEST(MapCalculation, RasterOffsetsAsThePairsOfThePixelCentres)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> draw(1, 5);
    const int columns = 7, rows = 5;
    QVector<double> values, seconds;
    for (int i = 0; i < columns * rows; ++i) {
        values << 10 * draw(random);
        seconds << draw(random);
    }
    for (int estimator : { int(Traditional), int(Standardized), int(Residuals), int(Weighted), int(Poisson) }) {
        VariogramMapInput raster = Grid(4, 9, estimator);
        raster.values = values;
        raster.present = QVector<bool>(columns * rows, true);
        raster.present[17] = false;
        if (EstimatorNeedsSecondDataset(estimator))
            raster.secondValues = seconds;
        raster.populationDenominator = 2;
        raster.pixelOffsets = true;
        raster.gridColumns = columns;
        raster.gridRows = rows;
        raster.cellWidth = 10;
        raster.cellHeight = 8;
        raster.searchExtents = VariogramRasterWindow::SearchExtents(columns, 10, 8, 1000);
        raster.excluded.insert(VariogramPairKey(3, 10));
        VariogramMapInput points = raster;
        points.pixelOffsets = false;
        for (int i = 0; i < columns * rows; ++i)
            points.positions << QPointF((i % columns + 0.5) * 10, -(i / columns + 0.5) * 8);
        const VariogramMap a = MapOf(raster), b = MapOf(points);
        ASSERT_EQ(a.values.size(), 81);
        EXPECT_EQ(a.pairCounts, b.pairCounts) << estimator;
        int nonZero = 0;
        for (int i = 0; i < 81; ++i) {
            EXPECT_NEAR(a.values[i], b.values[i], 1e-12 * std::abs(b.values[i]) + 1e-15) << estimator << " cell " << i;
            nonZero += a.values[i] != 0;
        }
        EXPECT_GT(nonZero, 20) << estimator;
    }
}

TEST(MapCalculation, CancelKeepsThePairsSeen)
{
    class StopAfterFirst : public VariogramProgress
    {
    public:
        bool Continue(int) override { return false; }
    };
    VariogramMapInput input = Grid(2, 1);
    AddPoint(input, 0, 0, 3);
    AddPoint(input, 1, 0, 5);
    AddPoint(input, 2, 0, 9);
    StopAfterFirst stop;
    VariogramMap map;
    EXPECT_FALSE(VariogramMapCalculation::Run(input, &stop, map));
    // Only the first object's pairs: 0-1 at lag 1, 0-2 at lag 2.
    EXPECT_EQ(NonEmpty(map, 5), QStringLiteral("0,2:1=18 1,2:1=2 3,2:1=2 4,2:1=18"));
}
