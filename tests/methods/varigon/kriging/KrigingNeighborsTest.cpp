// The neighbourhood search of kriging destinations: the 16 nearest meuse samples of every
// meuse.grid cell against FNN::get.knnx, an ellipse search against an isotropic one of transformed
// points, the tie, radius, sector and refusal rules on small fixtures, pixel templates, and the
// same lists from one tree searched by 1, 2 and 8 threads at once.

#include "KrigingGeometry.h"
#include "KrigingNeighbors.h"
#include "KrigingSettings.h"
#include "SearchGeometry.h"
#include "SearchSettings.h"

#include "TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

// Reads x,y rows below one header line, which is skipped. A row that does not split into exactly
// two cells is dropped without a failure, and a file that cannot be opened fails the test but
// still gives an empty list, because EXPECT_TRUE does not leave the function. The size checks in
// the FNN test guard against both.
QVector<QPointF> CsvPoints(const char* name)
{
    QFile file(TestPaths::Data(QStringLiteral("kriging/%1").arg(QLatin1String(name))));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    file.readLine();
    QVector<QPointF> points;
    while (!file.atEnd()) {
        const QList<QByteArray> cells = file.readLine().trimmed().split(',');
        if (cells.size() == 2)
            points.append(QPointF(cells[0].toDouble(), cells[1].toDouble()));
    }
    return points;
}

