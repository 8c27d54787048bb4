#include "AdjacencySet.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "VELT_Progress.h"

#include "AssertionText.h"
#include "FreshBlockStore.h"

#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>

// Neighbour sets are compared with spdep's cell2nb(nrow, ncol, type = "rook" / "queen") written
// out here from its definition: the cells at Manhattan (rook) or Chebyshev (queen) distance 1,
// numbered column + row * columns. Row standardisation is nb2listw's style "W" (1 / n per
// neighbour); inverse-distance weights a / (d^p + 1) and rank weights are worked by hand.

namespace {
class WeightSetOnRaster : public FreshBlockStore
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // rows x columns pixels of side `side`, observed over [0, 100), with one (empty) dataset.
    std::unique_ptr<MRasterData> Raster(unsigned rows, unsigned columns, double side = 1.0, bool withDataset = true,
                                        const TimeStamp& bounds = TimeStamp(0, 100, true, false))
    {
        auto raster = std::make_unique<MRasterData>(QStringLiteral("r"), bounds, DateOnly, QString());
        EXPECT_TRUE(raster->Initialize(static_cast<int>(rows), static_cast<int>(columns),
                                       QRectF(0, 0, columns * side, rows * side)));
        if (withDataset)
            raster->GetRasterDataSource()->NewRasterDataset(QStringLiteral("d"), 256, 64, 1, QString());
        return raster;
    }

    static QVector<neighborDatum> Row(AdjacencySet& set, unsigned pixel, qint64 time = 5)
    {
        QVector<neighborDatum> row;
        EXPECT_TRUE(set.GetSpatialWeights(pixel, time, row, VELT_MissingData(), false));
        return row;
    }

    static std::set<int> Ids(const QVector<neighborDatum>& row)
    {
        std::set<int> ids;
        for (const neighborDatum& d : row)
            ids.insert(d.id);
        return ids;
    }

    // cell2nb's neighbours of a cell.
    static std::set<int> Cell2nb(int columns, int rows, int pixel, bool queen)
    {
        std::set<int> ids;
        const int c = pixel % columns, r = pixel / columns;
        for (int nr = 0; nr < rows; ++nr)
            for (int nc = 0; nc < columns; ++nc) {
                const int dc = std::abs(nc - c), dr = std::abs(nr - r);
                if (queen ? std::max(dc, dr) == 1 : dc + dr == 1)
                    ids.insert(nc + nr * columns);
            }
        return ids;
    }
};
} // namespace

TEST_F(WeightSetOnRaster, RookAndQueenRowsAreTheAdjacentCells)
{
    // 3 rows of 4 columns.
    const auto raster = Raster(3, 4);
    for (neighborMethodType rule : { RookPixels, QueenPixels }) {
        for (spatialWeightType type : { ConstantWeights, StandardizedWeights }) {
            AdjacencySet set(QStringLiteral("w"), raster.get(), rule, type, false, 1.0, 1.0);
            EXPECT_EQ(set.GeoType(), AdjacencySet::RasterGeography);
            ASSERT_TRUE(set.PrecalculateSpatialWeights(5, false));
            for (int pixel = 0; pixel < 12; ++pixel) {
                const QVector<neighborDatum> row = Row(set, static_cast<unsigned>(pixel));
                EXPECT_EQ(Ids(row), Cell2nb(4, 3, pixel, rule == QueenPixels)) << "pixel " << pixel;
                for (const neighborDatum& d : row) {
                    EXPECT_FLOAT_EQ(d.weight, type == ConstantWeights ? 1.0f : 1.0f / row.size());
                    EXPECT_EQ(d.distance, 0.0f);
                }
            }
        }
    }
}

