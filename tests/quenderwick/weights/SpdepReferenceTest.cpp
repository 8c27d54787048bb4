/*
 * Compares AdjacencySet rows with neighbour ids and weights parsed from a text table. The fixture
 * reads the table when it is constructed, Make turns a list of shapes into a loaded geography, and
 * RowIds fetches the row of one object at time 50. Objects are numbered by their position in the
 * list, so the order in which a test pushes its shapes has to match the numbering in the table.
 */
#include "AdjacencySet.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "MVectorData.h"
#include "TestPaths.h"
#include "VELTBuilder.h"

#include "FreshBlockStore.h"
#include "GeographyFixtures.h"
#include "IrregularPolygons.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Weight sets compared with R's spdep on the fixtures of tests/data/spdep (weights.R computed
// weights.txt once): knearneigh, dnearneigh, nb2listw style "W", poly2nb and nblag.

namespace {
class Geography : public MVectorData
{
public:
    Geography() : MVectorData(QStringLiteral("g"), DateOnly, QString()) {}
};

// Every "tag i: a b c" line of the reference output, by tag and object.
struct Reference
{
    // Tag, then object number, then the numbers after the colon in file order: "knn4 2: 5 7"
    // becomes rows["knn4"][2] = {5, 7}. Doubles, because some tags hold ids and others weights.
    std::map<std::string, std::map<int, std::vector<double>>> rows;
    // Kept in file order; the second field of a point line is not read, so the position in this
    // vector is the object number.
    std::vector<QPointF> points;

    Reference()
    {
        QFile file(TestPaths::Data(QStringLiteral("spdep/weights.txt")));
        // Without the file both members stay empty. The point test then stops at its size check,
        // and in the other tests at() throws, which fails them.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        while (!file.atEnd()) {
            const QStringList fields =
                QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() == 4 && fields[0] == QLatin1String("point")) {
                points.emplace_back(fields[2].toDouble(), fields[3].toDouble());
                continue;
            }
            // A line with nothing after the colon passes and makes an empty row, so an object
            // without neighbours differs from one the table does not have.
            if (fields.size() < 2 || !fields[1].endsWith(QLatin1Char(':')))
                continue;
            // chopped(1) drops the colon, so "12:" becomes 12. A second line with the same tag and
            // object would append to the first.
            std::vector<double>& row = rows[fields[0].toStdString()][fields[1].chopped(1).toInt()];
            for (int f = 2; f < fields.size(); ++f)
                row.push_back(fields[f].toDouble());
        }
    }

    // The set drops the order of the row. An unknown tag or object throws instead of passing as an
    // empty row.
    std::set<int> Ids(const std::string& tag, int object) const
    {
        std::set<int> ids;
        for (double v : rows.at(tag).at(object))
            ids.insert(int(v));
        return ids;
    }
};

class SpdepReference : public FreshBlockStore
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // Object i of the list gets id i and a single link lasting over [0,100]. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<Geography> Make(const std::vector<TreeObject*>& objects)
    {
        // The counter gives each call its own file, so a second geography in one test would not
        // overwrite the first.
        const std::string path = dir.filePath(QStringLiteral("g%1").arg(++made)).toStdString();
        VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        int id = 0;
        for (TreeObject* o : objects)
            builder.CreateChain({ o }, { Range("[0,100]") }, id++);
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto geography = std::make_unique<Geography>();
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        return geography;
    }

    // The row of object i, as ids in row order and weights by id.
    std::vector<int> RowIds(AdjacencySet& set, int i, std::map<int, float>* weights = nullptr)
    {
        // Time 50 lies inside the [0,100] of the objects. Entries are added to weights without
        // clearing it, so callers pass an empty map.
        QVector<neighborDatum> row;
        EXPECT_TRUE(set.GetSpatialWeights(i, 50, row, none, false));
        std::vector<int> ids;
        for (const neighborDatum& d : row) {
            ids.push_back(d.id);
            if (weights)
                (*weights)[d.id] = d.weight;
        }
        return ids;
    }

    const Reference reference;
    // Lives as long as the fixture, so a geography local to a test body is destroyed before its
    // files are removed.
    QTemporaryDir dir;
    int made = 0;
    const VELT_MissingData none;
};