// A point tree of the points through the matrix, deleted with the fixture.
class Tree
{
public:
    Tree(const QVector<QPointF>& points, const PT_RotationMatrix& matrix = {})
    {
        // The id stored with a point is its position in the list, so the ids a search returns
        // index the same list that Search puts into sourcePoints.
        QVector<QPair<QPointF, int>> entries;
        for (int i = 0; i < points.size(); ++i)
            entries.append({ points[i], i });
        handle = VELT_CreatePointTreeFromPoints(entries, matrix);
    }
    ~Tree() { VELT_DeletePointTree(handle); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    int handle = -1;
};

// Settings for a plain search that nothing but the counts can limit: the radius of 1e12 exceeds
// the distances in these fixtures and no source is marked missing. Tests then tighten one field at
// a time. The points must be the list the tree was built from, in the same order; a tree of -1 is
// passed when the candidates come from an id list.
SearchSettings Search(const QVector<QPointF>& points, int tree, int maxObservations, int minObservations = 1)
{
    SearchSettings s;
    s.pointTreeId = tree;
    s.sourcePoints = points;
    s.maxObservations = maxObservations;
    s.minObservations = minObservations;
    s.radius = 1e12;
    s.sourceChecker = VELT_MissingValueChecker(points.size());
    return s;
}

// Returns the list in the order the search filled it, also when the verdict is false, so tests can
// check what a refused search had gathered. The default destination -1 equals no source id, so
// even with excludeSelf no point is left out.
QVector<int> Neighbors(const QPointF& at, const KrigingSettings& k, const SearchSettings& s, bool* verdict = nullptr,
                       int destination = -1)
{
    QVector<int> found;
    const bool ok = FindKrigingNeighbors(destination, at, k, s, found);
    if (verdict)
        *verdict = ok;
    return found;
}

// For comparisons where only the set is fixed, such as sources at equal distance whose order the
// rules leave open.
QVector<int> Sorted(QVector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST(KrigingNeighbors, SixteenNearestMeuseSamplesOfEveryGridCellEqualFnn)
{
    const QVector<QPointF> samples = CsvPoints("meuse.csv");
    const QVector<QPointF> cells = CsvPoints("meuse_grid.csv");
    ASSERT_EQ(samples.size(), 155);
    ASSERT_EQ(cells.size(), 3103);
    Tree tree(samples);
    ASSERT_GE(tree.handle, 0);
    const KrigingSettings k;
    const SearchSettings s = Search(samples, tree.handle, 16);
    QFile file(TestPaths::Data(QStringLiteral("kriging/knn16.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int compared = 0;
    while (!file.atEnd()) {
        const QList<QByteArray> row = file.readLine().trimmed().split(',');
        ASSERT_EQ(row.size(), 17);
        // The first column indexes the grid cells and the other 16 index the samples, both from 0
        // and in file order, so reordering either point file breaks the comparison.
        const int cell = row[0].toInt();
        QVector<int> expected;
        for (int i = 1; i < 17; ++i)
            expected.append(row[i].toInt());
        bool verdict = false;
        const QVector<int> found = Neighbors(cells[cell], k, s, &verdict);
        EXPECT_TRUE(verdict);
        // Sizes count too: a sample tied with the sixteenth would also enter and make the list 17
        // long.
        ASSERT_EQ(Sorted(found), Sorted(expected)) << "cell " << cell;
        ++compared;
    }
    // Without this count a shortened or empty neighbour file would pass, since the loop would
    // compare fewer cells or none.
    EXPECT_EQ(compared, 3103);
}

TEST(KrigingNeighbors, AnEllipseSearchFindsWhatAnIsotropicSearchOfTransformedPointsFinds)
{
    const QVector<QPointF> samples = CsvPoints("meuse.csv");
    const QVector<QPointF> cells = CsvPoints("meuse_grid.csv");
    // The angle is in radians from the x axis towards y. The minor axis is stretched by 1200 / 400
    // = 3, so both axis ends land at distance 1200 from the origin.
    const PT_RotationMatrix ellipse = SearchEllipseMatrix(1200, 400, 35 * M_PI / 180);
    // The ellipse's matrix maps its major axis onto x and stretches the minor axis to the major.
    const QPointF along = ellipse.Apply(QPointF(std::cos(35 * M_PI / 180), std::sin(35 * M_PI / 180)) * 1200);
    const QPointF across = ellipse.Apply(QPointF(-std::sin(35 * M_PI / 180), std::cos(35 * M_PI / 180)) * 400);
    EXPECT_NEAR(along.x(), 1200, 1e-9);
    EXPECT_NEAR(std::hypot(across.x(), across.y()), 1200, 1e-9);

    // This tree gets the original points and applies the matrix itself, while the second tree gets
    // points already transformed and no matrix. The search on the first must carry the same matrix
    // in its rotation, and its destination stays untransformed.
    Tree anisotropic(samples, ellipse);
    QVector<QPointF> transformed;
    for (const QPointF& p : samples)
        transformed.append(ellipse.Apply(p));
    Tree isotropic(transformed);
    const KrigingSettings k;
    SearchSettings a = Search(samples, anisotropic.handle, 12);
    a.rotation = ellipse;
    // The radius is measured after the matrix, so 1200 in both searches means the ellipse of 1200
    // by 400 on the ground.
    a.radius = 1200;
    SearchSettings b = Search(transformed, isotropic.handle, 12);
    b.radius = 1200;
    int differing = 0;
    for (int c = 0; c < cells.size(); c += 7) {
        bool va = false, vb = false;
        const QVector<int> fa = Neighbors(cells[c], k, a, &va);
        const QVector<int> fb = Neighbors(ellipse.Apply(cells[c]), k, b, &vb);
        // Compared unsorted, so the order of the neighbours has to agree as well as their choice.
        // Every seventh cell is tried.
        EXPECT_EQ(fa, fb) << c;
        EXPECT_EQ(va, vb);
        if (Sorted(fa) != Sorted(Neighbors(cells[c], k, Search(samples, isotropic.handle, 12))))
            ++differing;
    }
    EXPECT_GT(differing, 0) << "the ellipse changes some neighbourhoods";
}

TEST(KrigingNeighbors, TiesRadiusSectorsAndRefusalsFollowTheSearchRules)
{
    const KrigingSettings k;
    // Four points at distances 1, 2, 3, 4 and a fifth that ties with the fourth.
    const QVector<QPointF> line = { { 1, 0 }, { 0, 2 }, { -3, 0 }, { 0, -4 }, { 4, 0 } };
    {
        Tree tree(line);
        const QVector<int> found = Neighbors({ 0, 0 }, k, Search(line, tree.handle, 4));
        EXPECT_EQ(Sorted(found), (QVector<int> { 0, 1, 2, 3, 4 })) << "a tie at the last place enters too";
    }
    {
        QVector<QPointF> farther = line;
        // The squared distance is 16 * (1 + 1e-13), about 1.6e-12 above the 16 of point 3. That is
        // enough to keep the point out, so a tie means equal distances and not merely close ones.
        farther[4] = QPointF(4 * std::sqrt(1 + 1e-13), 0);
        Tree tree(farther);
        EXPECT_EQ(Sorted(Neighbors({ 0, 0 }, k, Search(farther, tree.handle, 4))), (QVector<int> { 0, 1, 2, 3 }));
    }
    Tree tree(line);
    struct Case
    {
        const char* what;
        int max, min, type;
        double radius;
        bool excludeSelf;
        int destination, rejected;
        QVector<int> expected;
        bool verdict;
    };
    // Fields run max, min, type, radius, excludeSelf, destination, rejected, with -1 for no
    // destination or no rejected source. In the first quadrant case 0 fills quadrant 0, 1 is
    // refused there, 2 and 3 enter quadrants 1 and 3, and the count reaches 3. Point 4 ties with 3
    // but its quadrant is full, so the expected order does not depend on which of the two comes
    // first.
    const Case cases[] = {
        { "radius stops the scan, also for a tie beyond it", 9, 1, 0, 3.5, false, -1, -1, { 0, 1, 2 }, true },
        { "first neighbour beyond the radius", 9, 0, 0, 0.5, false, -1, -1, {}, false },
        { "too few within the radius", 9, 4, 0, 3.5, false, -1, -1, { 0, 1, 2 }, false },
        { "minimum 0 with one found", 9, 0, 0, 1.5, false, -1, -1, { 0 }, true },
        { "excluded self never enters", 2, 1, 0, 10, true, 0, -1, { 1, 2 }, true },
        { "a rejected source does not count", 2, 1, 0, 10, false, -1, 1, { 0, 2 }, true },
        // Quadrants: 0 (1,0) q0, 1 (0,2) q0, 2 (-3,0) q1, 3 (0,-4) q3, 4 (4,0) q0.
        { "quadrants stop at the minimum; max caps a quadrant", 1, 3, 1, 10, false, -1, -1, { 0, 2, 3 }, true },
        { "quadrant minimum 0 stops at the first", 2, 0, 1, 10, false, -1, -1, { 0 }, true },
        { "quadrant minimum 0, the first refused", 2, 0, 1, 10, true, 0, -1, { 1 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchSettings s = Search(line, tree.handle, c.max, c.min);
        s.searchType = c.type;
        s.radius = c.radius;
        s.excludeSelf = c.excludeSelf;
        if (c.rejected >= 0)
            s.sourceChecker.setMissing(c.rejected);
        // Starts as the opposite of the expected verdict, so a value left unwritten cannot pass.
        bool verdict = !c.verdict;
        EXPECT_EQ(Neighbors({ 0, 0 }, k, s, &verdict, c.destination), c.expected);
        EXPECT_EQ(verdict, c.verdict);
    }

    // One coordinate that is not a number is enough to refuse the destination.
    for (const QPointF& missing : { QPointF(qQNaN(), qQNaN()), QPointF(0, qQNaN()) }) {
        bool verdict = true;
        EXPECT_TRUE(Neighbors(missing, k, Search(line, tree.handle, 4), &verdict).isEmpty());
        EXPECT_FALSE(verdict) << "a destination without a location";
    }

    // Quadrant search, at most 2 per quadrant, stop at 3: the stop comes first.
    const QVector<QPointF> east = { { 1, 0.1 }, { 2, 0.1 }, { 3, 0.1 }, { -10, 1 }, { 1, -11 } };
    Tree eastTree(east);
    // Points 0 and 1 fill quadrant 0, 2 is turned away, and 3 in quadrant 1 brings the count to 3.
    // Point 4 is never taken, although its quadrant is still empty.
    SearchSettings q = Search(east, eastTree.handle, 2, 3);
    q.searchType = SearchSettings::Quadrant;
    EXPECT_EQ(Neighbors({ 0, 0 }, k, q), (QVector<int> { 0, 1, 3 }));
}

// A search that keeps every candidate up to its maximum takes the tree's nearest points at once; one
// whose refusal rule is in play walks the tree nearest first (excluding destination -1 refuses
// nothing, but walks). Both give the same points in the same order and the same verdict: on
// scattered points, on a grid whose distances tie, on both mixed, for radii that cut the list short,
// that pass through a tie, or none, and maxima of 1 to 40.
TEST(KrigingNeighbors, TheNearestTakenAtOnceAreTheWalksList)
{
    // The fixed seed repeats the same points on each run. No expected list depends on them,
    // because the two ways of searching are compared with each other.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(0, 14);
    QVector<QPointF> scattered, grid;
    for (int i = 0; i < 300; ++i)
        scattered.append(QPointF(place(random), place(random)));
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c)
            grid.append(QPointF(c, r));
    const struct
    {
        const char* what;
        QVector<QPointF> points;
    } sets[] = { { "scattered", scattered }, { "grid", grid }, { "mixed", scattered.mid(0, 100) + grid } };
    // The first two make ties on the grid: (7.5, 7.5) has four equally near points, and (7, 7) has
    // four at exactly 1, the smallest radius. From (-5, 20) the nearest grid point, (0, 14), is
    // about 7.8 away, so the radii 3 and 1 leave its list empty.
    QVector<QPointF> destinations = { { 7, 7 }, { 7.5, 7.5 }, { 0, 0 }, { 14, 3.5 }, { -5, 20 } };
    for (int i = 0; i < 25; ++i)
        destinations.append(QPointF(place(random), place(random)));
    const KrigingSettings k;
    for (const auto& set : sets) {
        Tree tree(set.points);
        for (int max : { 1, 4, 16, 40 })
            for (double radius : { 1e12, 3.0, 1.0 })
                for (const QPointF& at : destinations) {
                    SCOPED_TRACE(testing::Message() << set.what << ", max " << max << ", radius " << radius << " at ("
                                                    << at.x() << ", " << at.y() << ")");
                    SearchSettings atOnce = Search(set.points, tree.handle, max);
                    atOnce.radius = radius;
                    SearchSettings walked = atOnce;
                    walked.excludeSelf = true;
                    // Opposite start values, so the verdicts can agree only if both were written.
                    bool atOnceVerdict = false, walkedVerdict = true;
                    const QVector<int> found = Neighbors(at, k, atOnce, &atOnceVerdict);
                    EXPECT_EQ(found, Neighbors(at, k, walked, &walkedVerdict, -1));
                    EXPECT_EQ(atOnceVerdict, walkedVerdict);
                    // With no effective radius the list must reach the maximum, as each set holds
                    // more than 40 points; ties may make it longer.
                    if (radius > 100) {
                        EXPECT_GE(found.size(), max);
                    }
                }
    }
}

TEST(KrigingNeighbors, SectorsOfPointsAndPixelsOnAxesAndDiagonals)
{
    struct Case
    {
        double dx, dy;
        int quadrant, octant;
    };
    // Sectors count counterclockwise from the positive x axis. For points, a direction on a
    // boundary falls into the lower sector: (0, 1) is still quadrant 0 and (-1, 0) still quadrant
    // 1. The offset (0, 0) goes to sector 0.
    const Case points[] = {
        { 0, 1, 0, 1 },   { 1, 0, 0, 0 },   { 1, 1, 0, 0 },  { -1, 0, 1, 3 }, { -1, 2, 1, 2 }, { -2, 1, 1, 3 },
        { -1, -2, 2, 5 }, { -2, -1, 2, 4 }, { 0, -1, 3, 6 }, { 2, -1, 3, 7 }, { 1, -2, 3, 6 }, { 0, 0, 0, 0 },
    };
    for (const Case& c : points) {
        EXPECT_EQ(PointSector(c.dx, c.dy, SearchSettings::Quadrant), c.quadrant) << c.dx << "," << c.dy;
        EXPECT_EQ(PointSector(c.dx, c.dy, SearchSettings::Octant), c.octant) << c.dx << "," << c.dy;
    }
    // A pixel straight above: row offset -1, direction +pi/2, quadrant 1, octant 2.
    const QVector<PixelOffset> above = PixelOffsets({ QPoint(0, -1), QPoint(1, 1), QPoint(-1, 0) }, 10, 20);
    // Pixels treat boundaries the other way: straight up is quadrant 1 here but 0 for a point, and
    // straight left is 2 rather than 1. PointSector and PixelSector therefore cannot replace each
    // other.
    EXPECT_DOUBLE_EQ(above[0].direction, M_PI / 2);
    EXPECT_EQ(PixelSector(above[0].direction, SearchSettings::Quadrant), 1);
    EXPECT_EQ(PixelSector(above[0].direction, SearchSettings::Octant), 2);
    EXPECT_DOUBLE_EQ(above[1].direction, std::atan2(-20, 10)); // below right
    EXPECT_EQ(PixelSector(above[1].direction, SearchSettings::Quadrant), 3);
    EXPECT_EQ(PixelSector(above[2].direction, SearchSettings::Quadrant), 2);
    // Offsets are scaled by the cell size, 10 wide and 20 high: 10 * 10 + 20 * 20.
    EXPECT_DOUBLE_EQ(above[1].squaredDistance, 500);
}

TEST(KrigingNeighbors, TheVariogramMetricOrdersByModelValueAndBeyondTheRangeByDistance)
{
    KrigingSettings k;
    VariogramModelAtT model;
    // The spherical value at a share r of the range is 1.5r - 0.5r^3. Point 1 has r = 6 / 20 and
    // value 0.44, point 0 has r = 1.5 / 2 and value 0.91, so 1 comes first. Points 2 and 3 are
    // both past the range at the sill of 1, and only their distances, 30 and 25, put 3 before 2.
    model.basicModels = { VariogramBasicModel(VariogramBasicModel::Spherical, 1, 0, 2, 20) };
    k.model = KrigingModel(model, { 0.0 });
    // Along the x axis the range is 20, across it 2: (0, 1.5) is nearer but more different.
    const QVector<QPointF> points = { { 0, 1.5 }, { 6, 0 }, { 0, 30 }, { 0, 25 } };
    SearchSettings s = Search(points, -1, 4);
    s.distanceMetric = SearchSettings::VariogramModel;
    s.candidateIds = { 0, 1, 2, 3 };
    s.candidateCount = 4;
    EXPECT_EQ(Neighbors({ 0, 0 }, k, s), (QVector<int> { 1, 0, 3, 2 }));
    // The radius still limits plain distance under this metric: 25 stays and 30 goes, though both
    // have the same model value.
    s.radius = 26;
    EXPECT_EQ(Neighbors({ 0, 0 }, k, s), (QVector<int> { 1, 0, 3 }));
    s.candidateCount = 2; // only the first ids of the list
    EXPECT_EQ(Neighbors({ 0, 0 }, k, s), (QVector<int> { 1, 0 }));
    Tree tree(points);
    // The maximum equals the number of points, so this checks the order the metric gives and not
    // which points a smaller maximum would keep.
    SearchSettings t = Search(points, tree.handle, 4);
    t.distanceMetric = SearchSettings::VariogramModel;
    EXPECT_EQ(Neighbors({ 0, 0 }, k, t), (QVector<int> { 1, 0, 3, 2 }));
}

TEST(KrigingNeighbors, PixelTemplatesAreDiscsNearestFirstAndSkipPixelsOutsideTheRaster)
{
    // 16 / (pi / 2) is about 10.19, which gives a radius of 3.19 cells and a disc covering 32
    // cells.
    EXPECT_NEAR(RasterSearchRadiusInCells(8, 0, 1), std::sqrt(16 / (M_PI / 2)), 1e-12);
    const QVector<QPoint> disc = BuildPixelOffsetTemplate(3, 3, 0.4, 50, 50);
    int inside = 0;
    // Counts 29 offsets; those at exactly 3 cells, such as (3, 0), belong to the disc. Both radii
    // are 3, so the angle of 0.4 must change nothing.
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
            inside += i * i + j * j <= 9;
    EXPECT_EQ(disc.size(), inside);
    EXPECT_EQ(disc.first(), QPoint(0, 0));
    for (int n = 1; n < disc.size(); ++n)
        EXPECT_LE(QPoint::dotProduct(disc[n - 1], disc[n - 1]), QPoint::dotProduct(disc[n], disc[n]));
    // The radius is 10 cells, but the 3 columns of the raster bound the column offsets.
    for (const QPoint& offset : BuildPixelOffsetTemplate(10, 10, 0, 3, 40))
        EXPECT_LE(std::abs(offset.x()), 3);
    // Elongated along x: (3, 0) is inside, (0, 3) is not.
    const QVector<QPoint> flat = BuildPixelOffsetTemplate(4, 1.5, 0, 50, 50);
    EXPECT_TRUE(flat.contains(QPoint(3, 0)));
    EXPECT_FALSE(flat.contains(QPoint(0, 3)));

    // A 4 x 3 raster kriged onto itself: the corner pixel 0 finds only pixels inside.
    KrigingSettings k;
    k.srcGeoProps.geoType = GeoProps::Raster;
    k.srcGeoProps.id = 7;
    k.srcGeoProps.columns = 4;
    k.srcGeoProps.rows = 3;
    k.destGeoProps = k.srcGeoProps;
    SearchSettings s;
    s.destinationIsSourceRaster = true;
    // Radius 1.5 takes in the diagonals at 1.41, so the template is a block of 3 x 3 pixels and
    // the maximum of 9 never cuts it.
    s.pixelTemplate = PixelOffsets(BuildPixelOffsetTemplate(1.5, 1.5, 0, 4, 3), 1, 1);
    s.maxObservations = 9;
    s.minObservations = 1;
    s.sourceChecker = VELT_MissingValueChecker(12);
    s.excludeSelf = true;
    // Ids run along the rows from the top left, so pixel 0 is centred at (0.5, 2.5) and 4 lies
    // below it. The offset one left and one down would give id 0 + 4 - 1 = 3, a valid id at the
    // far end of the top row, so the column has to be checked and not just the id.
    EXPECT_EQ(Sorted(Neighbors({ 0.5, 2.5 }, k, s, nullptr, 0)), (QVector<int> { 1, 4, 5 }));
    EXPECT_EQ(Sorted(Neighbors({ 1.5, 1.5 }, k, s, nullptr, 5)), (QVector<int> { 0, 1, 2, 4, 6, 8, 9, 10 }));
    // Four ties at distance 1 with a stop count of 2: all four enter.
    s.maxObservations = 2;
    EXPECT_EQ(Sorted(Neighbors({ 1.5, 1.5 }, k, s, nullptr, 5)), (QVector<int> { 1, 4, 6, 9 }));
    KrigingSettings polygons = k;
    polygons.srcGeoProps.geoType = GeoProps::Polygons;
    // Only the source type differs from settings that just found neighbours. The search must throw
    // here, because an empty list with a false verdict would look like a destination with too few
    // neighbours.
    EXPECT_THROW(Neighbors({ 0, 0 }, polygons, s, nullptr, 0), std::logic_error);
}

TEST(KrigingNeighbors, OneTreeSearchedFromManyThreadsGivesTheListsOfOne)
{
    const QVector<QPointF> samples = CsvPoints("meuse.csv");
    const QVector<QPointF> cells = CsvPoints("meuse_grid.csv");
    Tree tree(samples, SearchEllipseMatrix(900, 450, 1.0));
    const KrigingSettings k;
    SearchSettings s = Search(samples, tree.handle, 16);
    // Must be the matrix the tree was built with, so that the search measures distances in the
    // same space as the tree.
    s.rotation = SearchEllipseMatrix(900, 450, 1.0);
    s.searchType = SearchSettings::Octant;
    s.maxObservations = 3;
    s.minObservations = 16;
    const int searches = 1000;
    const auto run = [&](int threads) {
        // Sized before the threads start, and thread t takes searches t, t + threads and so on, so
        // each list has one writer and the vector never moves. The tree and both settings are
        // shared by all threads.
        std::vector<QVector<int>> lists(searches);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (int n = t; n < searches; n += threads)
                    FindKrigingNeighbors(-1, cells[(n * 3) % cells.size()], k, s, lists[n]);
            });
        // The threads hold references to the local lists, so all must be joined before the return.
        for (std::thread& worker : workers)
            worker.join();
        return lists;
    };
    const std::vector<QVector<int>> one = run(1);
    // At the edge of the samples only some octants hold any, 3 each at most.
    EXPECT_EQ(one[0].size(), 9);
    size_t total = 0;
    for (const QVector<int>& list : one)
        total += list.size();
    EXPECT_GT(total, size_t(searches) * 12);
    EXPECT_EQ(run(2), one);
    EXPECT_EQ(run(8), one);
}

TEST(KrigingNeighbors, HowOftenTheQuadrantMaximumBindsOnMeuse)
{
    // Sector searches stop at the minimum: with at most 4 per quadrant and 16 wanted, a quadrant's
    // cap turns candidates away only where one quadrant holds most of the nearest samples.
    const QVector<QPointF> samples = CsvPoints("meuse.csv");
    const QVector<QPointF> cells = CsvPoints("meuse_grid.csv");
    Tree tree(samples);
    const KrigingSettings k;
    // With at most 4 per quadrant, 16 is reached only when all four quadrants are full. A cell
    // where one runs short gets fewer neighbours and counts as binding too.
    SearchSettings s = Search(samples, tree.handle, 4, 16);
    s.searchType = SearchSettings::Quadrant;
    SearchSettings plain = Search(samples, tree.handle, 16);
    int binds = 0;
    for (const QPointF& cell : cells)
        if (Sorted(Neighbors(cell, k, s)) != Sorted(Neighbors(cell, k, plain)))
            ++binds;
    std::printf("quadrant maximum 4 of 16 binds at %d of %d meuse.grid cells\n", binds, int(cells.size()));
    // The count is printed for information; the test only requires that the maximum changes some
    // neighbourhood.
    EXPECT_GT(binds, 0);
}