TEST_F(WeightSetOnRaster, DistanceWeightsFromPixelCentres)
{
    // Cells of side 2: rook neighbours 2 away, diagonals 2 * sqrt(2).
    const auto raster = Raster(3, 3, 2.0);
    const double diagonal = 2.0 * std::sqrt(2.0);
    AdjacencySet inverse(QStringLiteral("idw"), raster.get(), QueenPixels, InverseDistanceWeights, true, 1.0, 1.0);
    ASSERT_TRUE(inverse.PrecalculateSpatialWeights(5, false));
    const QVector<neighborDatum> centre = Row(inverse, 4);
    ASSERT_EQ(centre.size(), 9);
    EXPECT_EQ(centre[0].id, 4);
    EXPECT_FLOAT_EQ(centre[0].weight, 1.0f); // the ego: 1 / (0 + 1)
    for (int i = 1; i < 5; ++i) {
        EXPECT_FLOAT_EQ(centre[i].distance, 2.0f);
        EXPECT_FLOAT_EQ(centre[i].weight, 1.0f / 3.0f);
    }
    for (int i = 5; i < 9; ++i) {
        EXPECT_FLOAT_EQ(centre[i].distance, static_cast<float>(diagonal));
        EXPECT_FLOAT_EQ(centre[i].weight, static_cast<float>(1.0 / (diagonal + 1.0)));
    }
    // Numerator 3 and power 2: 3 / (4 + 1) for the rook neighbours.
    AdjacencySet squared(QStringLiteral("idw2"), raster.get(), RookPixels, InverseDistanceWeights, false, 3.0, 2.0);
    ASSERT_TRUE(squared.PrecalculateSpatialWeights(5, false));
    for (const neighborDatum& d : Row(squared, 4))
        EXPECT_FLOAT_EQ(d.weight, 0.6f);

    // Rank weights: the ego ranks 1, the four rook neighbours 2, the diagonals 6.
    AdjacencySet ranks(QStringLiteral("rank"), raster.get(), QueenPixels, InverseDistanceRankWeights, true, 1.0, 1.0);
    ASSERT_TRUE(ranks.PrecalculateSpatialWeights(5, false));
    const QVector<neighborDatum> ranked = Row(ranks, 4);
    ASSERT_EQ(ranked.size(), 9);
    EXPECT_FLOAT_EQ(ranked[0].weight, 1.0f);
    for (int i = 1; i < 5; ++i)
        EXPECT_FLOAT_EQ(ranked[i].weight, 0.5f);
    for (int i = 5; i < 9; ++i)
        EXPECT_FLOAT_EQ(ranked[i].weight, 1.0f / 6.0f);
}

TEST_F(WeightSetOnRaster, RangeSetsFindTheCentresWithinTheDistance)
{
    const auto raster = Raster(3, 4, 2.0);
    // 2.5 reaches the rook neighbours (2 away) but not the diagonals (2.83 away): dnearneigh on the
    // pixel centres gives the rook cells.
    AdjacencySet range(QStringLiteral("range"), raster.get(), 2.5, StandardizedWeights, false, 1.0, 1.0);
    EXPECT_EQ(range.NeighborType(), RangeNeighbors);
    EXPECT_EQ(range.GeoType(), AdjacencySet::RasterGeography);
    ASSERT_TRUE(range.PrecalculateSpatialWeights(5, false));
    for (int pixel = 0; pixel < 12; ++pixel) {
        const QVector<neighborDatum> row = Row(range, static_cast<unsigned>(pixel));
        EXPECT_EQ(Ids(row), Cell2nb(4, 3, pixel, false)) << "pixel " << pixel;
        for (const neighborDatum& d : row)
            EXPECT_FLOAT_EQ(d.weight, 1.0f / row.size());
    }
    // A radius below the cell size: the ego alone when it is included, else nothing.
    AdjacencySet small(QStringLiteral("small"), raster.get(), 0.5, ConstantWeights, true, 1.0, 1.0);
    ASSERT_TRUE(small.PrecalculateSpatialWeights(5, false));
    EXPECT_EQ(Ids(Row(small, 6)), std::set<int> { 6 });

    // A missing neighbour: the weights are spread over the rest.
    QVector<neighborDatum> row;
    ASSERT_TRUE(range.GetSpatialWeights(5, 5, row, VELT_MissingData(QSet<int> { 1 }), false));
    EXPECT_EQ(Ids(row), (std::set<int> { 4, 6, 9 }));
    for (const neighborDatum& d : row)
        EXPECT_FLOAT_EQ(d.weight, 1.0f / 3.0f);
}

