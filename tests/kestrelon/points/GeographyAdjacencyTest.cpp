/*
 * Checks who borders or lies nearest whom in geographies that the tests build, write to a
 * temporary file and open again. The queries ask at time 50, so a chain whose range ends earlier
 * must not show up in the answers. Polygon answers come back in record numbers, which the tests
 * translate to chain ids through maps filled from the records present at time 50; point
 * adjacencies are already keyed by chain. The expected neighbours come from a separate source in
 * each test: arithmetic on a grid, pairs worked by hand, brute force over all distances, or a
 * table of relations read from a file.
 */
#include "GeographyFixtures.h"
#include "GridContiguity.h"
#include "HilbertTreeRecordLoader.h"
#include "IrregularPolygons.h"
#include "PointFixtures.h"
#include "PoolSizes.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

namespace {
// A grid of unit squares, one chain per cell under the cell's id, present over [0,100].
struct Grid
{
    // Stays null when the file could not be written, so a test asserts it before any query.
    std::unique_ptr<Kestrels> geography;
    // The two maps are inverses of each other and hold only the records present at time 50.
    std::map<int, int> cellOfRecord;
    std::map<int, int> recordOfCell;

    // Keeps the order of the records, which matters where neighbours are listed order by order. A
    // record that was not present at time 50 makes at() throw instead of passing unnoticed.
    std::vector<int> Cells(const QVector<int>& records) const
    {
        std::vector<int> cells;
        for (int r : records)
            cells.push_back(cellOfRecord.at(r));
        return cells;
    }
    // Drops order and duplicates, so a test that must notice a repeated neighbour also compares
    // the size of the list.
    std::set<int> CellSet(const QVector<int>& records) const
    {
        const std::vector<int> cells = Cells(records);
        return std::set<int>(cells.begin(), cells.end());
    }
};

// Cells are numbered row by row from 0: row 4, column 4 of a grid with 10 columns is cell 44. A
// cell listed in holes gets no chain, but the ids after it do not shift, so ids remain positions
// on the grid.
Grid MakeGrid(const QTemporaryDir& dir, int rows, int columns, const std::set<int>& holes)
{
    const std::string path = dir.filePath("grid.geo").toStdString();
    VELTBuilder builder(RectInT(Rect2D { 0, double(columns), 0, double(rows) }, timeRange(0, 100, true, true)), nullptr,
                        nullptr);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!holes.count(r * columns + c))
                builder.CreateChain({ UnitSquare(c, r) }, { Range("[0,100]") }, r * columns + c);
    Grid grid;
    // A failed write returns the grid with a null geography and empty maps.
    if (!builder.Finish(path.c_str(), nullptr))
        return grid;
    grid.geography = OpenGeography(path);
    for (int record : grid.geography->GetObservationsAtTime(50)) {
        const int cell = ChainOfRecord(*grid.geography, record);
        grid.cellOfRecord[record] = cell;
        grid.recordOfCell[cell] = record;
    }
    return grid;
}

// Global because the callback is a plain function with no argument to carry a counter; the test
// that uses it sets it to 0 first.
int gCalls = 0;
bool CountCalls(int, const char*)
{
    ++gCalls;
    return true;
}
} // namespace

