// The settings of the variogram model that plug-ins ask for without the dialog. Expected values
// are worked by hand from the geography's box: the maximum distance is half the diagonal, the lag
// a twentieth of it, and the map has 20 columns.

#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "VariogramModel.h"
#include "geography/MGeoRasterData.h"
#include "geography/MGeoVectorData.h"
#include "AdHocVariogramSettings.h"

#include <limits>

namespace {

// Checks the settings that AdHocVariogramSettings::Fill puts into a VariogramModel for three
// geographies: points, a raster and lines. The tests based on the fixture start the shell, add a
// geography to the controller and pass it to Fill with packed dataset ids. Points and rasters must
// give a filled model, while lines must be refused. MapRows, the row count of the map, is tested
// without the fixture because it needs only a width and a height.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class AdHocVariogram : public ShellFixture
{
protected:
    // Points at the corners of a box 300 wide and 400 high.
    int AddBox(const QString& name)
    {
        // The bounds are given as x from 100 to 400, then y from -50 to 350.
        VELTBuilder builder(RectInT(Rect2D { 100, 400, -50, 350 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        // The first two points are opposite corners and fix the box; the third lies inside and
        // leaves it unchanged.
        for (const QPointF& corner : { QPointF(100, -50), QPointF(400, 350), QPointF(250, 100) })
            builder.CreateChain({ new KRPoint(corner.x(), corner.y()) }, { timeRange(0, 100, true, true) }, -1);
        const QString path = mFolder.filePath(name);
        if (!builder.Finish(path.toLocal8Bit().constData(), nullptr))
            return -1;
        return controller->AddNewVectorGeography(path, name, QString(), DateOnly, -1, nullptr);
    }

    // The geography id sits above the low 16 bits and the dataset number in them: geography 2,
    // number 3 gives 0x20003. A number above 65535 would spill into the geography's part.
    static DataId Dataset(int geographyId, int number) { return DataId((geographyId << 16) | number); }

    QTemporaryDir mFolder;
    ProgramGeographies mGeographies;
};

} // namespace

TEST_F(AdHocVariogram, APointBoxOf300By400)
{
    Start();
    const int id = AddBox(QStringLiteral("wells"));
    ASSERT_GE(id, 0);
    VariogramModel model;
    // Datasets 3 and 4 and the denominator 7 all differ, so arguments stored in each other's
    // fields would show.
    ASSERT_TRUE(AdHocVariogramSettings::Fill(model, *controller->GetGeography(id), Dataset(id, 3),
                                             VariogramModel::Standardized, Dataset(id, 4), 7, false));
    EXPECT_EQ(model.name, QStringLiteral("Ad hoc model"));
    EXPECT_EQ(model.id, 0);
    EXPECT_EQ(int(model.datasetId), int(Dataset(id, 3)));
    EXPECT_EQ(int(model.estimatorDatasetId), int(Dataset(id, 4)));
    EXPECT_EQ(model.estimator, int(VariogramModel::Standardized));
    EXPECT_EQ(model.populationDenominator, 7);
    // The diagonal of 300 by 400 is 500, so half is 250; a twentieth of that is 12.5, and the
    // tolerance is half a lag.
    EXPECT_DOUBLE_EQ(model.cloudMaxDistance, 250.0);
    EXPECT_DOUBLE_EQ(model.lagSize, 12.5);
    EXPECT_DOUBLE_EQ(model.lagTolerance, 6.25);
    EXPECT_EQ(model.lagCount, 20);
    EXPECT_EQ(model.angleCount, 1);
    EXPECT_EQ(model.skipFactor, 1);
    EXPECT_DOUBLE_EQ(model.angleTolerance, 90.0);
    EXPECT_EQ(model.mapXBinCount, 20);
    EXPECT_EQ(model.mapYBinCount, 26); // 20 x 400 / 300 = 26.67
    // The divisor is 20.5 although there are 20 columns, so they cover about 292.7 of the 300.
    EXPECT_DOUBLE_EQ(model.mapBinSize, 300 / 20.5);
    EXPECT_EQ(model.discretizationScheme, 0);
    EXPECT_EQ(model.discretizationRandomPointCount, 15);
}

TEST_F(AdHocVariogram, ARasterOfAMillionPixelsOf30)
{
    Start();
    // 1000 cells across 30000 units make each pixel 30 wide and high.
    const int id = controller->AddNewRasterGeography(QStringLiteral("grid"), 1000, 1000, QRectF(0, 0, 30000, 30000),
                                                     TimeStamp(0, 100, true, true), DateOnly, QString(), QString());
    ASSERT_GE(id, 0);
    VariogramModel model;
    ASSERT_TRUE(
        AdHocVariogramSettings::Fill(model, *controller->GetGeography(id), Dataset(id, 0), 0, DataId(), 0, true));
    EXPECT_EQ(model.lagCount, 100);
    // The lag here is one pixel, and 100 lags of 30 give the 3000 below, far less than half the
    // diagonal (about 21213).
    EXPECT_DOUBLE_EQ(model.lagSize, 30.0);
    EXPECT_DOUBLE_EQ(model.cloudMaxDistance, 3000.0);
    EXPECT_EQ(model.skipFactor, 10);
    EXPECT_EQ(model.discretizationScheme, 2);
}

TEST_F(AdHocVariogram, LinesGetNoSettings)
{
    Start();
    const int id = mGeographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
    VariogramModel model;
    EXPECT_FALSE(
        AdHocVariogramSettings::Fill(model, *controller->GetGeography(id), Dataset(id, 0), 0, DataId(), 0, false));
    // A refused geography must not leave the model named as if it had been filled.
    EXPECT_NE(model.name, QStringLiteral("Ad hoc model"));
}

// The whole part of 20 x height / width, worked by hand.
TEST(AdHocVariogramMap, RowsAreTheWholePartOfTheBoxRatio)
{
    const int largest = std::numeric_limits<int>::max();
    EXPECT_EQ(AdHocVariogramSettings::MapRows(300, 400), 26);   // 26.67 rows
    EXPECT_EQ(AdHocVariogramSettings::MapRows(400, 10), 0);     // 0.5 rows
    EXPECT_EQ(AdHocVariogramSettings::MapRows(10, 4000), 8000); // beyond any former cap
    EXPECT_EQ(AdHocVariogramSettings::MapRows(0, 10), largest); // no width: no bound
    EXPECT_EQ(AdHocVariogramSettings::MapRows(0, 0), 0);        // a single point: no number
    // The ratio overflows a double to infinity, which has no int value, so the result must be held
    // at the largest int.
    EXPECT_EQ(AdHocVariogramSettings::MapRows(1e-300, 1e300), largest);
}
