// The pairs of the model dialog's Cloud page: meuse log(zinc) against gstat's cloud
// (tests/data/variogram/variogram_cloud.R; the page plots the plain squared difference, twice
// gstat's gamma), the direction window of both forms on hand-worked angles, and a raster's pixel
// pairs by offsets with their ego rule worked out on a 3 x 2 grid.

#include "../../variograms/computations/VariogramReference.h"
#include "variogram/VariogramCloudScan.h"
#include "VariogramRasterWindow.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace VariogramReference;

namespace {

struct Pair
{
    int ego, neighbour;
    double distance, squared;
};

std::vector<Pair> Scan(const VariogramCloudScanInput& input, VariogramProgress* progress = nullptr,
                       bool* complete = nullptr)
{
    std::vector<Pair> pairs;
    const bool done = VariogramCloudScan::Run(input, progress, [&](int ego, int neighbour, double d, double s) {
        pairs.push_back({ ego, neighbour, d, s });
    });
    if (complete)
        *complete = done;
    return pairs;
}

double Degrees(double d) { return d * M_PI / 180.0; }

// The 3 x 2 grid of 1 x 1 cells, pixel index row x 3 + column, row 0 the northern one:
//   row 0:  1  2  4
//   row 1:  8 16 32
VariogramCloudScanInput Grid(double reach, double angle, double tolerance)
{
    VariogramCloudScanInput input;
    input.raster = input.pixelOffsets = true;
    input.columns = 3;
    input.rows = 2;
    input.values = { 1, 2, 4, 8, 16, 32 };
    input.present = QVector<bool>(6, true);
    VariogramRasterWindow::PixelOffsetTables(3, 2, 1.0, 1.0, input.offsetDistances, input.offsetAngles);
    input.searchExtents = VariogramRasterWindow::SearchExtents(3, 1.0, 1.0, reach);
    input.maximumDistance = reach;
    input.direction = VariogramCloudScan::DirectionFromDegrees(angle);
    input.tolerance = VariogramCloudScan::ToleranceFromDegrees(tolerance);
    return input;
}

QString Keys(const std::vector<Pair>& pairs)
{
    QStringList keys;
    for (const Pair& p : pairs)
        keys << QStringLiteral("%1-%2").arg(p.ego).arg(p.neighbour);
    keys.sort();
    return keys.join(QLatin1Char(' '));
}

} // namespace

TEST(CloudPageScan, MeuseIsTwiceGstatsCloudPairByPair)
{
    struct Case
    {
        const char* name;
        double range, angle, tolerance;
    };
    const Case cases[] = { { "all500", 500, 0, 90 }, { "dir45", 500, 45, 22.5 } };
    const VariogramPairInput points = Points(QStringLiteral("meuse_points.txt"));
    ASSERT_EQ(points.positions.size(), 155);
    for (const Case& c : cases) {
        QMap<QPair<int, int>, QPair<double, double>> expected;
        for (const QStringList& row : Rows(QStringLiteral("meuse_cloud.txt")))
            if (row.at(0) == QLatin1String(c.name))
                expected.insert({ row.at(1).toInt(), row.at(2).toInt() },
                                { row.at(3).toDouble(), row.at(4).toDouble() });
        ASSERT_FALSE(expected.isEmpty()) << c.name;
        VariogramCloudScanInput input;
        input.positions = points.positions;
        input.values = points.values;
        input.present = points.present;
        input.maximumDistance = c.range;
        input.direction = VariogramCloudScan::DirectionFromDegrees(c.angle);
        input.tolerance = VariogramCloudScan::ToleranceFromDegrees(c.tolerance);
        const std::vector<Pair> pairs = Scan(input);
        ASSERT_EQ(int(pairs.size()), expected.size()) << c.name;
        for (const Pair& p : pairs) {
            const auto it = expected.constFind({ p.ego, p.neighbour });
            ASSERT_NE(it, expected.cend()) << c.name << " " << p.ego << "-" << p.neighbour;
            EXPECT_NEAR(p.distance, it->first, 1e-9) << c.name;
            EXPECT_NEAR(p.squared, 2.0 * it->second, 1e-12) << c.name;
        }
    }
}

