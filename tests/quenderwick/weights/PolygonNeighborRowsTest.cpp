#include "GeographyFixtures.h"
#include "PolygonNeighborRows.h"
#include "WeightingRule.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <vector>

// Contiguity is checked against what spdep's poly2nb (queen = TRUE / FALSE) and nblag define: on a
// grid of unit squares the queen neighbours of a cell are the cells at Chebyshev distance 1 and the
// rook neighbours those at Manhattan distance 1; order o of nblag holds the cells whose shortest
// path through the first-order graph has o steps, which on the grid is Chebyshev (queen) or
// Manhattan (rook) distance o. Border lengths and weights are worked by hand.

namespace {
const RectInT kBounds(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true));
const int kIndexOffset = 100; // object index = chain id + 100, to show the mapping is used

struct Shape
{
    QVector<QPointF> ring;
    const char* range;
};

QVector<QPointF> Box(double x0, double y0, double x1, double y1)
{
    return { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
}

class PolygonRows : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // One chain per shape (chain ids 0, 1, ... in order).
    void Build(const std::vector<Shape>& shapes)
    {
        VELTBuilder builder(kBounds, nullptr, nullptr);
        for (const Shape& s : shapes)
            builder.CreateChain({ new KRPolygon(s.ring) }, { Range(s.range) }, -1);
        const std::string path = dir.filePath("polygons").toStdString();
        ASSERT_TRUE(builder.Finish(path.c_str(), nullptr));
        geography = OpenGeography(path);
        ASSERT_EQ(static_cast<int>(shapes.size()), geography->Size());
    }

    std::unique_ptr<PolygonNeighborRows> Rows(bool queen, int rings, qint64 t = 50)
    {
        return std::make_unique<PolygonNeighborRows>(*geography, t, queen, rings,
                                                     [](int chain) { return chain + kIndexOffset; });
    }

    // The record of each chain.
    std::map<int, int> RecordOfChain() const
    {
        std::map<int, int> records;
        for (int id : geography->GetRTree()->GetAllRecordIds())
            records[ChainOfRecord(*geography, id)] = id;
        return records;
    }

    // Chain ids of a row's neighbours, in row order.
    static std::vector<int> Chains(const QVector<neighborDatum>& row)
    {
        std::vector<int> chains;
        for (const neighborDatum& d : row)
            chains.push_back(d.id - kIndexOffset);
        return chains;
    }

    QTemporaryDir dir;
    std::unique_ptr<Kestrels> geography;
};

TEST_F(PolygonRows, GridContiguityOfEveryOrderMatchesTheGridDistances)
{
    // A 4 x 4 grid of unit squares; chain = column + 4 * row.
    const int side = 4;
    std::vector<Shape> shapes;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            shapes.push_back({ Box(c, r, c + 1, r + 1), "[0,100]" });
    Build(shapes);
    const std::map<int, int> records = RecordOfChain();

    for (bool queen : { true, false }) {
        const auto rows = Rows(queen, 3);
        ASSERT_EQ(side * side, rows->Records().size());
        for (int chain = 0; chain < side * side; ++chain) {
            const int record = records.at(chain);
            EXPECT_EQ(chain + kIndexOffset, rows->ObjectIndex(record));
            const std::vector<int> got = Chains(rows->Row(record, Rule(PolygonContiguity, ConstantWeights), false));
            // Expected: orders 1, 2, 3 by grid distance; within an order, any order (sets).
            std::vector<std::set<int>> byOrder(4);
            for (int other = 0; other < side * side; ++other) {
                const int dc = std::abs(other % side - chain % side);
                const int dr = std::abs(other / side - chain / side);
                const int d = queen ? std::max(dc, dr) : dc + dr;
                if (d >= 1 && d <= 3)
                    byOrder[d].insert(other);
            }
            size_t at = 0;
            for (int order = 1; order <= 3; ++order) {
                const std::set<int> part(got.begin() + std::min(at, got.size()),
                                         got.begin() + std::min(at + byOrder[order].size(), got.size()));
                EXPECT_EQ(byOrder[order], part)
                    << (queen ? "queen" : "rook") << " chain " << chain << " order " << order;
                at += byOrder[order].size();
            }
            EXPECT_EQ(at, got.size()) << (queen ? "queen" : "rook") << " chain " << chain;
        }
    }

    // First order only: corner cell 0 has 3 queen and 2 rook neighbours, an inner cell 8 and 4
    // (poly2nb's counts on a grid).
    EXPECT_EQ(3u, Chains(Rows(true, 1)->Row(records.at(0), Rule(PolygonContiguity, ConstantWeights), false)).size());
    EXPECT_EQ(2u, Chains(Rows(false, 1)->Row(records.at(0), Rule(PolygonContiguity, ConstantWeights), false)).size());
    EXPECT_EQ(8u, Chains(Rows(true, 1)->Row(records.at(5), Rule(PolygonContiguity, ConstantWeights), false)).size());
    EXPECT_EQ(4u, Chains(Rows(false, 1)->Row(records.at(5), Rule(PolygonContiguity, ConstantWeights), false)).size());
}

