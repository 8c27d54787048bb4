/*
 * Tests AdjacencySet directly: computed neighbour sets, rows stored by the caller, copying, and
 * reading and writing streams. The fixture turns small lists of shapes into tree files and opens
 * them as geographies, on which the tests construct their sets. Computed rows are compared with
 * neighbours worked out from the same coordinates, by loops or by hand. Stored rows live in blocks
 * of the project's store, so some tests also check block ids and sizes, and a signal spy on the
 * geography counts announcements of changes.
 */
#include "AdjacencySet.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "MVectorData.h"
#include "VELTBuilder.h"
#include "VersionNumbers.h"

#include "AssertionText.h"
#include "FreshBlockStore.h"
#include "GeographyFixtures.h"
#include "LoadingVersionScope.h"
#include "WeightedRow.h"

#include <QBuffer>
#include <QDataStream>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

// Neighbour sets are compared with brute-force computations written here from spdep's definitions:
// knearneigh (the k smallest distances to other points; no ties in the fixtures), dnearneigh
// (every other point within the distance, inclusive upper bound), poly2nb queen / rook on a grid of
// unit squares (Chebyshev / Manhattan distance 1 between cells). Row standardisation is nb2listw's
// style "W": each of a row's n neighbours weighs 1 / n. Other weights are worked by hand.

namespace {
// Fixes the constructor arguments that do not matter to these tests. The tree is attached later
// through Initialize.
class Geography : public MVectorData
{
public:
    Geography() : MVectorData(QStringLiteral("g"), DateOnly, QString()) {}
};

// Supplies geographies and small helpers to the tests below. Object indexes follow the order of
// the shapes passed in, which the expected neighbour ids rely on.
class WeightSet : public FreshBlockStore
{
protected:
    // Sends Qt's standard paths to test locations before the first test runs, so that files placed
    // through them stay out of the user's real folders.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // One chain per object (chain id = position in the list, so object index = chain id).
    std::unique_ptr<Geography> Make(const std::vector<TreeObject*>& objects, const char* range = "[0,100]")
    {
        // The counter gives each geography its own file, g1, g2 and so on, so a second one in the
        // same test does not overwrite a file that is still open.
        const std::string path = dir.filePath(QStringLiteral("g%1").arg(++made)).toStdString();
        VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        int id = 0;
        for (TreeObject* o : objects)
            builder.CreateChain({ o }, { Range(range) }, id++);
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto geography = std::make_unique<Geography>();
        // The geography receives the tree as a raw pointer that the temporary smart pointer has
        // given up.
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        return geography;
    }

    std::unique_ptr<Geography> Points(const std::vector<QPointF>& points)
    {
        std::vector<TreeObject*> objects;
        for (const QPointF& p : points)
            objects.push_back(new KRPoint(p.x(), p.y()));
        return Make(objects);
    }

    // Adds squares row by row, so cell (column, row) gets index column + side * row: with side 3,
    // column 2 of row 1 is object 5.
    std::unique_ptr<Geography> Grid(int side)
    {
        std::vector<TreeObject*> objects;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                objects.push_back(UnitSquare(c, r));
        return Make(objects);
    }

    // Drops the order of the neighbours, which the expected sets do not define. It also hides
    // duplicates, so tests that depend on the count check the row's size separately.
    static std::set<int> Ids(const QVector<neighborDatum>& row)
    {
        std::set<int> ids;
        for (const neighborDatum& d : row)
            ids.insert(d.id);
        return ids;
    }

    static QVector<neighborDatum> Row(std::initializer_list<std::pair<int, float>> entries)
    {
        return WeightedRow(entries);
    }

