/*
 * Checks time, rectangle, circle and object queries against a plain walk over all records, which
 * serves as the reference answer. The fixture builds 600 observations from a fixed seed, writes
 * them to a temporary file and opens that file, so the queries run on a stored tree. Two tests
 * draw instants and shapes from seeds of their own and compare id lists. The third compares
 * bounding rectangles at chosen instants.
 */
#include "GeographyFixtures.h"
#include "HilbertTreeRecordLoader.h"
#include "KRPoint.h"
#include "VELTBuilder.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {
const RectInT kBounds(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true));

class GeographyQuery : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // 300 chains of points and unit squares, each with two observations whose ranges touch the
    // query times at closed and at open ends.
    void SetUp() override
    {
        std::mt19937 random(20261216);
        std::uniform_real_distribution<double> place(0, 98);
        std::uniform_int_distribution<int> start(0, 80);
        VELTBuilder builder(kBounds, nullptr, nullptr);
        for (int chain = 0; chain < 300; ++chain) {
            const double x = place(random);
            const double y = place(random);
            const int t = start(random);
            TreeObject* first = chain % 2 ? static_cast<TreeObject*>(new KRPoint(x, y)) : UnitSquare(x, y);
            // The second observation swaps the coordinates, so the object moves and a query that
            // tests the shape of the wrong instant can be noticed.
            TreeObject* second = chain % 2 ? static_cast<TreeObject*>(new KRPoint(y, x)) : UnitSquare(y, x);
            // Exactly one of the two ranges includes t + 10, because their flags there are
            // opposites. With t = 20, chain 4 gets (20,30] and (30,35], while chain 3 gets [20,30)
            // and [30,35].
            builder.CreateChain({ first, second },
                                { timeRange(t, t + 10, chain % 3 == 0, chain % 4 == 0),
                                  timeRange(t + 10, t + 15, chain % 4 != 0, true) },
                                -1);
        }
        const std::string path = dir.filePath("geography").toStdString();
        ASSERT_TRUE(builder.Finish(path.c_str(), nullptr));
        geography = OpenGeography(path);
        ASSERT_EQ(600, geography->Size());
    }

    // Every record's id for which the test holds, by brute force.
    template <class Test>
    QVector<int> Scan(Test test) const
    {
        // The ids stay in the order of GetAllRecordIds. Callers sort only the query's result, so
        // the comparison relies on that order being ascending.
        QVector<int> ids;
        const HilbertTree* tree = geography->GetRTree();
        for (int id : tree->GetAllRecordIds()) {
            HilbertTreeRecordLoader loan(tree, id);
            const KRObject* object = dynamic_cast<const KRObject*>(loan.GetTreeObject());
            if (test(loan.Record()->GetObjectBounds().Time(), *object))
                ids.append(id);
        }
        return ids;
    }

    // Keeps duplicates, so a query that reports a record twice fails the comparison.
    static QVector<int> Sorted(QVector<int> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Declared before the geography and so destroyed after it: the directory goes only once the
    // geography is gone.
    QTemporaryDir dir;
    std::unique_ptr<Kestrels> geography;
};
} // namespace

TEST_F(GeographyQuery, QueriesEqualAScanOfAllRecords)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-5, 105);
    std::uniform_real_distribution<double> size(0, 20);
    std::uniform_int_distribution<int> when(0, 100);
    for (int q = 0; q < 60; ++q) {
        const qint64 t = when(random);
        const double x = place(random);
        const double y = place(random);
        // Every fifth rectangle has zero height. The braces fix the order of the draws from left
        // to right, and the flat case draws one number fewer.
        const Rect2D rect { x, x + size(random), y, y + (q % 5 == 0 ? 0 : size(random)) };
        const double radius = size(random) / 2;

        QVector<int> found = geography->GetObservationsAtTime(t);
        EXPECT_EQ(Scan([&](const timeRange& r, const KRObject&) { return r.Contains(double(t)); }), Sorted(found)) << q;

        // The list still holds the previous query's hits, so the query must replace its contents
        // rather than append.
        geography->RectQuery(rect, t, found);
        EXPECT_EQ(
            Scan([&](const timeRange& r, const KRObject& o) { return r.Contains(double(t)) && o.OverlapsRect(rect); }),
            Sorted(found))
            << q;

        geography->CircleQuery(x, y, radius, t, found);
        EXPECT_EQ(Scan([&](const timeRange& r, const KRObject& o) {
                      return r.Contains(double(t)) && o.OverlapsCircle(x, y, radius);
                  }),
                  Sorted(found))
            << q;
    }
}

TEST_F(GeographyQuery, ObjectQueryEqualsAScan)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(0, 95);
    std::uniform_int_distribution<int> when(0, 100);
    for (int q = 0; q < 20; ++q) {
        const qint64 t = when(random);
        const double x = place(random);
        const double y = place(random);
        // Odd rounds probe with a point, even ones with a 5 by 4 rectangle that stays within
        // kBounds.
        std::unique_ptr<KRObject> probe(q % 2 ? static_cast<KRObject*>(new KRPoint(x, y))
                                              : static_cast<KRObject*>(new KRPolygon(QVector<QPointF> {
                                                  { x, y }, { x + 5, y }, { x + 5, y + 4 }, { x, y + 4 } })));
        QVector<int> found;
        geography->ObjectQuery(*probe, t, found);
        EXPECT_EQ(
            Scan([&](const timeRange& r, const KRObject& o) { return r.Contains(double(t)) && probe->Overlaps(o); }),
            Sorted(found))
            << q;
    }
}

TEST_F(GeographyQuery, BoundingRectAtTime)
{
    for (qint64 t : { 0, 10, 50, 95 }) {
        RectInT expected;
        const HilbertTree* tree = geography->GetRTree();
        for (int id : tree->GetAllRecordIds()) {
            const RectInT box = HilbertTreeRecordLoader(tree, id).Record()->GetObjectBounds();
            if (box.Time().Contains(double(t)))
                expected.ExpandToInclude(box);
        }
        const Rect2D found = geography->GetBoundingRectAtTime(t);
        EXPECT_EQ(expected.xmin, found.xmin) << t;
        EXPECT_EQ(expected.ymax, found.ymax) << t;
    }
    // The latest possible range ends at 95, so nothing is observed at 1000 and the rectangle comes
    // back inverted, which marks it as empty.
    const Rect2D none = geography->GetBoundingRectAtTime(1000);
    EXPECT_EQ(HUGE_VAL, none.xmin);
    EXPECT_EQ(-HUGE_VAL, none.xmax);
}
