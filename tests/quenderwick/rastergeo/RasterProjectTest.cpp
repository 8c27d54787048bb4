#include "ControllerBase.h"
#include "HeadlessProject.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "VersionNumbers.h"

#include "InstalledController.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

// A raster geography made through the controller and carried through a headless project file.
// Grid: 3 columns x 4 rows over (0, 0, 30, 40), pixels of 10 x 10 (hand-worked from the grid rule).

namespace
{
class RasterProject : public InstalledController
{
protected:
    void TearDown() override
    {
        VELT_UnloadProject();
        loadingVersionNumber = serializationVersionNumber;
        InstalledController::TearDown();
    }

    int AddGrid()
    {
        return controller.AddNewRasterGeography(QStringLiteral("elevation"), 3, 4, QRectF(0, 0, 30, 40),
                                                TimeStamp(10, 20, true, false), DateOnly,
                                                QStringLiteral("surveyed\n"), QStringLiteral("UTM zone 33N"));
    }

    MRasterData* Raster(int id) { return dynamic_cast<MRasterData*>(controller.GetGeoData().value(id, nullptr)); }

    QString File(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

TEST_F(RasterProject, TheControllerAddsAGridOfColumnsByRows)
{
    const int id = AddGrid();
    ASSERT_GE(id, 0);
    MRasterData* raster = Raster(id);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->GetId(), id);
    EXPECT_EQ(raster->GetName(), QStringLiteral("elevation"));
    EXPECT_EQ(raster->GetTheTimeFormat(), DateOnly);
    EXPECT_EQ(raster->GetTimeBounds(), TimeStamp(10, 20, true, false));
    EXPECT_EQ(raster->GetDataPath(), ControllerBase::GetVELTDataPath());
    EXPECT_EQ(raster->GetMetaData()[QStringLiteral("History")].toString(), QStringLiteral("surveyed\n"));
    EXPECT_EQ(raster->GetProjectionName(), QStringLiteral("UTM zone 33N"));
    unsigned columns = 0;
    unsigned rows = 0;
    raster->GetRasterDataSource()->GetRasterDims(columns, rows);
    EXPECT_EQ(columns, 3u);
    EXPECT_EQ(rows, 4u);
    QRectF rect;
    ASSERT_TRUE(raster->GetPixelBounds(2, 3, rect));
    EXPECT_EQ(rect, QRectF(20, 0, 10, 10));
}

TEST_F(RasterProject, AGridThatCannotBeSetUpAddsNothing)
{
    struct Case {
        unsigned columns;
        unsigned rows;
        QRectF bounds;
        const char* why;
    };
    const Case cases[] = {
        { 0, 4, QRectF(0, 0, 30, 40), "no columns" },
        { 3, 0, QRectF(0, 0, 30, 40), "no rows" },
        { unsigned(INT_MAX) + 1u, 1, QRectF(0, 0, 30, 40), "columns beyond an int" },
        { 3, 4, QRectF(0, 0, 30, 0), "no height" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controller.AddNewRasterGeography(QStringLiteral("bad"), c.columns, c.rows, c.bounds, TimeStamp(0),
                                                   DateOnly, QString(), QString()),
                  -1)
            << c.why;
        EXPECT_TRUE(controller.GetGeoData().isEmpty()) << c.why;
    }
}

TEST_F(RasterProject, AHeadlessProjectKeepsRasterGeographies)
{
    const int id = AddGrid();
    ASSERT_GE(id, 0);
    ASSERT_TRUE(VELT_SaveProject(File("raster.qzp")));
    VELT_UnloadProject();
    ASSERT_TRUE(controller.GetGeoData().isEmpty());
    ASSERT_TRUE(VELT_LoadProject(File("raster.qzp")));

    MRasterData* read = Raster(id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), QStringLiteral("elevation"));
    EXPECT_EQ(read->GetTheTimeFormat(), DateOnly);
    EXPECT_EQ(read->GetProjectionName(), QStringLiteral("UTM zone 33N"));
    EXPECT_EQ(read->GetMetaData()[QStringLiteral("History")].toString(), QStringLiteral("surveyed\n"));
    EXPECT_EQ(read->GetTimeBounds(), TimeStamp(10, 20, true, false));
    EXPECT_EQ(read->GetObjectCount(), 12u);
    QRectF rect;
    ASSERT_TRUE(read->GetPixelBounds(2, 3, rect));
    EXPECT_EQ(rect, QRectF(20, 0, 10, 10));
}

TEST_F(RasterProject, CutRasterProjectsAreRefused)
{
    ASSERT_GE(AddGrid(), 0);
    ASSERT_TRUE(VELT_SaveProject(File("raster.qzp")));
    VELT_UnloadProject();
    QFile file(File("raster.qzp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    const int step = std::max(1, good.size() / 97);
    for (int cut = 0; cut < good.size(); cut += step) {
        QFile out(File("cut.qzp"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(good.left(cut));
        out.close();
        EXPECT_FALSE(VELT_LoadProject(File("cut.qzp"))) << "cut at " << cut << " of " << good.size();
        VELT_UnloadProject();
    }
}

} // namespace