    QTemporaryDir dir;
    int made = 0;
    const VELT_MissingData none;
};

// Checks two computed sets over 40 points: the four nearest neighbours, and the points within a
// distance of 20.
TEST_F(WeightSet, KNearestAndRangeSetsMatchABruteForceOnRandomPoints)
{
    // The seed is fixed, so repeated runs with the same library use the same points. Expected
    // neighbours are derived from these points, so other values would not break the test.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0, 100);
    std::vector<QPointF> points;
    for (int i = 0; i < 40; ++i)
        points.emplace_back(place(random), place(random));
    auto geography = Points(points);

    AdjacencySet nearest(QStringLiteral("knn"), geography.get(), 4, StandardizedWeights, false, 1.0, 1.0);
    AdjacencySet range(QStringLiteral("range"), geography.get(), 20.0, ConstantWeights, false, 1.0, 1.0);
    EXPECT_TRUE(nearest.IsEmpty());
    // Constructing a set computes nothing; the rows appear with the call below.
    EXPECT_FALSE(nearest.HasPrecalculatedSpatialWeights(50));
    ASSERT_TRUE(nearest.PrecalculateSpatialWeights(50, false));
    // Computed for time 50 but valid at 0 too: the points do not change over their range, so one
    // entry covers it all.
    EXPECT_TRUE(nearest.HasPrecalculatedSpatialWeights(0));
    EXPECT_EQ(1, nearest.GetAdjacencyTimes().size());

    for (int i = 0; i < 40; ++i) {
        // Pairs sort by distance first, so the front of the list holds the nearest points; the
        // object itself is left out.
        std::vector<std::pair<double, int>> byDistance;
        for (int j = 0; j < 40; ++j)
            if (j != i)
                byDistance.emplace_back(std::hypot(points[i].x() - points[j].x(), points[i].y() - points[j].y()), j);
        std::sort(byDistance.begin(), byDistance.end());
        std::set<int> k4, within;
        for (int n = 0; n < 4; ++n)
            k4.insert(byDistance[n].second);
        for (const auto& e : byDistance)
            if (e.first <= 20.0)
                within.insert(e.second);

        QVector<neighborDatum> row;
        ASSERT_TRUE(nearest.GetSpatialWeights(i, 50, row, none, false));
        EXPECT_EQ(k4, Ids(row)) << "object " << i;
        for (const neighborDatum& d : row)
            EXPECT_FLOAT_EQ(0.25f, d.weight);
        // This set was not precalculated; asking for a row computes the weights on demand.
        ASSERT_TRUE(range.GetSpatialWeights(i, 50, row, none, false));
        EXPECT_EQ(within, Ids(row)) << "object " << i;
    }
}

// Works out rows around the point at x = 3, object 2, with and without a missing neighbour, and
// then with weights that fall with distance.
TEST_F(WeightSet, MissingNeighboursAreDroppedAndRowsStandardisedOverTheRest)
{
    // Five points on a line at x = 0, 1, 3, 7, 10; k = 2 around x = 3: x = 1 (2 away) and x = 0
    // (3 away); x = 7 is 4 away.
    auto geography = Points({ { 0, 0 }, { 1, 0 }, { 3, 0 }, { 7, 0 }, { 10, 0 } });
    AdjacencySet set(QStringLiteral("k2"), geography.get(), 2, StandardizedWeights, false, 1.0, 1.0);
    QVector<neighborDatum> row;
    ASSERT_TRUE(set.GetSpatialWeights(2, 5, row, none, false));
    EXPECT_EQ((std::set<int> { 0, 1 }), Ids(row));
    // Object 0 is removed, not replaced: x = 7 does not move up as the next nearest, so one
    // neighbour remains.
    ASSERT_TRUE(set.GetSpatialWeights(2, 5, row, VELT_MissingData(QSet<int> { 0 }), false));
    ASSERT_EQ(1, row.size());
    EXPECT_EQ(1, row[0].id);
    EXPECT_FLOAT_EQ(1.0f, row[0].weight) << "the one neighbour left carries the whole row";

    // Inverse distance, numerator 1, power 1: 1 / (2 + 1) and 1 / (3 + 1).
    AdjacencySet idw(QStringLiteral("idw"), geography.get(), 2, InverseDistanceWeights, false, 1.0, 1.0);
    ASSERT_TRUE(idw.GetSpatialWeights(2, 5, row, none, false));
    // Keyed by id, so the checks do not depend on the order of the row; at() throws if an expected
    // neighbour is absent.
    std::map<int, float> w;
    for (const neighborDatum& d : row)
        w[d.id] = d.weight;
    EXPECT_FLOAT_EQ(1.0f / 3, w.at(1));
    EXPECT_FLOAT_EQ(1.0f / 4, w.at(0));
}

// On a 3 x 3 grid, queen neighbours share an edge or a corner and rook neighbours share an edge.
// The two sets differ in the flag after the order argument.
TEST_F(WeightSet, PolygonSetsFollowQueenAndRookContiguity)
{
    auto geography = Grid(3); // object index = column + 3 * row
    AdjacencySet queen(QStringLiteral("queen"), geography.get(), 1, true, StandardizedWeights, false);
    AdjacencySet rook(QStringLiteral("rook"), geography.get(), 1, false, ConstantWeights, false);
    for (int i = 0; i < 9; ++i) {
        std::set<int> q, r;
        for (int j = 0; j < 9; ++j) {
            // Column and row distance between two cells. Cells 0 and 4 give 1 and 1: the maximum
            // is 1, so they are queen neighbours, but the sum is 2, so they are not rook
            // neighbours.
            const int dc = std::abs(i % 3 - j % 3), dr = std::abs(i / 3 - j / 3);
            if (j != i && std::max(dc, dr) == 1)
                q.insert(j);
            if (dc + dr == 1)
                r.insert(j);
        }
        QVector<neighborDatum> row;
        ASSERT_TRUE(queen.GetSpatialWeights(i, 10, row, none, false));
        EXPECT_EQ(q, Ids(row)) << "queen " << i;
        // The weight follows the number of neighbours: 1/3 for a corner cell, 1/5 for an edge cell
        // and 1/8 for the centre.
        for (const neighborDatum& d : row)
            EXPECT_FLOAT_EQ(1.0f / q.size(), d.weight);
        ASSERT_TRUE(rook.GetSpatialWeights(i, 10, row, none, false));
        EXPECT_EQ(r, Ids(row)) << "rook " << i;
    }
    // Distance weights have no meaning for contiguity: the computation fails, nothing is stored.
    AdjacencySet rank(QStringLiteral("rank"), geography.get(), 1, true, InverseDistanceRankWeights, false);
    // Rank weights get through the constructor and fail when computed. Plain inverse distance
    // weights, below, are stopped by an assertion in the constructor itself.
    EXPECT_FALSE(rank.PrecalculateSpatialWeights(10, false));
    EXPECT_TRUE(rank.IsEmpty());
    EXPECT_EQ("Invalid weight set type", AssertionCondition([&] {
                  AdjacencySet(QStringLiteral("x"), geography.get(), 1, true, InverseDistanceWeights, false);
              }));
}

// A set can be constructed on lines, but computing it fails. The handle, which would need computed
// rows, comes back with no set.
TEST_F(WeightSet, LineGeographiesAreRefused)
{
    auto geography = Make(
        { new KRLine(QVector<QPointF> { { 0, 0 }, { 1, 1 } }), new KRLine(QVector<QPointF> { { 1, 1 }, { 2, 0 } }) });
    AdjacencySet set(QStringLiteral("lines"), geography.get(), 1, true, ConstantWeights, false);
    EXPECT_FALSE(set.PrecalculateSpatialWeights(10, false));
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(nullptr, set.GetSpatialWeightsHandle(10, false).set);
}

// Stores rows one at a time and follows what happens to the entry, its blocks and its time stamp
// when a row is stored again or under another stamp.
TEST_F(WeightSet, StoringRowsChecksIndexesAndOverlappingStamps)
{
    auto geography = Points({ { 0, 0 }, { 1, 0 }, { 2, 0 } });
    AdjacencySet set(QStringLiteral("custom"), geography.get(), false, false);
    EXPECT_TRUE(set.IsCustom());
    EXPECT_EQ(AdjacencySet::PointGeography, set.GeoType());
    // The signal belongs to the geography, not to the set, so the spy watches the geography.
    QSignalSpy changed(geography.get(), &MGeoData::WeightSetChangedSignal);

    // Half open: time 0 belongs to the stamp and 10 does not. Queries at 5 find this entry and a
    // query at 20 does not.
    const TimeStamp first(0, 10, true, false);
    EXPECT_FALSE(set.AddToSpatialWeights(3, Row({ { 0, 1.0f } }), first, false)) << "index past the objects";
    EXPECT_FALSE(set.AddToSpatialWeights(-1, Row({ { 0, 1.0f } }), first, false));
    // The refused calls must not leave an entry for the stamp behind.
    EXPECT_TRUE(set.IsEmpty());
    ASSERT_TRUE(set.AddToSpatialWeights(0, Row({ { 1, 0.5f }, { 2, 0.25f } }), first, false));
    EXPECT_EQ(1, changed.count());

    QVector<neighborDatum> row;
    ASSERT_TRUE(set.GetSpatialWeights(1, 5, row, none, false));
    EXPECT_TRUE(row.isEmpty()) << "an object given no row has no neighbours";
    // Custom rows keep their stored weights when a neighbour is missing.
    ASSERT_TRUE(set.GetSpatialWeights(0, 5, row, VELT_MissingData(QSet<int> { 1 }), false));
    ASSERT_EQ(1, row.size());
    EXPECT_EQ(2, row[0].id);
    EXPECT_FLOAT_EQ(0.25f, row[0].weight);
    EXPECT_FALSE(set.GetSpatialWeights(0, 20, row, none, false)) << "a custom set computes nothing";

    // Storing again over the same object deletes the first block.
    const WeightsAtT handle = set.GetSpatialWeightsHandle(5, false);
    ASSERT_NE(nullptr, handle.weights);
    // The block id is read before the row is stored again; afterwards the entry refers to the new
    // block.
    const int oldBlock = (*handle.weights)[0].mBlockId;
    ASSERT_TRUE(set.AddToSpatialWeights(0, Row({ { 2, 1.0f } }), first, false));
    QByteArray bytes;
    // The old block can no longer be read, so replacing a row does not leave its data in the
    // store.
    EXPECT_FALSE(ProjectDataManager().ReadBlock(oldBlock, bytes));
    int size = 0;
    // The handle was taken before the second store, yet it gives the size of the current row: 4 +
    // 4 + 24 = 32 bytes for one neighbour, where the earlier two-neighbour row would give 4 + 2 *
    // 28 = 60.
    ASSERT_TRUE(set.GetSpatialWeightSetSize(handle, size));
    EXPECT_EQ(4 + 4 + 3 * 8, size) << "count, id and three floats written as doubles";

    // An overlapping, different stamp: refused, or it replaces the whole entry.
    const TimeStamp overlapping(5, 20, true, true);
    // The stamps share the times from 5 up to 10. With the last argument false the row is refused
    // and the old entry stays.
    EXPECT_FALSE(set.AddToSpatialWeights(1, Row({ { 0, 1.0f } }), overlapping, false));
    EXPECT_EQ(first, set.GetAdjacencyTimes().front());
    ASSERT_TRUE(set.AddToSpatialWeights(1, Row({ { 0, 1.0f } }), overlapping, true));
    EXPECT_EQ(QList<TimeStamp> { overlapping }, set.GetAdjacencyTimes());
    // Object 0 had a row under the old stamp. At time 15 the new entry answers, and it holds a row
    // for object 1 alone.
    ASSERT_TRUE(set.GetSpatialWeights(0, 15, row, none, false));
    EXPECT_TRUE(row.isEmpty()) << "the replaced entry's rows are gone";
    EXPECT_FALSE(set.GetSpatialWeightSetSize(WeightsAtT(), size));
}

// Stores several rows in one call: the input is checked as a whole, the rows are applied in order
// and the change is announced once, however many rows there are.
TEST_F(WeightSet, RowsStoredTogetherAreCheckedFirstAndAnnouncedOnce)
{
    auto geography = Points({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } });
    AdjacencySet set(QStringLiteral("clusters"), geography.get(), true, false);
    QSignalSpy changed(geography.get(), &MGeoData::WeightSetChangedSignal);
    const TimeStamp stamp(0, 10, true, false);
    const QVector<neighborDatum> a = Row({ { 1, 0.5f } }), b = Row({ { 2, 1.0f }, { 3, 0.25f } }),
                                 c = Row({ { 0, 0.75f } });
    // Each case breaks one rule: equally long lists, or indexes from 0 to 3. The last two also
    // contain a valid index, to show that its row is not stored.
    struct Refused
    {
        const char* what;
        QVector<int> objects;
        QVector<QVector<neighborDatum>> rows;
    };
    const Refused refused[] = {
        { "more rows than objects", { 0 }, { a, b } },
        { "fewer rows than objects", { 0, 1 }, { a } },
        { "an index below the objects", { 0, -1 }, { a, b } },
        { "an index past the objects", { 3, 4 }, { a, b } },
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(set.AddRowsToSpatialWeights(r.objects, r.rows, stamp, false)) << r.what;
        EXPECT_TRUE(set.IsEmpty()) << r.what << ": nothing stored, not even the valid rows";
    }
    // An empty batch is valid input. It succeeds but creates no entry and sends no signal.
    EXPECT_TRUE(set.AddRowsToSpatialWeights({}, {}, stamp, false));
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(0, changed.count());

