#include "AdjacencySet.h"
#include "KRPoint.h"
#include "MVectorData.h"
#include "VELTBuilder.h"
#include "VELT_Progress.h"

#include "FreshBlockStore.h"
#include "GeographyFixtures.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A computation that cannot finish leaves no rows for its time: after a cancel, and when a stored
// stamp overlaps the span the rows would be stored under.

namespace {
class WeightComputationStops : public FreshBlockStore
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // Six points whose objects stay the same over [0, 100].
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        const std::string path = dir.filePath(QStringLiteral("points")).toStdString();
        VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < 6; ++i)
            builder.CreateChain({ new KRPoint(10 * i, i * i) }, { Range("[0,100]") }, i);
        ASSERT_TRUE(builder.Finish(path.c_str(), nullptr));
        geography = std::make_unique<MVectorData>(QStringLiteral("g"), DateOnly, QString());
        ASSERT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
    }

    QTemporaryDir dir;
    std::unique_ptr<MVectorData> geography;
};

TEST_F(WeightComputationStops, ACancelLeavesTheTimeUncomputed)
{
    AdjacencySet set(QStringLiteral("nearest"), geography.get(), 2, StandardizedWeights, false, 1.0, 1.0);
    const int blocksBefore = ProjectDataManager().BlockCount();
    {
        VELT_Progress progress("Spatial weights", "Calculating spatial weights...", "Cancel");
        VELT_Progress::RequestCancel();
        EXPECT_FALSE(set.PrecalculateSpatialWeights(50, true));
    }
    EXPECT_FALSE(set.HasPrecalculatedSpatialWeights(50));
    EXPECT_TRUE(set.GetAdjacencyTimes().isEmpty());
    EXPECT_EQ(blocksBefore, ProjectDataManager().BlockCount()) << "the rows stored before the cancel are deleted";

    // Asked again without a cancel, the whole span of unchanged objects is computed.
    ASSERT_TRUE(set.PrecalculateSpatialWeights(50, false));
    EXPECT_EQ(QList<TimeStamp> { TimeStamp(0, 100, true, true) }, set.GetAdjacencyTimes());
}

TEST_F(WeightComputationStops, AStoredStampOverlappingTheSpanFailsTheComputation)
{
    AdjacencySet set(QStringLiteral("nearest"), geography.get(), 2, StandardizedWeights, false, 1.0, 1.0);
    ASSERT_TRUE(set.AddToSpatialWeights(0, {}, TimeStamp(0, 5, true, true), false));
    // The rows of time 50 would go under [0, 100], which overlaps [0, 5]: "Invalid time stamp".
    EXPECT_FALSE(set.PrecalculateSpatialWeights(50, false));
    EXPECT_FALSE(set.HasPrecalculatedSpatialWeights(50));
    EXPECT_EQ(QList<TimeStamp> { TimeStamp(0, 5, true, true) }, set.GetAdjacencyTimes());
}
} // namespace
