/*
 * Checks neighbour searches and contiguity rings against hand-worked values and brute-force
 * answers. The anonymous namespace supplies a box-shaped tree object and helpers that insert
 * points or boxes and return record ids. Each point or object test fills a TestTree, sets its
 * bounds before the first insertion, calls a GeographyNeighbors function and compares the
 * container it filled. The ring tests need no tree: they expand a first-order contiguity map and
 * compare each order. Adjacency results are keyed by chain id, while the object searches speak in
 * record ids.
 */
#include "GeographyNeighbors.h"
#include "PointFixtures.h"
#include "GridContiguity.h"
#include "PoolSizes.h"
#include "TestTree.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtEndian>

namespace {
// An axis-parallel box standing in for an area object: distances are to the nearest point of the box.
class TestBoxObject : public TreeObject
{
public:
    static constexpr qint32 kTag = MakeObjectTag('t', 'b', 'o', 'x');

    explicit TestBoxObject(const Rect2D& b = Rect2D { 0, 0, 0, 0 }) : box(b) {}

    // The layout is the four tag bytes, then xmin, xmax, ymin, ymax; RestoreFromStream reads in
    // this same order, so the two must change together.
    bool SaveToStream(QDataStream& stream) override
    {
        char tag[4];
        // The tag is stored little-endian whatever the machine or the stream's byte order, and
        // writeRawData adds no length prefix, so it takes exactly four bytes.
        qToLittleEndian(kTag, tag);
        stream.writeRawData(tag, 4);
        stream << box.xmin << box.xmax << box.ymin << box.ymax;
        SetDirty(false);
        return stream.status() == QDataStream::Ok;
    }
    bool RestoreFromStream(QDataStream& stream, int) override
    {
        char tag[4];
        // The length is tested first, so a short read never decodes bytes that were not filled; on
        // either failure the box keeps its earlier values.
        if (stream.readRawData(tag, 4) != 4 || qFromLittleEndian<qint32>(tag) != kTag)
            return false;
        stream >> box.xmin >> box.xmax >> box.ymin >> box.ymax;
        return stream.status() == QDataStream::Ok;
    }
    TreeObject* Copy() const override { return new TestBoxObject(*this); }
    // On each axis at most one of the two gaps is positive, and 0.0 wins when the intervals touch
    // or overlap. For a box spanning x 0 to 2 and a query spanning x 5 to 6, dx is max(5 - 2, 0, 0
    // - 6) = 3; with overlap in y the result is 9.
    double SqrDistance(const Rect2D& b) const override
    {
        const double dx = std::max({ b.xmin - box.xmax, 0.0, box.xmin - b.xmax });
        const double dy = std::max({ b.ymin - box.ymax, 0.0, box.ymin - b.ymax });
        return dx * dx + dy * dy;
    }
    // The other object counts as its bounding box, so this is exact only when that object fills
    // its bounds.
    double SqrDistance(const TreeObject* other) const override { return SqrDistance(other->GetObjectBounds()); }
    // A point is passed on as a rectangle of no width or height, which gives 0 inside the box and
    // on its edge.
    double SqrDistance(double x, double y) const override { return SqrDistance(Rect2D { x, x, y, y }); }
    bool OverlapsRect(const Rect2D& b) const override { return box.Overlaps(b); }
    bool OverlapsCircle(double x, double y, double r) const override { return box.OverlapsCircle(x, y, r); }
    bool ContainedByCircle(double x, double y, double r) const override { return box.ContainedByCircle(x, y, r); }
    Rect2D GetObjectBounds() const override { return box; }

    Rect2D box;

private:
    static TreeObject* Create(QDataStream& stream, int version)
    {
        auto object = new TestBoxObject;
        object->RestoreFromStream(stream, version);
        return object;
    }

public:
    static void Register() { RegisterObjectType(kTag, &Create); }
};

// The comma expression runs Register while this file's globals are initialised, so the tag is
// known before any test body runs; the constant itself only carries that side effect.
const bool kBoxRegistered = (TestBoxObject::Register(), true);
// Leaves a margin of 10 around the coordinates the tests use, which lie between -2 and 99.
const RectInT kBounds(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true));