TEST(CloudPageScan, DirectionWindowOnBothSidesOfTheAxis)
{
    struct Case
    {
        double pairAngle, angle, tolerance;
        bool objects, pixels;
    };
    // Angles in degrees; the window is [angle - tolerance, angle + tolerance) for objects and
    // (angle - tolerance, angle + tolerance] for pixels, either way along the pair's axis.
    const Case cases[] = {
        // The page's defaults take every direction.
        { 0, 0, 90, true, true },
        { 90, 0, 90, true, true },
        { -90, 0, 90, true, true },
        { 180, 0, 90, true, true },
        { 37, 0, 90, true, true },
        // 360 degrees is 0 degrees.
        { 5, 360, 10, true, true },
        { 175, 360, 10, true, true },
        { 15, 360, 10, false, false },
        // East-west pairs at 180 degrees, pointing either way.
        { 0, 180, 10, true, true },
        { 180, 180, 10, true, true },
        { -175, 180, 10, true, true },
        { 8, 180, 10, true, true },
        { 12, 180, 10, false, false },
        // A window reaching past 180 degrees still holds the angles on the other side of it.
        { 180, 181, 10, true, true },
        { 0, 181, 10, true, true },
        { -172, 181, 10, true, true },
        { 170, 181, 10, false, false },
    };
    for (const Case& c : cases) {
        const double direction = VariogramCloudScan::DirectionFromDegrees(c.angle);
        const double tolerance = VariogramCloudScan::ToleranceFromDegrees(c.tolerance);
        const double angle = Degrees(c.pairAngle);
        EXPECT_EQ(VariogramCloudScan::InWindow(angle, direction, tolerance, false), c.objects)
            << c.pairAngle << " in " << c.angle << " +- " << c.tolerance;
        EXPECT_EQ(VariogramCloudScan::InWindow(angle, direction, tolerance, true), c.pixels)
            << c.pairAngle << " in " << c.angle << " +- " << c.tolerance << " (pixels)";
    }
    // The window's ends, in radians that add up exactly: [0.25, 0.75) for objects, (0.25, 0.75]
    // for pixels.
    EXPECT_TRUE(VariogramCloudScan::InWindow(0.25, 0.5, 0.25, false));
    EXPECT_FALSE(VariogramCloudScan::InWindow(0.25, 0.5, 0.25, true));
    EXPECT_FALSE(VariogramCloudScan::InWindow(0.75, 0.5, 0.25, false));
    EXPECT_TRUE(VariogramCloudScan::InWindow(0.75, 0.5, 0.25, true));
    EXPECT_DOUBLE_EQ(VariogramCloudScan::DirectionFromDegrees(270), -M_PI / 2);
    EXPECT_DOUBLE_EQ(VariogramCloudScan::DirectionFromDegrees(180), M_PI);
}

TEST(CloudPageScan, RasterPixelPairsByOffsetsWithTheirEgo)
{
    struct Case
    {
        double reach, angle, tolerance;
        const char* keys;
    };
    // Within 1.5 every pixel pairs with its eight neighbours: 4 east-west, 3 north-south and 4
    // diagonal pairs. The ego is the pixel in the lower column, in one column the lower row.
    // Rows grow southwards, so 0-4 (row 0 to row 1, one column east) points south-east and 3-1
    // north-east.
    const Case cases[] = {
        { 1.5, 0, 90, "0-1 0-3 0-4 1-2 1-4 1-5 2-5 3-1 3-4 4-2 4-5" },
        { 1.0, 0, 90, "0-1 0-3 1-2 1-4 2-5 3-4 4-5" },
        { 1.5, 0, 10, "0-1 1-2 3-4 4-5" },
        { 1.5, 90, 10, "0-3 1-4 2-5" },
        { 1.5, 45, 10, "3-1 4-2" },
        { 1.5, 135, 10, "0-4 1-5" },
        { 2.0, 0, 10, "0-1 0-2 1-2 3-4 3-5 4-5" },
        { 0.5, 0, 90, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(Scan(Grid(c.reach, c.angle, c.tolerance))), QString::fromLatin1(c.keys))
            << c.reach << " " << c.angle << " " << c.tolerance;

    // Squared differences and distances: 3-1 is 8 to 2 over sqrt 2.
    for (const Pair& p : Scan(Grid(1.5, 45, 10))) {
        if (p.ego == 3) {
            EXPECT_DOUBLE_EQ(p.squared, 36.0);
            EXPECT_NEAR(p.distance, std::sqrt(2.0), 1e-6);
        }
    }
    // A missing pixel takes no part, as ego or as neighbour.
    VariogramCloudScanInput gap = Grid(1.0, 0, 90);
    gap.present[4] = false;
    EXPECT_EQ(Keys(Scan(gap)), QStringLiteral("0-1 0-3 1-2 2-5"));
}

TEST(CloudPageScan, ObjectsWithoutValueOrPlaceAndTheDistanceLimit)
{
    VariogramCloudScanInput input;
    // Values 1, 2, 4 at (0, 0), (1, 0), (3, 0); then one without a place and one without a value.
    input.positions = { { 0, 0 }, { 1, 0 }, { 3, 0 }, { HUGE_VAL, HUGE_VAL }, { 2, 0 } };
    input.values = { 1, 2, 4, 5, 7 };
    input.present = { true, true, true, true, false };
    input.tolerance = M_PI / 2;
    struct Case
    {
        double reach;
        const char* keys;
    };
    // The pair exactly at the maximum distance is drawn.
    const Case cases[] = { { 3, "0-1 0-2 1-2" }, { 2, "0-1 1-2" }, { 0.5, "" } };
    for (const Case& c : cases) {
        input.maximumDistance = c.reach;
        EXPECT_EQ(Keys(Scan(input)), QString::fromLatin1(c.keys)) << c.reach;
    }
    input.maximumDistance = 3;
    for (const Pair& p : Scan(input)) {
        if (p.ego == 0 && p.neighbour == 2) {
            EXPECT_DOUBLE_EQ(p.squared, 9.0);
        }
    }
}

TEST(CloudPageScan, StopKeepsThePairsHandedOver)
{
    const VariogramPairInput points = Points(QStringLiteral("meuse_points.txt"));
    VariogramCloudScanInput input;
    input.positions = points.positions;
    input.values = points.values;
    input.present = points.present;
    input.maximumDistance = 500;
    bool complete = true;
    StopAt stop(50);
    const size_t some = Scan(input, &stop, &complete).size();
    EXPECT_FALSE(complete);
    EXPECT_GT(some, 0u);
    EXPECT_LT(some, 1600u);
}