TEST_F(WeightSetOnRaster, RowsAreStoredUnderTheTimeBoundsOfTheRaster)
{
    const auto raster = Raster(2, 2);
    AdjacencySet set(QStringLiteral("w"), raster.get(), RookPixels, ConstantWeights, false, 1.0, 1.0);
    EXPECT_TRUE(set.IsEmpty());
    // Asked for a time outside the bounds, the rows still go under the bounds. Each stored row and
    // the finished computation are announced.
    QSignalSpy changes(raster.get(), &MGeoData::WeightSetChangedSignal);
    EXPECT_TRUE(set.PrecalculateSpatialWeights(500, false));
    EXPECT_EQ(changes.count(), 5);
    EXPECT_EQ(changes.last().at(1).toInt(), set.GetId());
    EXPECT_FALSE(set.HasPrecalculatedSpatialWeights(500));
    ASSERT_EQ(set.GetAdjacencyTimes().size(), 1);
    EXPECT_EQ(set.GetAdjacencyTimes().first(), TimeStamp(0, 100, true, false));
    for (qint64 t : { 0, 42, 99 })
        EXPECT_TRUE(set.HasPrecalculatedSpatialWeights(t)) << t;
    EXPECT_FALSE(set.HasPrecalculatedSpatialWeights(100));
    EXPECT_EQ(Ids(Row(set, 3, 99)), (std::set<int> { 1, 2 }));

    // A raster with only static data has no time bounds: its rows hold at every time.
    const auto timeless = Raster(2, 2, 1.0, true, TimeStamp::Invalid);
    AdjacencySet always(QStringLiteral("a"), timeless.get(), QueenPixels, ConstantWeights, false, 1.0, 1.0);
    ASSERT_TRUE(always.PrecalculateSpatialWeights(5, false));
    for (qint64 t : { std::numeric_limits<qint64>::min(), qint64(-7), qint64(5), std::numeric_limits<qint64>::max() })
        EXPECT_TRUE(always.HasPrecalculatedSpatialWeights(t)) << t;
    EXPECT_EQ(Ids(Row(always, 0, -7)), (std::set<int> { 1, 2, 3 }));
}

TEST_F(WeightSetOnRaster, SetsThatCannotBeComputedAreRefused)
{
    const auto raster = Raster(2, 2);
    for (spatialWeightType type : { BorderLengthWeights, StandardizedBorderLengthWeights }) {
        EXPECT_EQ(AssertionCondition(
                      [&] { AdjacencySet(QStringLiteral("w"), raster.get(), QueenPixels, type, false, 1, 1); }),
                  "Invalid weight set type");
        EXPECT_EQ(AssertionCondition([&] { AdjacencySet(QStringLiteral("w"), raster.get(), 2.0, type, false, 1, 1); }),
                  "Invalid weight set type");
    }
    for (neighborMethodType rule : { PolygonContiguity, NearestNeighbors, RangeNeighbors, CustomNeighbors })
        EXPECT_EQ(AssertionCondition(
                      [&] { AdjacencySet(QStringLiteral("w"), raster.get(), rule, ConstantWeights, false, 1, 1); }),
                  "Invalid weight set type");

    // A weight type changed afterwards to one that pixel sets do not have fails when computed.
    AdjacencySet border(QStringLiteral("w"), raster.get(), RookPixels, ConstantWeights, false, 1.0, 1.0);
    border.SetWeightType(BorderLengthWeights);
    EXPECT_FALSE(border.PrecalculateSpatialWeights(5, false));
    EXPECT_TRUE(border.IsEmpty());

    // A raster without datasets has nothing to weigh.
    const auto empty = Raster(2, 2, 1.0, false);
    AdjacencySet none(QStringLiteral("w"), empty.get(), RookPixels, ConstantWeights, false, 1.0, 1.0);
    EXPECT_FALSE(none.PrecalculateSpatialWeights(5, false));
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(WeightSetOnRaster, CancellingLeavesNoRowsAndTheCallersDisplayOpen)
{
    const auto raster = Raster(3, 3);
    AdjacencySet set(QStringLiteral("w"), raster.get(), QueenPixels, ConstantWeights, false, 1.0, 1.0);
    {
        VELT_Progress progress("Caller", "Working...", "Cancel");
        VELT_Progress::RequestCancel();
        EXPECT_FALSE(set.PrecalculateSpatialWeights(5, true));
        EXPECT_FALSE(set.HasPrecalculatedSpatialWeights(5));
        EXPECT_TRUE(set.IsEmpty());
        EXPECT_TRUE(VELT_Progress::UsingProgressBar());
    }
    // A failure inside the caller's display does not close it either.
    const auto empty = Raster(2, 2, 1.0, false);
    AdjacencySet none(QStringLiteral("w"), empty.get(), RookPixels, ConstantWeights, false, 1.0, 1.0);
    {
        VELT_Progress progress("Caller", "Working...", "Cancel");
        EXPECT_FALSE(none.PrecalculateSpatialWeights(5, true));
        EXPECT_TRUE(VELT_Progress::UsingProgressBar());
    }
    // The set opens a display of its own when none is open, and closes it.
    EXPECT_TRUE(set.PrecalculateSpatialWeights(5, true));
    EXPECT_FALSE(VELT_Progress::UsingProgressBar());
    EXPECT_TRUE(set.HasPrecalculatedSpatialWeights(5));
}