TEST_F(PolygonRows, RowOfFiveWithTwoRingsListsNearFirstAndStandardizesOverAll)
{
    std::vector<Shape> shapes;
    for (int c = 0; c < 5; ++c)
        shapes.push_back({ Box(c, 0, c + 1, 1), "[0,100]" });
    Build(shapes);
    const std::map<int, int> records = RecordOfChain();
    const auto rows = Rows(true, 2);

    const QVector<neighborDatum> middle = rows->Row(records.at(2), Rule(PolygonContiguity, StandardizedWeights), false);
    EXPECT_EQ((std::vector<int> { 1, 3, 0, 4 }), Chains(middle));
    for (const neighborDatum& d : middle) {
        EXPECT_FLOAT_EQ(0.25f, d.weight); // row standardisation: 1 / 4
        EXPECT_FLOAT_EQ(-1.0f, d.distance) << "no border length unless the weights use it";
        EXPECT_FLOAT_EQ(0.0f, d.angle);
    }
    EXPECT_EQ((std::vector<int> { 1, 2 }),
              Chains(rows->Row(records.at(0), Rule(PolygonContiguity, ConstantWeights), false)));
    // With the ego: itself first.
    EXPECT_EQ((std::vector<int> { 0, 1, 2 }),
              Chains(rows->Row(records.at(0), Rule(PolygonContiguity, ConstantWeights), true)));
}

TEST_F(PolygonRows, BorderLengthWeightsAndCornerContact)
{
    // A = [0,2]x[0,1]; B = [0,3]x[1,2] shares 2 with A; D = [2,3]x[0,1] shares 1 with A and 1 with B;
    // E = [3,4]x[2,3] touches B at the corner (3,2) only; F far away touches nothing.
    Build({ { Box(0, 0, 2, 1), "[0,100]" },
            { Box(0, 1, 3, 2), "[0,100]" },
            { Box(2, 0, 3, 1), "[0,100]" },
            { Box(3, 2, 4, 3), "[0,100]" },
            { Box(10, 10, 11, 11), "[0,100]" } });
    const std::map<int, int> records = RecordOfChain();
    const auto queen = Rows(true, 1);
    const auto rook = Rows(false, 1);

    auto weightsByChain = [](const QVector<neighborDatum>& row) {
        std::map<int, float> w;
        for (const neighborDatum& d : row)
            w[d.id - kIndexOffset] = d.weight;
        return w;
    };
    // A: borders 2 (B) and 1 (D); standardized 2/3 and 1/3.
    EXPECT_EQ((std::map<int, float> { { 1, 2.0f }, { 2, 1.0f } }),
              weightsByChain(rook->Row(records.at(0), Rule(PolygonContiguity, BorderLengthWeights), false)));
    const auto a =
        weightsByChain(rook->Row(records.at(0), Rule(PolygonContiguity, StandardizedBorderLengthWeights), false));
    EXPECT_FLOAT_EQ(2.0f / 3, a.at(1));
    EXPECT_FLOAT_EQ(1.0f / 3, a.at(2));
    // B: A 2, D 1, and E with queen only (border 0): 2/3, 1/3, 0.
    const auto b =
        weightsByChain(queen->Row(records.at(1), Rule(PolygonContiguity, StandardizedBorderLengthWeights), false));
    ASSERT_EQ(3u, b.size());
    EXPECT_FLOAT_EQ(2.0f / 3, b.at(0));
    EXPECT_FLOAT_EQ(1.0f / 3, b.at(2));
    EXPECT_FLOAT_EQ(0.0f, b.at(3));
    EXPECT_EQ(2u, weightsByChain(rook->Row(records.at(1), Rule(PolygonContiguity, ConstantWeights), false)).size());
    // E: only the corner contact, so its border total is 0 and its standardized border weight 0.
    EXPECT_EQ(
        (std::map<int, float> { { 1, 0.0f } }),
        weightsByChain(queen->Row(records.at(3), Rule(PolygonContiguity, StandardizedBorderLengthWeights), false)));
    EXPECT_TRUE(rook->Row(records.at(3), Rule(PolygonContiguity, ConstantWeights), false).isEmpty());
    // F touches nothing: no neighbours, or itself alone with the ego.
    EXPECT_TRUE(queen->Row(records.at(4), Rule(PolygonContiguity, ConstantWeights), false).isEmpty());
    EXPECT_EQ((std::vector<int> { 4 }),
              Chains(queen->Row(records.at(4), Rule(PolygonContiguity, ConstantWeights), true)));
}

TEST_F(PolygonRows, OnlyPolygonsPresentAtTheTimeTakePart)
{
    // Three squares in a row; the middle one exists only before 40.
    Build({ { Box(0, 0, 1, 1), "[0,100]" }, { Box(1, 0, 2, 1), "[0,40)" }, { Box(2, 0, 3, 1), "[0,100]" } });
    const std::map<int, int> records = RecordOfChain();
    const auto early = Rows(true, 2, 10);
    EXPECT_EQ((std::vector<int> { 1, 2 }),
              Chains(early->Row(records.at(0), Rule(PolygonContiguity, ConstantWeights), false)));
    const auto late = Rows(true, 2, 40);
    EXPECT_EQ(2, late->Records().size());
    EXPECT_TRUE(late->Row(records.at(0), Rule(PolygonContiguity, ConstantWeights), false).isEmpty());
    EXPECT_TRUE(late->Row(records.at(1), Rule(PolygonContiguity, ConstantWeights), true).isEmpty())
        << "a record absent at the time has no row";
}

TEST_F(PolygonRows, DistanceWeightTypesAreRefusedForContiguity)
{
    Build({ { Box(0, 0, 1, 1), "[0,100]" }, { Box(1, 0, 2, 1), "[0,100]" } });
    const auto rows = Rows(true, 1);
    const int record = rows->Records().front();
    EXPECT_ANY_THROW(rows->Row(record, Rule(PolygonContiguity, InverseDistanceWeights), false));
    EXPECT_ANY_THROW(rows->Row(record, Rule(PolygonContiguity, InverseDistanceRankWeights), false));
}
} // namespace