// Returns the record id, which is distinct from chainId: the adjacency calls take record ids and
// answer with chain ids.
int AddPoint(TestTree& tree, double x, double y, int chainId, const timeRange& time = timeRange(0, 100, true, true))
{
    TestTreeObject object(x, y, 0);
    return tree.AddRecord(RectInT(Rect2D { x, x, y, y }, time), chainId, &object);
}

// Every box gets chain id 0, so tests using boxes can tell them apart only by the returned record
// id.
int AddBox(TestTree& tree, const Rect2D& box, const timeRange& time = timeRange(0, 100, true, true))
{
    TestBoxObject object(box);
    return tree.AddRecord(RectInT(box, time), 0, &object);
}

// Comparing through a set ignores order and would also hide an id listed twice.
std::set<int> AsSet(const QVector<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

// Progress callback that always answers false; the searches given it are expected to stop and
// return false.
bool Refuse(int, const char*) { return false; }
} // namespace

TEST(PointAdjacency, ListsKeyedAndFilledByChainId)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    const int a = AddPoint(tree, 0, 0, 1000);
    const int b = AddPoint(tree, 1, 0, 1001);
    // A record whose box is wider than a point: its centre is (4,1), its lower corner (3,0).
    TestTreeObject wide(3, 0, 0);
    const int c = tree.AddRecord(RectInT(Rect2D { 3, 5, 0, 2 }, timeRange(0, 100, true, true)), 1002, &wide);

    QMap<int, QVector<ptTreeQueryResult>> neighbors;
    // With the flag false a record is not its own neighbour: 1000 gets 1001, not itself at
    // distance 0.
    ASSERT_TRUE(
        GeographyNeighbors::PointAdjacenciesByNearestNeighbor(&tree, { a, b, c }, 1, false, neighbors, nullptr));
    ASSERT_EQ((QList<int> { 1000, 1001, 1002 }), neighbors.keys());
    EXPECT_EQ(1001, neighbors[1000][0].id);
    EXPECT_EQ(1000, neighbors[1001][0].id);
    ASSERT_EQ(1, neighbors[1002].size());
    EXPECT_EQ(1001, neighbors[1002][0].id);
    // Centre (4,1) to (1,0): 9 + 1.
    EXPECT_EQ(10.0, neighbors[1002][0].squaredDistance);

    // By range the wide record stands at its lower corner (3,0): 2 from (1,0), inclusive.
    ASSERT_TRUE(GeographyNeighbors::PointAdjacenciesByRange(&tree, { a, b, c }, 2.0, false, neighbors, nullptr));
    // The map still held the nearest-neighbour lists, so a single entry shows that the range call
    // replaced them instead of appending.
    ASSERT_EQ(1, neighbors[1002].size());
    EXPECT_EQ(1001, neighbors[1002][0].id);
    // From (1,0), record a is 1 away and the wide record's corner (3,0) is exactly 2 away, so both
    // are within the range.
    EXPECT_EQ(2, neighbors[1001].size());
    EXPECT_EQ(4.0, neighbors[1002][0].squaredDistance);

    // A record present at the time under a chain id seen before replaces that chain's list.
    const int again = AddPoint(tree, 50, 50, 1000);
    ASSERT_TRUE(
        GeographyNeighbors::PointAdjacenciesByNearestNeighbor(&tree, { a, b, c, again }, 1, false, neighbors, nullptr));
    // From (50,50) the squared distance to the wide record's centre (4,1) is 2116 + 2401 = 4517,
    // against 4901 to (1,0). The list made for the first record of chain 1000 would have begun
    // with 1001.
    EXPECT_EQ(1002, neighbors[1000][0].id);
    EXPECT_EQ(3, neighbors.size());

    // Emptied first, so that the check after the refused call shows that it wrote nothing.
    neighbors.clear();
    EXPECT_FALSE(GeographyNeighbors::PointAdjacenciesByNearestNeighbor(&tree, { a, b }, 1, false, neighbors, Refuse));
    EXPECT_TRUE(neighbors.isEmpty());
}