// In a 2 x 2 grid all four cells meet at the centre, so each has 3 queen neighbours, and rook
// drops the diagonal one, leaving 2. The row of five then shows how the list of one polygon is
// ordered.
TEST(PolygonContiguity, SmallGridsQueenAndRook)
{
    QTemporaryDir dir;
    Grid square = MakeGrid(dir, 2, 2, {});
    ASSERT_TRUE(square.geography);
    for (bool queen : { true, false }) {
        QMap<int, QVector<int>> neighbors;
        ASSERT_TRUE(square.geography->CalculatePolygonAdjacencies(queen, 50, 1, false, neighbors, nullptr));
        ASSERT_EQ(4, neighbors.size());
        for (auto it = neighbors.begin(); it != neighbors.end(); ++it)
            EXPECT_EQ(queen ? 3 : 2, it.value().size()) << "cell " << square.cellOfRecord.at(it.key());
    }

    Grid row = MakeGrid(dir, 1, 5, {});
    QMap<int, QVector<int>> neighbors;
    gCalls = 0;
    ASSERT_TRUE(row.geography->CalculatePolygonAdjacencies(false, 50, 2, true, neighbors, CountCalls));
    // At least four calls are required; the exact number is left open.
    EXPECT_LT(3, gCalls);
    // Its own id first, then the direct neighbours, then the second order.
    const std::vector<int> middle = row.Cells(neighbors[row.recordOfCell[2]]);
    // Cell 2 of the row 0..4 gives five entries: itself, two at order 1 and two at order 2. The
    // size must hold before the list is cut at fixed offsets below. Within one order the sequence
    // is free, hence the sets.
    ASSERT_EQ(5u, middle.size());
    EXPECT_EQ(2, middle[0]);
    EXPECT_EQ((std::set<int> { 1, 3 }), std::set<int>(middle.begin() + 1, middle.begin() + 3));
    EXPECT_EQ((std::set<int> { 0, 4 }), std::set<int>(middle.begin() + 3, middle.end()));
    // At the end of the row each order holds a single cell, so here the whole list can be compared
    // in sequence.
    EXPECT_EQ((std::vector<int> { 0, 1, 2 }), row.Cells(neighbors[row.recordOfCell[0]]));

    // One polygon: its rings and its flat list, without the excluded ids.
    const QVector<QSet<int>> rings = row.geography->CalculatePolygonNeighborRings(row.recordOfCell[0], 50, true, 3);
    // The rings do not include the polygon itself: index 0 is order 1. From cell 0 of the row,
    // orders 1, 2 and 3 are cells 1, 2 and 3.
    ASSERT_EQ(3, rings.size());
    EXPECT_EQ((std::set<int> { 1 }), row.CellSet(rings[0].values().toVector()));
    EXPECT_EQ((std::set<int> { 2 }), row.CellSet(rings[1].values().toVector()));
    EXPECT_EQ((std::set<int> { 3 }), row.CellSet(rings[2].values().toVector()));
    const QVector<int> flat =
        row.geography->CalculatePolygonAdjacencies(row.recordOfCell[2], 50, true, 2, QSet<int> { row.recordOfCell[2] });
    EXPECT_EQ((std::set<int> { 0, 1, 3, 4 }), row.CellSet(flat));
    // The set above would hide a neighbour listed twice; the size does not.
    EXPECT_EQ(4, flat.size());
}

// A grid of 10 x 10 cells and one of 24 x 24, whose bordering pairs the pool shares out in several
// tasks; the neighbours are the same on pools of every size.
TEST(PolygonContiguity, GridsWithAHoleFollowTheGridOnEveryPoolSize)
{
    for (int side : { 10, 24 }) {
        SCOPED_TRACE(testing::Message() << side << " x " << side);
        QTemporaryDir dir;
        // Cell 44 is row 4, column 4 in the grid of 10 and row 1, column 20 in the grid of 24. It
        // is an inner cell both times, so second-order neighbours must be reached around it.
        const std::set<int> holes { 44 };
        Grid grid = MakeGrid(dir, side, side, holes);
        ASSERT_TRUE(grid.geography);
        for (bool queen : { true, false }) {
            const QMap<int, QVector<int>> neighbors = ExpectSameOnPoolSizes([&] {
                QMap<int, QVector<int>> found;
                // EXPECT rather than ASSERT, because ASSERT returns without a value and this
                // lambda has to return its map.
                EXPECT_TRUE(grid.geography->CalculatePolygonAdjacencies(queen, 50, 2, false, found, nullptr));
                return found;
            });
            const auto first = GridContiguity(side, side, queen, holes);
            for (const auto& entry : grid.recordOfCell) {
                const int cell = entry.first;
                std::set<int> expected = Layer(first, cell, 1);
                const std::set<int> second = Layer(first, cell, 2);
                const std::vector<int> got = grid.Cells(neighbors[entry.second]);
                // Checked before the list is split: if it were shorter than the first layer, the
                // iterator offsets below would run past its end. It also catches a cell listed
                // twice, which the sets would hide.
                ASSERT_EQ(expected.size() + second.size(), got.size()) << "cell " << cell;
                EXPECT_EQ(expected, std::set<int>(got.begin(), got.begin() + long(expected.size()))) << "cell " << cell;
                EXPECT_EQ(second, std::set<int>(got.begin() + long(expected.size()), got.end())) << "cell " << cell;
            }
            // Corner cell 0: queen 3 and 5, rook 2 and 3, counted on the grid.
            EXPECT_EQ(queen ? 8 : 5, neighbors[grid.recordOfCell[0]].size());
        }
    }
}