    // In order: object 2's second row replaces its first, whose block goes.
    ASSERT_TRUE(set.AddRowsToSpatialWeights({ 2, 0, 2 }, { a, b, c }, stamp, false));
    EXPECT_EQ(1, changed.count());
    // Reads the row at time 5, inside both stamps used here, so it works before and after the
    // entry is replaced.
    const auto read = [&](unsigned object) {
        QVector<neighborDatum> row;
        EXPECT_TRUE(set.GetSpatialWeights(object, 5, row, none, false));
        QVector<std::pair<int, float>> pairs;
        for (const neighborDatum& d : row)
            pairs.append({ d.id, d.weight });
        return pairs;
    };
    using Pairs = QVector<std::pair<int, float>>;
    EXPECT_EQ(Pairs({ { 2, 1.0f }, { 3, 0.25f } }), read(0));
    EXPECT_EQ(Pairs(), read(1));
    EXPECT_EQ(Pairs({ { 0, 0.75f } }), read(2));
    EXPECT_EQ(Pairs(), read(3));
    const WeightsAtT handle = set.GetSpatialWeightsHandle(5, false);
    ASSERT_NE(nullptr, handle.weights);
    int size = 0;
    ASSERT_TRUE(set.GetSpatialWeightSetSize(handle, size));
    // Object 0 keeps two neighbours, 4 + 2 * 28 = 60 bytes, and object 2 keeps one, 32 bytes, 92
    // in all. Row a, stored first for object 2, would add another 32 if it were still counted.
    EXPECT_EQ((4 + 2 * 28) + (4 + 28), size) << "only the blocks of the rows kept";