TEST(PointAdjacency, RangeListsMatchBruteForceOnPointsWithTies)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    const QVector<QPointF> points = GridPoints(80, 8, 5);
    QVector<int> records;
    // Coincident points need distinct keys: their time ranges end apart.
    for (int i = 0; i < points.size(); ++i)
        records.append(
            AddPoint(tree, points[i].x(), points[i].y(), 2000 + i, timeRange(0, 100 - i * 0.01, true, true)));
    ASSERT_EQ(0, records.count(-1));
    QMap<int, QVector<ptTreeQueryResult>> neighbors;
    // The flag is true here because the brute force is given all the points, point i included, and
    // so expects each record in its own list at distance 0.
    ASSERT_TRUE(GeographyNeighbors::PointAdjacenciesByRange(&tree, records, 2.0, true, neighbors, nullptr));
    for (int i = 0; i < points.size(); ++i) {
        std::set<int> expected;
        for (int j : BruteForceInRange(points[i], AsMapOf(points), 2.0))
            expected.insert(2000 + j);
        std::set<int> got;
        for (const ptTreeQueryResult& r : neighbors[2000 + i])
            got.insert(r.id);
        EXPECT_EQ(expected, got) << i;
    }
}

TEST(ContiguityRings, GridCountsAndOrder)
{
    // 2 x 2: queen three neighbours each; rook two, and the diagonal cell as the second order.
    for (bool queen : { true, false }) {
        QMap<int, QVector<int>> neighbors;
        GeographyNeighbors::AppendRings(GeographyNeighbors::NeighborRings(GridContiguity(2, 2, queen, {}), 1),
                                        neighbors);
        for (int cell = 0; cell < 4; ++cell)
            EXPECT_EQ(queen ? 3 : 2, neighbors[cell].size());
    }
    QMap<int, QVector<int>> square;
    GeographyNeighbors::AppendRings(GeographyNeighbors::NeighborRings(GridContiguity(2, 2, false, {}), 2), square);
    EXPECT_EQ((QVector<int> { 1, 2, 3 }), square[0]);

    // A row of five with rings 2: direct neighbours first, then the second order.
    QMap<int, QVector<int>> row;
    GeographyNeighbors::AppendRings(GeographyNeighbors::NeighborRings(GridContiguity(1, 5, false, {}), 2), row);
    EXPECT_EQ((QVector<int> { 1, 3, 0, 4 }), row[2]);
    EXPECT_EQ((QVector<int> { 1, 2 }), row[0]);
    // The list is not sorted as a whole: cell 3 is the direct neighbour of 4 and cell 2 the second
    // order, so 3 comes first.
    EXPECT_EQ((QVector<int> { 3, 2 }), row[4]);

    // 10 x 10 with a hole at cell 44 (row 4, column 4), three rings.
    for (bool queen : { true, false }) {
        const auto first = GridContiguity(10, 10, queen, { 44 });
        const auto rings = GeographyNeighbors::NeighborRings(first, 3);
        ASSERT_EQ(3, rings.size());
        for (int cell = 0; cell < 100; ++cell) {
            if (cell == 44)
                continue;
            for (int order = 1; order <= 3; ++order) {
                // A cell with no entry in an order's map counts as having an empty ring, hence
                // find instead of at.
                auto it = rings[order - 1].find(cell);
                const std::set<int> got = it == rings[order - 1].end() ? std::set<int>() : it->second;
                EXPECT_EQ(Layer(first, cell, order), got) << "cell " << cell << " order " << order;
            }
        }
        // Cell 77 lies two cells from the edges and three from the hole: its first two rings are the
        // square or diamond shells around it: queen 8 and 16, rook 4 and 8.
        for (int order = 1; order <= 2; ++order)
            EXPECT_EQ(size_t((queen ? 8 : 4) * order), rings[order - 1].at(77).size());
        // Next to the hole: queen ring 1 of cell 45 lacks the hole (7 of 8); rook ring 2 of cell 43
        // lacks 45, four steps away around the hole (7 of 8).
        if (queen)
            EXPECT_EQ(7u, rings[0].at(45).size());
        else
            EXPECT_EQ(7u, rings[1].at(43).size());
    }
}