// One polygon's rings up to order 3, for every cell, as the grid gives them.
TEST(PolygonContiguity, OnePolygonsRingsFollowTheGrid)
{
    QTemporaryDir dir;
    // Two holes side by side in row 4 and a single one in row 7, column 1, next to the left edge,
    // so some third-order paths have to bend around a gap.
    const std::set<int> holes { 44, 45, 71 };
    Grid grid = MakeGrid(dir, 10, 10, holes);
    ASSERT_TRUE(grid.geography);
    for (bool queen : { true, false }) {
        const auto first = GridContiguity(10, 10, queen, holes);
        for (const auto& entry : grid.recordOfCell) {
            const QVector<QSet<int>> rings = grid.geography->CalculatePolygonNeighborRings(entry.second, 50, queen, 3);
            // Guards the index order - 1 below, as the ring of order 1 is stored at index 0.
            ASSERT_EQ(3, rings.size());
            for (int order = 1; order <= 3; ++order)
                EXPECT_EQ(Layer(first, entry.first, order), grid.CellSet(rings[order - 1].values().toVector()))
                    << "cell " << entry.first << " order " << order << (queen ? " queen" : " rook");
        }
    }
}

TEST(PolygonContiguity, TJunctionsAndSingleCorners)
{
    // A spans the bottom; B and C stand on it side by side, so A's top edge holds the T-junction
    // (1,1) where it has no vertex; D touches A only at the corner (2,1) and stands beside C.
    // Worked by hand: rook pairs share a stretch of border: A-B, A-C, B-C, C-D; queen adds A-D.
    // E lies apart and touches nothing.
    QTemporaryDir dir;
    const std::string path = dir.filePath("t.geo").toStdString();
    VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    auto box = [](double x0, double y0, double x1, double y1) {
        return new KRPolygon(QVector<QPointF> { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } });
    };
    builder.CreateChain({ box(0, 0, 2, 1) }, { Range("[0,100]") }, 0);
    builder.CreateChain({ box(0, 1, 1, 2) }, { Range("[0,100]") }, 1);
    builder.CreateChain({ box(1, 1, 2, 2) }, { Range("[0,100]") }, 2);
    builder.CreateChain({ box(2, 1, 3, 2) }, { Range("[0,100]") }, 3);
    builder.CreateChain({ box(5, 5, 6, 6) }, { Range("[0,100]") }, 4);
    // Present only before the time asked: takes no part.
    builder.CreateChain({ box(2, 0, 3, 1) }, { Range("[0,10]") }, 5);
    ASSERT_TRUE(builder.Finish(path.c_str(), nullptr));
    auto geography = OpenGeography(path);
    std::map<int, int> chainOf;
    std::map<int, int> recordOf;
    // Chain 5 ends at time 10, so it never enters these maps, although its box would share A's
    // right side and D's bottom side.
    for (int record : geography->GetObservationsAtTime(50)) {
        chainOf[record] = ChainOfRecord(*geography, record);
        recordOf[chainOf[record]] = record;
    }
    // If a record of chain 5 were returned as a neighbour, at() would throw and the test would
    // fail.
    auto chains = [&](const QVector<int>& records) {
        std::set<int> ids;
        for (int r : records)
            ids.insert(chainOf.at(r));
        return ids;
    };
    const std::map<int, std::set<int>> rook { { 0, { 1, 2 } }, { 1, { 0, 2 } }, { 2, { 0, 1, 3 } }, { 3, { 2 } } };
    // Differs from the rook map only in the pair 0 and 3, A and D, which meet at one corner.
    const std::map<int, std::set<int>> queen {
        { 0, { 1, 2, 3 } }, { 1, { 0, 2 } }, { 2, { 0, 1, 3 } }, { 3, { 0, 2 } }
    };
    for (bool isQueen : { true, false }) {
        QMap<int, QVector<int>> neighbors;
        ASSERT_TRUE(geography->CalculatePolygonAdjacencies(isQueen, 50, 1, false, neighbors, nullptr));
        // Whole maps are compared, so an entry for the isolated chain 4 would fail the test even
        // with an empty list.
        std::map<int, std::set<int>> got;
        for (auto it = neighbors.begin(); it != neighbors.end(); ++it)
            got[chainOf.at(it.key())] = chains(it.value());
        EXPECT_EQ(isQueen ? queen : rook, got);
    }
    // The isolated polygon has a list only when it is in its own list.
    QMap<int, QVector<int>> neighbors;
    ASSERT_TRUE(geography->CalculatePolygonAdjacencies(true, 50, 1, true, neighbors, nullptr));
    EXPECT_EQ(QVector<int> { recordOf[4] }, neighbors[recordOf[4]]);
}

