/*
 * Feeds small hand-built neighbour rows to NeighborWeighting::Reweigh and compares the weights
 * that come back. Row packs a list of numbers into the distance field, Reweigh receives it with a
 * set of missing ids and returns a new row, and ExpectWeights checks the weights by position. What
 * the distance field means depends on the settings: squared distance for points, border length for
 * polygons, plain centre distance for pixels. Expected numbers must therefore be worked out per
 * neighbour rule.
 */
#include "AssertionText.h"
#include "NeighborWeighting.h"
#include "WeightingRule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

// Every expected weight is worked by hand from the weighting rules; weights are stored as floats.

namespace {
// Ids start at 10 so that they differ from row positions: Row({ 1, 2, 4 }) gives ids 10, 11, 12
// and angles 0, 0.25, 0.5. Tests that mark neighbours missing rely on this numbering.
QVector<neighborDatum> Row(const std::vector<float>& distances)
{
    QVector<neighborDatum> row;
    for (size_t i = 0; i < distances.size(); ++i) {
        neighborDatum d;
        d.id = static_cast<qint32>(10 + i);
        d.weight = 0.0f;
        d.angle = 0.25f * i;
        d.distance = distances[i];
        row.append(d);
    }
    return row;
}

// A size mismatch ends this helper before the loop can index past the row, but the calling test
// carries on.
void ExpectWeights(const std::vector<double>& expected, const QVector<neighborDatum>& row)
{
    ASSERT_EQ(expected.size(), static_cast<size_t>(row.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(expected[i]), row[static_cast<int>(i)].weight) << "neighbour " << i;
}

const VELT_MissingData kNone;
} // namespace

TEST(NeighborWeighting, NearestNeighbourTiesShareWhatIsLeftOfK)
{
    // k = 3; the 3rd, 4th and 5th nearest at the same distance: 1, 1, 1 - 2/3 (x3); standardized by
    // the total 3: 1/3, 1/3, 1/9 (x3).
    const QVector<neighborDatum> row = Row({ 1, 2, 4, 4, 4 });
    // The two nearer neighbours take 2 of the 3 places; the one left is split over three ties, so
    // the total stays 3.
    ExpectWeights({ 1, 1, 1.0 / 3, 1.0 / 3, 1.0 / 3 }, Rule(NearestNeighbors, ConstantWeights, 3).Reweigh(row, kNone));
    ExpectWeights({ 1.0 / 3, 1.0 / 3, 1.0 / 9, 1.0 / 9, 1.0 / 9 },
                  Rule(NearestNeighbors, StandardizedWeights, 3).Reweigh(row, kNone));
    // No tie without more than k neighbours; a range set never shares.
    ExpectWeights({ 0.2, 0.2, 0.2, 0.2, 0.2 }, Rule(NearestNeighbors, StandardizedWeights, 5).Reweigh(row, kNone));
    ExpectWeights({ 0.2, 0.2, 0.2, 0.2, 0.2 }, Rule(RangeNeighbors, StandardizedWeights, 3).Reweigh(row, kNone));
}

TEST(NeighborWeighting, MissingNeighboursAreDroppedAndWeightsSpreadOverTheRest)
{
    const QVector<neighborDatum> row = Row({ 1, 2, 4, 4, 4 });
    // Without id 10 (distance 1): n = 4 > k = 3, three tied share 1 - 1/3 = 2/3 each.
    const VELT_MissingData first(QSet<int> { 10 });
    // Missing ids must go before ties are counted: on the full row the tied neighbours would get
    // 1/3, not 2/3.
    const QVector<neighborDatum> kept = Rule(NearestNeighbors, ConstantWeights, 3).Reweigh(row, first);
    ExpectWeights({ 1, 2.0 / 3, 2.0 / 3, 2.0 / 3 }, kept);
    EXPECT_EQ(11, kept[0].id);
    EXPECT_FLOAT_EQ(0.25f, kept[0].angle) << "angle and distance travel unchanged";
    EXPECT_FLOAT_EQ(2.0f, kept[0].distance);
    // Range set, four neighbours, one missing: 1/3 each.
    ExpectWeights(
        { 1.0 / 3, 1.0 / 3, 1.0 / 3 },
        Rule(RangeNeighbors, StandardizedWeights).Reweigh(Row({ 1, 2, 3, 5 }), VELT_MissingData(QSet<int> { 12 })));
    // Everything missing leaves an empty row.
    VELT_MissingData all(QSet<int> {});
    all.setAllMissing(20);
    EXPECT_TRUE(Rule(RangeNeighbors, StandardizedWeights).Reweigh(row, all).isEmpty());
}

// A weight is 1 / rank, and tied neighbours use up ranks, so the distance after two firsts has
// rank 3, not 2.
TEST(NeighborWeighting, RankWeightsShareEqualDistances)
{
    // Squared distances 4, 4, 9: ranks 1, 1, 3.
    ExpectWeights({ 1, 1, 1.0 / 3 }, Rule(RangeNeighbors, InverseDistanceRankWeights).Reweigh(Row({ 4, 4, 9 }), kNone));
    // The ego (distance 0) has rank 1.
    ExpectWeights({ 1, 0.5, 1.0 / 3 },
                  Rule(NearestNeighbors, InverseDistanceRankWeights, 3).Reweigh(Row({ 0, 1, 2 }), kNone));
}

TEST(NeighborWeighting, InverseDistanceAddsOneToThePoweredDistance)
{
    NeighborWeighting w = Rule(RangeNeighbors, InverseDistanceWeights);
    w.inverseDistanceNumerator = 1.0;
    w.inverseDistancePower = 1.0;
    // Point rows hold squared distances: 0 (the ego) and 4 (two units away): 1/(0+1), 1/(2+1).
    ExpectWeights({ 1, 1.0 / 3 }, w.Reweigh(Row({ 0, 4 }), kNone));
    // The root is taken before the power: stored 9 gives distance 3. Powering the stored value
    // itself would give 6 / (81 + 1).
    w.inverseDistanceNumerator = 6.0;
    w.inverseDistancePower = 2.0;
    // 6 / (3^2 + 1) = 0.6.
    ExpectWeights({ 0.6 }, w.Reweigh(Row({ 9 }), kNone));
}

TEST(NeighborWeighting, PolygonBorderWeights)
{
    NeighborWeighting w;
    w.neighborType = PolygonContiguity;
    const QVector<neighborDatum> row = Row({ 2, 3, 5 });
    w.weightType = BorderLengthWeights;
    ExpectWeights({ 2, 3, 5 }, w.Reweigh(row, kNone));
    w.weightType = StandardizedBorderLengthWeights;
    ExpectWeights({ 0.2, 0.3, 0.5 }, w.Reweigh(row, kNone));
    // A border total of 0 must give weights of 0 instead of a division by zero.
    ExpectWeights({ 0, 0, 0 }, w.Reweigh(Row({ 0, 0, 0 }), kNone));
    // Without the neighbour of length 5: 2/5, 3/5.
    ExpectWeights({ 0.4, 0.6 }, w.Reweigh(row, VELT_MissingData(QSet<int> { 12 })));
    w.weightType = StandardizedWeights;
    // Weights based on the neighbour count ignore the distance field, so the -1 of a row without
    // border lengths does no harm.
    ExpectWeights({ 1.0 / 3, 1.0 / 3, 1.0 / 3 }, w.Reweigh(Row({ -1, -1, -1 }), kNone));
    w.weightType = ConstantWeights;
    ExpectWeights({ 1, 1, 1 }, w.Reweigh(Row({ -1, -1, -1 }), kNone));
}

TEST(NeighborWeighting, PixelWeightsUseCentreDistances)
{
    NeighborWeighting w;
    // This flag makes distances count as unsquared. With numerator 2 and power 2, a stored 2 then
    // gives 2 / (4 + 1) = 0.4; read as squared it would give 2 / (2 + 1).
    w.rasterGeography = true;
    w.neighborType = RangeNeighbors;
    const QVector<neighborDatum> row = Row({ 1, 1.41421354f, 1, 2 });
    w.weightType = InverseDistanceRankWeights;
    // The row is not sorted by distance: ranks are 1, 3, 1, 4 and the weights stay in row order.
    ExpectWeights({ 1, 1.0 / 3, 1, 0.25 }, w.Reweigh(row, kNone));
    w.weightType = InverseDistanceWeights;
    w.inverseDistanceNumerator = 2.0;
    w.inverseDistancePower = 2.0;
    // 2 / (d^2 + 1) on unsquared distances: 1, 2/3, 1, 0.4.
    ExpectWeights({ 1, 2.0 / 3, 1, 0.4 }, w.Reweigh(row, kNone));
    w.weightType = StandardizedWeights;
    ExpectWeights({ 0.25, 0.25, 0.25, 0.25 }, w.Reweigh(row, kNone));
}

TEST(NeighborWeighting, CustomRowsKeepTheirWeights)
{
    QVector<neighborDatum> row = Row({ 0, 0, 0 });
    row[0].weight = 0.5f;
    row[1].weight = 2.0f;
    row[2].weight = 7.0f;
    NeighborWeighting w;
    // Default settings pass the row's own weights through. Dropping id 11 removes the 2.0, and the
    // rest are not rescaled to sum to 1.
    const QVector<neighborDatum> kept = w.Reweigh(row, VELT_MissingData(QSet<int> { 11 }));
    ExpectWeights({ 0.5, 7 }, kept);
}

TEST(NeighborWeighting, UnsupportedWeightTypesFail)
{
    struct Case
    {
        bool raster;
        neighborMethodType rule;
        spatialWeightType type;
    };
    // Contiguity rows carry border lengths, not distances, while point and pixel rows have no
    // borders, so these pairs lack the measure their weight needs. The last case shows that pixel
    // rules refuse custom weights too.
    const Case cases[] = {
        { false, PolygonContiguity, InverseDistanceRankWeights },
        { false, PolygonContiguity, InverseDistanceWeights },
        { false, NearestNeighbors, BorderLengthWeights },
        { false, RangeNeighbors, StandardizedBorderLengthWeights },
        { true, RookPixels, BorderLengthWeights },
        { true, QueenPixels, CustomWeights },
    };
    for (const Case& c : cases) {
        NeighborWeighting w;
        w.rasterGeography = c.raster;
        w.neighborType = c.rule;
        w.weightType = c.type;
        w.neighborCount = 2;
        EXPECT_THAT(AssertionText([&] {
                        w.Reweigh(Row({ 1, 2 }), kNone);
                    }),
                    ::testing::HasSubstr("Invalid weight set type"))
            << c.rule << " " << c.type;
    }
}
