/*
 * Checks the weight set that a raster geography gets by default on a 3 x 3 grid. Two sets are
 * created in turn to see how the name avoids one already taken, then the first is calculated and
 * read back for an inner and a corner pixel.
 */
#include "AdjacencySet.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"

#include "FreshBlockStore.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

// The default weight set of a raster geography: the 4 edge neighbours of each pixel, standardised.

namespace {
using RasterDefaultWeights = FreshBlockStore;

// Collects the neighbours into a map, so the comparison does not depend on the order in which they
// are returned.
std::map<int, float> Row(MGeoData& geography, int set, unsigned pixel)
{
    std::map<int, float> row;
    for (const neighborDatum& d : geography.GetSpatialWeightsForObject(set, 0, pixel))
        row[d.id] = d.weight;
    return row;
}
} // namespace

TEST_F(RasterDefaultWeights, RookNeighboursUnderTheFirstFreeName)
{
    // 3 x 3 pixels; index = column + 3 row.
    MRasterData geography(QStringLiteral("grid"), TimeStamp(0, 10, true, true), DateOnly, QString());
    ASSERT_TRUE(geography.Initialize(3, 3, QRectF(0, 0, 30, 30)));
    ASSERT_GE(geography.GetRasterDataSource()->NewRasterDataset(QStringLiteral("d"), DataType(256), 64, 1, QString()),
              0);

    AdjacencySet* first = MGeoData::CreateDefaultAdjacencySet(&geography, false);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(QStringLiteral("Rook neighbors (E-W-N-S)"), first->GetName());
    // Adding the first set is what takes its name; the second call then has to append 2.
    ASSERT_TRUE(geography.AddSpatialWeightSet(first));
    std::unique_ptr<AdjacencySet> second(MGeoData::CreateDefaultAdjacencySet(&geography, true));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(QStringLiteral("Rook neighbors (E-W-N-S) 2"), second->GetName());

    ASSERT_TRUE(first->PrecalculateSpatialWeights(5, false));
    // Pixel 4 is the centre, with 3 and 5 beside it and 1 and 7 above and below: four neighbours
    // of 1/4 each.
    EXPECT_EQ((std::map<int, float> { { 3, 0.25f }, { 5, 0.25f }, { 1, 0.25f }, { 7, 0.25f } }),
              Row(geography, first->GetId(), 4));
    // Pixel 0 is a corner with two neighbours, so each weighs 1/2.
    EXPECT_EQ((std::map<int, float> { { 1, 0.5f }, { 3, 0.5f } }), Row(geography, first->GetId(), 0));
}