TEST(PointAdjacencyOfGeography, KeyedByChainAtTheTime)
{
    QTemporaryDir dir;
    // Chains 0..3 at (1,1), (2,2), (3,3), (4,4); chain 2 is absent at time 50.
    auto points = PointGeography(dir.filePath("p.geo").toStdString(), { "[0,100]", "[0,100]", "[0,10]", "[0,100]" });
    ASSERT_TRUE(points);
    // The type has to be set for the point queries; the end of the test shows that a geography
    // typed as polygons is refused.
    points->SetGeographyType(GeoPoints);
    QMap<int, QVector<ptTreeQueryResult>> neighbors;
    ASSERT_TRUE(points->CalculatePointAdjacenciesByNearestNeighbor(1, 50, false, neighbors, nullptr));
    // The keys are chain ids, and chain 2 has none because it is absent at time 50.
    EXPECT_EQ((QList<int> { 0, 1, 3 }), neighbors.keys());
    EXPECT_EQ(1, neighbors[0][0].id);
    EXPECT_EQ(1, neighbors[3][0].id) << "(4,4) is nearest to (2,2) with (3,3) absent";
    // The distance is returned squared: from (4,4) to (2,2) it is 2 * 2 + 2 * 2 = 8.
    EXPECT_EQ(8.0, neighbors[3][0].squaredDistance);

    // The range is a plain distance, not a squared one. From (4,4), chain 1 at squared distance 8
    // is within 3 * 3 = 9 and chain 0 at 18 is not; chain 3 itself is in its list because the flag
    // is true.
    ASSERT_TRUE(points->CalculatePointAdjacenciesByRange(3.0, 50, true, neighbors, nullptr));
    std::set<int> ids;
    for (const ptTreeQueryResult& r : neighbors[3])
        ids.insert(r.id);
    EXPECT_EQ((std::set<int> { 1, 3 }), ids);

    // Not a point geography: false, the map as it was.
    QTemporaryDir other;
    Grid grid = MakeGrid(other, 1, 2, {});
    grid.geography->SetGeographyType(GeoPolygons);
    // The map still holds the three keys of the earlier successful query, which is what shows that
    // the refused call did not clear it.
    EXPECT_FALSE(grid.geography->CalculatePointAdjacenciesByNearestNeighbor(1, 50, false, neighbors, nullptr));
    EXPECT_EQ((QList<int> { 0, 1, 3 }), neighbors.keys());
}