    // An overlapping stamp: refused unless asked, then the whole entry is replaced.
    const TimeStamp overlapping(5, 20, true, true);
    EXPECT_FALSE(set.AddRowsToSpatialWeights({ 1 }, { a }, overlapping, false));
    EXPECT_EQ(QList<TimeStamp> { stamp }, set.GetAdjacencyTimes());
    // With the last argument true the new stamp takes over the whole entry: the rows of objects 0
    // and 2 go, and object 1 has the one row left.
    ASSERT_TRUE(set.AddRowsToSpatialWeights({ 1 }, { a }, overlapping, true));
    EXPECT_EQ(QList<TimeStamp> { overlapping }, set.GetAdjacencyTimes());
    EXPECT_EQ(Pairs(), read(0));
    EXPECT_EQ(Pairs({ { 1, 0.5f } }), read(1));
    // One signal for the first batch and one for the replacement; the refused overlap in between
    // sent none.
    EXPECT_EQ(2, changed.count());
}

// A copy gets a new id on the same geography and its own data blocks, so either set can be deleted
// without harming the other.
TEST_F(WeightSet, CopiesHaveTheirOwnIdsAndBlocks)
{
    auto geography = Points({ { 0, 0 }, { 1, 0 } });
    AdjacencySet set(QStringLiteral("custom"), geography.get(), true, true);
    ASSERT_TRUE(set.AddToSpatialWeights(0, Row({ { 1, 2.0f } }), TimeStamp(0, 10, true, true), false));
    auto copy = std::make_unique<AdjacencySet>(set);
    EXPECT_NE(set.GetId(), copy->GetId());
    EXPECT_EQ(geography->GetId(), copy->GetId() >> 16);
    EXPECT_TRUE(copy->IsClusterSet());
    // Destroys the copy before the original is read. If the two shared blocks, the row below could
    // no longer be loaded.
    copy.reset();
    QVector<neighborDatum> row;
    ASSERT_TRUE(set.GetSpatialWeights(0, 3, row, none, false));
    EXPECT_EQ(1, row.size()) << "deleting the copy leaves the first set's rows";
    EXPECT_EQ("Weight set id not defined", AssertionCondition([&] {
                  // The local type makes CreateId callable from the test. Calling it on a set that
                  // is already constructed trips the assertion, since a set gets its id once.
                  struct Open : AdjacencySet
                  {
                      using AdjacencySet::AdjacencySet;
                      using AdjacencySet::CreateId;
                  } open(QStringLiteral("x"), geography.get(), false, false);
                  open.CreateId();
              }));
}