TEST(ContiguityRings, LargeGridFollowsTheGridWhateverTheThreadCount)
{
    // 70 x 70 cells, more than the polygons one task expands, with holes scattered over the grid:
    // each order is the breadth-first layer of the grid's own contiguity, on one thread and on many.
    std::set<int> holes;
    for (int cell = 17; cell < 4900; cell += 233)
        holes.insert(cell);
    for (bool queen : { true, false }) {
        const auto first = GridContiguity(70, 70, queen, holes);
        const std::vector<QVector<GeographyNeighbors::RingMap>> runs { ExpectSameOnPoolSizes(
            [&] { return GeographyNeighbors::NeighborRings(first, 4); }) };
        ASSERT_EQ(4, runs[0].size());
        // Every seventh cell gives 700 samples, ten columns in each row, the edge column 0 among
        // them. Some samples are holes, such as 483 = 17 + 2 * 233, and are skipped.
        for (int cell = 0; cell < 4900; cell += 7) {
            if (holes.count(cell))
                continue;
            // Breadth-first layers around the cell, four steps deep.
            std::vector<std::set<int>> layers { { cell } };
            // The start cell counts as reached, so no later layer can lead back to it.
            std::set<int> reached { cell };
            for (int order = 1; order <= 4; ++order) {
                // A cell enters next only when its insertion into reached is new, which puts it in
                // the layer of its shortest path and in no later one.
                std::set<int> next;
                for (int from : layers.back())
                    for (int to : first.at(from))
                        if (reached.insert(to).second)
                            next.insert(to);
                // Pushed even when empty, so that layers[order] exists for all four orders.
                layers.push_back(next);
            }
            for (int order = 1; order <= 4; ++order) {
                auto it = runs[0][order - 1].find(cell);
                const std::set<int> got = it == runs[0][order - 1].end() ? std::set<int>() : it->second;
                EXPECT_EQ(layers[std::size_t(order)], got) << "cell " << cell << " order " << order;
            }
        }
    }
}

TEST(ContiguityRings, AsymmetricFirstOrderIsAnInternalError)
{
    // Cell 1 lists 2, but 2 has no entry of its own; the second order of 1 would have to be read
    // from that absent list.
    GeographyNeighbors::RingMap first { { 1, { 2 } } };
    EXPECT_THROW(GeographyNeighbors::NeighborRings(first, 2), velt_error);
}