TEST_F(SpdepReference, NearestNeighboursRangeAndRowStandardisedWeightsOnRandomPoints)
{
    ASSERT_EQ(30u, reference.points.size()) << "reference output not found or damaged";
    std::vector<TreeObject*> objects;
    for (const QPointF& p : reference.points)
        objects.push_back(new KRPoint(p.x(), p.y()));
    auto geography = Make(objects);

    // The type of the third argument picks the kind of set: the int 4 asks for four neighbours,
    // the double 25.0 for a radius. Written as 25, the second would become a count.
    AdjacencySet nearest(QStringLiteral("knn"), geography.get(), 4, StandardizedWeights, false, 1.0, 1.0);
    AdjacencySet range(QStringLiteral("range"), geography.get(), 25.0, StandardizedWeights, false, 1.0, 1.0);
    for (int i = 0; i < 30; ++i) {
        std::map<int, float> weights;
        const std::vector<int> ids = RowIds(nearest, i, &weights);
        EXPECT_EQ(reference.Ids("knn4", i), std::set<int>(ids.begin(), ids.end())) << "knearneigh, object " << i;
        // The weight line carries no ids: its first value belongs to the smallest id of the
        // matching knn4 line, and so on upwards. The ordered set supplies that sequence, and
        // weights[j] yields 0 for a neighbour the row lacks.
        const std::vector<double>& listw = reference.rows.at("knn4W").at(i);
        const std::set<int> expected = reference.Ids("knn4", i);
        int at = 0;
        for (int j : expected)
            EXPECT_FLOAT_EQ(float(listw.at(at++)), weights[j]) << "nb2listw, object " << i << " neighbour " << j;

        const std::vector<int> within = RowIds(range, i);
        EXPECT_EQ(reference.Ids("d25", i), std::set<int>(within.begin(), within.end())) << "dnearneigh, object " << i;
    }
}

TEST_F(SpdepReference, GridContiguityRingsFollowTheLagOrders)
{
    std::vector<TreeObject*> cells;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            cells.push_back(UnitSquare(c, r)); // object c + 5 r, as in the R script
    auto geography = Make(cells);

    for (bool queen : { true, false }) {
        const std::string rule = queen ? "queen" : "rook";
        AdjacencySet rings(QStringLiteral("rings"), geography.get(), 3, queen, ConstantWeights, false);
        for (int i = 0; i < 20; ++i) {
            // The row lists order 1 first, then 2, then 3; within an order any sequence.
            const std::vector<int> ids = RowIds(rings, i);
            // Start of the current order within the row. For corner cell 0 under the rook rule the
            // orders have 2, 3 and 4 cells, giving the slices [0,2), [2,5) and [5,9).
            size_t at = 0;
            for (int lag = 1; lag <= 3; ++lag) {
                const std::set<int> expected = reference.Ids("grid" + rule + std::to_string(lag), i);
                // Clamped so that a row that is too short fails the comparison instead of moving
                // the iterator past its end.
                const size_t end = std::min(ids.size(), at + expected.size());
                EXPECT_EQ(expected, std::set<int>(ids.begin() + at, ids.begin() + end))
                    << rule << " lag " << lag << ", cell " << i;
                at = end;
            }
            EXPECT_EQ(at, ids.size()) << rule << ", cell " << i << ": nothing beyond the third order";
        }
    }
}

TEST_F(SpdepReference, IrregularPolygonContiguity)
{
    const QVector<QVector<QPointF>> rings = IrregularPolygonRings();
    std::vector<TreeObject*> polygons;
    for (const auto& ring : rings)
        polygons.push_back(new KRPolygon(ring));
    auto geography = Make(polygons);

    AdjacencySet queen(QStringLiteral("queen"), geography.get(), 1, true, ConstantWeights, false);
    AdjacencySet rook(QStringLiteral("rook"), geography.get(), 1, false, ConstantWeights, false);
    for (int i = 0; i < rings.size(); ++i) {
        const std::vector<int> q = RowIds(queen, i);
        EXPECT_EQ(reference.Ids("irrqueen", i), std::set<int>(q.begin(), q.end())) << "queen, polygon " << i;

        // poly2nb's rook rule asks for two shared boundary vertices; ours asks for a shared stretch of
        // boundary. They differ only for polygons 0 and 3: the stretch from (6, 0) to (6, 1) lies on
        // an edge of 0, of whose vertices 0 has only (6, 0). Every other rook relation agrees.
        std::set<int> expected = reference.Ids("irrrook", i);
        // Contiguity runs both ways, so the extra pair is added to the rows of both polygons.
        if (i == 0)
            expected.insert(3);
        if (i == 3)
            expected.insert(0);
        const std::vector<int> r = RowIds(rook, i);
        EXPECT_EQ(expected, std::set<int>(r.begin(), r.end())) << "rook, polygon " << i;
    }
}
} // namespace