// Writes a computed set, reads it back and compares the fields; then tries truncated records and
// records in an older layout built by hand.
TEST_F(WeightSet, StreamRecordRoundTripAndOlderLayouts)
{
    // The reader picks the layout from the loading version, so it is set to the version that
    // SaveToStream writes.
    LoadingVersionScope current(serializationVersionNumber);
    auto geography = Points({ { 0, 0 }, { 1, 0 } });
    AdjacencySet set(QStringLiteral("near"), geography.get(), 1, InverseDistanceWeights, true, 2.5, 1.5);
    set.AddInformation(QStringLiteral("made in a test"));
    ASSERT_TRUE(set.PrecalculateSpatialWeights(10, false));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(set.SaveToStream(out));
    }
    // The id counter is moved on by 50 after saving. Restoring must bring back the value it had at
    // saving, as the check below shows: 10 becomes 60 and then 10 again.
    const qint32 counter = AdjacencySet::NextId();
    AdjacencySet::SetNextId(counter + 50);
    AdjacencySet back;
    {
        QDataStream in(bytes);
        ASSERT_TRUE(back.RestoreFromStream(in));
    }
    EXPECT_EQ(counter, AdjacencySet::NextId());
    EXPECT_EQ(set.GetId(), back.GetId());
    EXPECT_EQ(set.GetName(), back.GetName());
    EXPECT_EQ(NearestNeighbors, back.NeighborType());
    EXPECT_EQ(InverseDistanceWeights, back.WeightType());
    EXPECT_EQ(1, back.NeighborCount());
    // This constructor takes no range; 100 is what a nearest-neighbour set holds in that field,
    // and it survives the round trip too.
    EXPECT_EQ(100.0, back.Range());
    EXPECT_EQ(2.5, back.InverseDistanceNumerator());
    EXPECT_EQ(1.5, back.InverseDistancePower());
    EXPECT_TRUE(back.IncludeEgo());
    EXPECT_EQ(QStringLiteral("made in a test"), back.GetInformation());
    EXPECT_EQ(set.GetAdjacencyTimes(), back.GetAdjacencyTimes());

    // Every shorter stream is refused.
    for (int cut = 0; cut < bytes.size(); cut += 3) {
        // Tries lengths 0, 3, 6 and so on, each with a new set. The step is not a multiple of the
        // four-byte and eight-byte fields, so cuts fall inside fields as well as between them.
        AdjacencySet damaged;
        QDataStream in(bytes.left(cut));
        EXPECT_FALSE(damaged.RestoreFromStream(in)) << "cut at " << cut;
    }

    // Old layout: no id or name, no numerator (1.0), include-ego true only for 103000, type 2 -> 3.
    auto old = [](int version, qint32 weightType) {
        QByteArray record;
        QDataStream out(&record, QIODevice::WriteOnly);
        out << qint32(0) << qint32(1) << weightType << qint32(3) << qint32(0) << qint32(0) << 100.0 << 1.0;
        out << qint32(0); // legacy rows: no stamps
        // Must be in place before RestoreFromStream, which would otherwise expect the current
        // layout set at the top of the test.
        LoadingVersionScope scope(version);
        auto set = std::make_unique<AdjacencySet>();
        QDataStream in(record);
        EXPECT_TRUE(set->RestoreFromStream(in)) << version;
        return set;
    };
    // The records of these two calls are identical, so the differing result comes from the version
    // number alone.
    EXPECT_TRUE(old(103000, 0)->IncludeEgo());
    EXPECT_FALSE(old(102000, 0)->IncludeEgo());
    EXPECT_EQ(1.0, old(102000, 0)->InverseDistanceNumerator());
    EXPECT_EQ(InverseDistanceWeights, old(102000, 2)->WeightType());
    EXPECT_EQ(ConstantWeights, old(102000, 3)->WeightType());
}
} // namespace