TEST(ObjectNeighbors, NearestAndRangeAgreeWithBruteForce)
{
    // The seed is fixed, but the standard leaves the distribution's algorithm to the library, so
    // the layout may differ between platforms; expectations are therefore computed from the boxes
    // drawn, never written as constants.
    std::mt19937 generator(31);
    std::uniform_int_distribution<int> cell(0, 19);
    TestTree boxes;
    boxes.SetBounds(kBounds);
    std::map<int, Rect2D> present;
    for (int i = 0; i < 60; ++i) {
        const double x = cell(generator) * 5, y = cell(generator) * 5;
        // Corners lie on multiples of 5 with widths 1 to 4 and heights 1 to 3, so boxes from
        // different slots never touch, while boxes sharing a slot overlap. Braces fix the order of
        // the two draws.
        const Rect2D box { x, x + cell(generator) % 4 + 1, y, y + cell(generator) % 3 + 1 };
        // A third of the boxes exist only before time 50.
        const bool early = i % 3 == 0;
        // The searches below ask at time 60, so only boxes lasting to 100 enter present; an early
        // box in an answer would show that time was ignored.
        const int id = AddBox(boxes, box, early ? timeRange(0, 49, true, true) : timeRange(0, 100, true, true));
        if (!early)
            present[id] = box;
    }
    TestTree points;
    points.SetBounds(kBounds);
    QVector<int> pointIds;
    std::map<int, QPointF> where;
    for (int i = 0; i < 25; ++i) {
        // The offsets 1 and 2 put a point inside or close to any box in its own slot, which makes
        // distance 0 and exact ties common. The two draws may be evaluated in either order, which
        // is harmless since p itself is recorded.
        const QPointF p(cell(generator) * 5 + 1, cell(generator) * 5 + 2);
        pointIds.append(AddPoint(points, p.x(), p.y(), i));
        where[pointIds.last()] = p;
    }

    // Uses the box object's own formula; all coordinates are small whole numbers, so the squares
    // are exact and ties compare equal.
    auto distance = [](const Rect2D& b, const QPointF& p) { return TestBoxObject(b).SqrDistance(p.x(), p.y()); };
    for (int k : { 1, 3 }) {
        QMap<int, QVector<int>> nearest;
        ASSERT_TRUE(GeographyNeighbors::NearestNeighborsToObjects(&boxes, &points, pointIds, 60, k, nearest, nullptr));
        ASSERT_EQ(pointIds.size(), nearest.size());
        for (int id : pointIds) {
            std::vector<double> all;
            for (const auto& b : present)
                all.push_back(distance(b.second, where[id]));
            std::sort(all.begin(), all.end());
            // The distance at place k is the cut-off, and everything tied with it is expected too:
            // sorted distances 0, 1, 1, 1 with k = 3 give a cut-off of 1 and four ids.
            const double kth = all[size_t(k - 1)];
            std::set<int> expected;
            for (const auto& b : present) {
                if (distance(b.second, where[id]) <= kth)
                    expected.insert(b.first);
            }
            EXPECT_EQ(expected, AsSet(nearest[id])) << "point record " << id << " k " << k;
        }
    }
    // Range 0 still finds boxes that contain the point or touch it; 7.5 is compared as 56.25,
    // since the distances are squared.
    for (double range : { 0.0, 3.0, 7.5 }) {
        QMap<int, QVector<int>> within;
        ASSERT_TRUE(GeographyNeighbors::RangeNeighborsToObjects(&boxes, &points, pointIds, 60, range, within, nullptr));
        ASSERT_EQ(pointIds.size(), within.size()) << "every id gets a list, possibly empty";
        for (int id : pointIds) {
            std::set<int> expected;
            for (const auto& b : present) {
                if (distance(b.second, where[id]) <= range * range)
                    expected.insert(b.first);
            }
            EXPECT_EQ(expected, AsSet(within[id])) << "point record " << id << " range " << range;
        }
    }

    // Starts with a stale entry, so an empty map afterwards shows that the call clears old content
    // even when given no ids.
    QMap<int, QVector<int>> none { { 5, { 1 } } };
    EXPECT_TRUE(GeographyNeighbors::RangeNeighborsToObjects(&boxes, &points, {}, 60, 1.0, none, nullptr));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(GeographyNeighbors::NearestNeighborsToObjects(&boxes, &points, pointIds, 60, 1, none, Refuse));
}

TEST(ObjectNeighbors, NearestToPointKeepsExactTies)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    const int near = AddPoint(tree, 1, 0, 0);
    const int tieA = AddPoint(tree, 0, 2, 1);
    const int tieB = AddPoint(tree, -2, 0, 2);
    AddPoint(tree, 5, 5, 3);
    // At squared distance 0.25 this would be the nearest of all, but its time range ends at 10 and
    // the queries ask at 20.
    AddPoint(tree, 0.5, 0, 4, timeRange(0, 10, true, true));
    // The leftover 99 must be gone from the answer.
    QVector<int> ids { 99 };
    ASSERT_TRUE(GeographyNeighbors::NearestNeighborsToPoint(&tree, QPointF(0, 0), 20, 2, ids));
    // Squared distances are 1, 4, 4 and 50: the second place falls on the tie at 4, so k = 2
    // yields three ids.
    ASSERT_EQ(3, ids.size());
    EXPECT_EQ(near, ids[0]);
    // The tied pair may come in either order, so only the first id is checked by position.
    EXPECT_EQ((std::set<int> { tieA, tieB }), std::set<int>(ids.begin() + 1, ids.end()));
    // k below 1 still gives the nearest.
    ASSERT_TRUE(GeographyNeighbors::NearestNeighborsToPoint(&tree, QPointF(0, 0), 20, 0, ids));
    EXPECT_EQ(QVector<int> { near }, ids);
    TestTree empty;
    empty.SetBounds(kBounds);
    // Finding nothing is still success; ids held the previous answer and has to be emptied.
    ASSERT_TRUE(GeographyNeighbors::NearestNeighborsToPoint(&empty, QPointF(0, 0), 20, 3, ids));
    EXPECT_TRUE(ids.isEmpty());
}