TEST(ObjectNeighborsOfGeography, PointsAroundPolygonsAgreeWithBruteForce)
{
    QTemporaryDir dir;
    std::mt19937 generator(17);
    std::uniform_int_distribution<int> cell(0, 9);
    // Squares on even cells of a 20 x 20 plane; points on odd half-cells, so never inside a square.
    VELTBuilder squares(RectInT(Rect2D { 0, 20, 0, 20 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    // Lower left corner of each square by chain id. A draw that repeats an earlier corner is
    // skipped, so the ids can have gaps and must be looked up rather than counted.
    std::map<int, QPointF> corner;
    for (int i = 0; i < 30; ++i) {
        const QPointF c(2 * cell(generator), 2 * cell(generator));
        if (std::any_of(corner.begin(), corner.end(), [&](const auto& e) { return e.second == c; }))
            continue;
        corner[i] = c;
        squares.CreateChain({ UnitSquare(c.x(), c.y()) }, { Range("[0,100]") }, i);
    }
    const std::string squarePath = dir.filePath("s.geo").toStdString();
    ASSERT_TRUE(squares.Finish(squarePath.c_str(), nullptr));
    auto polygons = OpenGeography(squarePath);

    VELTBuilder pointBuilder(RectInT(Rect2D { 0, 20, 0, 20 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    for (int i = 0; i < 15; ++i)
        pointBuilder.CreateChain({ new KRPoint(2 * cell(generator) + 1.5, 2 * cell(generator) + 1.5) },
                                 { Range("[0,100]") }, i);
    const std::string pointPath = dir.filePath("q.geo").toStdString();
    ASSERT_TRUE(pointBuilder.Finish(pointPath.c_str(), nullptr));
    auto points = OpenGeography(pointPath);

    std::map<int, int> squareOfRecord;
    for (int record : polygons->GetObservationsAtTime(50))
        squareOfRecord[record] = ChainOfRecord(*polygons, record);
    const QVector<int> pointRecords = points->GetObservationsAtTime(50);
    std::map<int, QPointF> where;
    for (int record : pointRecords) {
        const HilbertTree* tree = points->GetRTree();
        // The box of a point has no extent, so its lower corner is the point. The loader is a
        // temporary that ends with this statement, which is why the box is kept by value.
        const Rect2D box = HilbertTreeRecordLoader(tree, record).Record()->GetObjectBounds().Space();
        where[record] = QPointF(box.xmin, box.ymin);
    }
    // Squared distance from a point to a unit square, by clamping.
    auto distance = [&](int square, const QPointF& p) {
        const QPointF c = corner.at(square);
        // One of the outer terms is positive when the point lies left or right of the square,
        // otherwise 0 wins. For p.x = 1.5, a square starting at 2 gives 0.5, and one starting at 0
        // gives 1.5 - 0 - 1 = 0.5. These halves are exact in binary, so tied distances compare
        // equal.
        const double dx = std::max({ c.x() - p.x(), 0.0, p.x() - c.x() - 1 });
        const double dy = std::max({ c.y() - p.y(), 0.0, p.y() - c.y() - 1 });
        return dx * dx + dy * dy;
    };

    for (int k : { 1, 2, 4 }) {
        // Keyed by the record of the point, with records of squares as values: the geography that
        // is called supplies the neighbours, and the tree passed in supplies the objects asked
        // about.
        QMap<int, QVector<int>> nearest;
        ASSERT_TRUE(
            polygons->CalculateNearestNeighborsToObjects(points->GetRTree(), pointRecords, 50, k, nearest, nullptr));
        for (int record : pointRecords) {
            std::vector<double> all;
            for (const auto& s : squareOfRecord)
                all.push_back(distance(s.second, where[record]));
            // The k-th smallest distance is the limit, and each square at that distance counts.
            // With k = 1 and four squares tied around a point, all four are expected, so a list
            // may be longer than k.
            std::sort(all.begin(), all.end());
            std::set<int> expected;
            for (const auto& s : squareOfRecord)
                if (distance(s.second, where[record]) <= all[size_t(k - 1)])
                    expected.insert(s.first);
            const QVector<int>& got = nearest[record];
            EXPECT_EQ(expected, std::set<int>(got.begin(), got.end())) << "k " << k;
        }
    }
    // Each point is at least 0.5 away from a square in both x and y, so squared distances are 0.5,
    // 6.5, 12.5 and so on. Range 0.5 (squared 0.25) finds nothing, 1.5 (2.25) finds the squares
    // diagonally next to the point, and 3 (9) also those at 6.5.
    for (double range : { 0.5, 1.5, 3.0 }) {
        QMap<int, QVector<int>> within;
        ASSERT_TRUE(
            polygons->CalculateRangeNeighborsToObjects(points->GetRTree(), pointRecords, 50, range, within, nullptr));
        // A point with no square in range still needs its entry; at range 0.5 that is the case for
        // all of them.
        ASSERT_EQ(pointRecords.size(), within.size());
        for (int record : pointRecords) {
            std::set<int> expected;
            for (const auto& s : squareOfRecord)
                if (distance(s.second, where[record]) <= range * range)
                    expected.insert(s.first);
            const QVector<int>& got = within[record];
            EXPECT_EQ(expected, std::set<int>(got.begin(), got.end())) << "range " << range;
        }
    }

    // Around one point: a point at (1.5, 1.5) lies 0.5 from each square around it, all tied.
    QVector<int> ids;
    ASSERT_TRUE(polygons->CalculateNearestNeighborsToPoint(QPointF(1.5, 1.5), 50, 1, ids));
    std::vector<double> all;
    for (const auto& s : squareOfRecord)
        all.push_back(distance(s.second, QPointF(1.5, 1.5)));
    std::sort(all.begin(), all.end());
    // Only the number is compared: with k = 1 the answer must hold as many squares as share the
    // smallest distance.
    EXPECT_EQ(size_t(std::count(all.begin(), all.end(), all[0])), size_t(ids.size()));
}

TEST(PolygonContiguity, IrregularPolygonsAgreeWithSfRelations)
{
    // The irregular polygons of the fixture header. The expected relations are the DE-9IM patterns
    // that R's sf gives for the same polygons
    // (tests/data/contiguity: relate.R and its output relate.txt): rook neighbours share a boundary
    // line (boundary/boundary dimension 1), queen neighbours any boundary point, and no pair shares
    // interior.
    const QVector<QVector<QPointF>> rings = IrregularPolygonRings();
    QFile relations(TestPaths::Data(QStringLiteral("contiguity/relate.txt")));
    ASSERT_TRUE(relations.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<int, std::set<int>> rook;
    std::map<int, std::set<int>> queen;
    int pairs = 0;
    while (!relations.atEnd()) {
        const QStringList fields = QString::fromLatin1(relations.readLine()).simplified().split(QLatin1Char(' '));
        // A data line holds two polygon numbers and a pattern; lines with another number of fields
        // are skipped.
        if (fields.size() != 3)
            continue;
        const int a = fields[0].toInt();
        const int b = fields[1].toInt();
        const QString pattern = fields[2];
        // Makes the positions read below valid. The nine characters are a 3 x 3 matrix row by row,
        // interior, boundary, exterior, so index 0 is interior with interior and index 4 is
        // boundary with boundary.
        ASSERT_EQ(9, pattern.size());
        ++pairs;
        EXPECT_EQ(QLatin1Char('F'), pattern[0]) << "no two fixture polygons share interior";
        // At index 4, 1 means a shared line, 0 a shared point and F no contact. FF2F11212
        // therefore makes a pair both rook and queen neighbours, and FF2F01212 queen only. Each
        // pair is entered in both directions, as the adjacency lists are symmetric.
        if (pattern[4] == QLatin1Char('1')) {
            rook[a].insert(b);
            rook[b].insert(a);
        }
        if (pattern[4] != QLatin1Char('F')) {
            queen[a].insert(b);
            queen[b].insert(a);
        }
    }
    // Without this count, a file that was cut short or not parsed would leave the expected maps
    // incomplete.
    ASSERT_EQ(21, pairs);

    QTemporaryDir dir;
    const std::string path = dir.filePath("irregular.geo").toStdString();
    VELTBuilder builder(RectInT(Rect2D { 0, 13, 0, 13 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    // The chain id is the index of the ring, which has to match the polygon numbers in the
    // relations file.
    for (int i = 0; i < rings.size(); ++i)
        builder.CreateChain({ new KRPolygon(rings[i]) }, { Range("[0,100]") }, i);
    ASSERT_TRUE(builder.Finish(path.c_str(), nullptr));
    auto geography = OpenGeography(path);
    std::map<int, int> chainOf;
    for (int record : geography->GetObservationsAtTime(50))
        chainOf[record] = ChainOfRecord(*geography, record);
    for (bool isQueen : { true, false }) {
        QMap<int, QVector<int>> neighbors;
        ASSERT_TRUE(geography->CalculatePolygonAdjacencies(isQueen, 50, 1, false, neighbors, nullptr));
        // An entry appears only with its first neighbour, just as in the expected maps, so a
        // polygon without neighbours is missing on both sides.
        std::map<int, std::set<int>> got;
        for (auto it = neighbors.begin(); it != neighbors.end(); ++it)
            for (int record : it.value())
                got[chainOf.at(it.key())].insert(chainOf.at(record));
        EXPECT_EQ(isQueen ? queen : rook, got) << (isQueen ? "queen" : "rook");
    }
}
