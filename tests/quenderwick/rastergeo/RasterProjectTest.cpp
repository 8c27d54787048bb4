/*
 * Takes a raster geography along the route an application uses: made by the controller, saved to a
 * project file, unloaded, loaded and compared. One test adds a decimal dataset, so that images and
 * their missing value make the same journey. Others check that an unusable grid adds nothing and
 * that a project file cut short is refused. The controller and the loading version outlive a
 * single test, which is why tear-down unloads the project and resets the version.
 */
#include "ControllerBase.h"
#include "HeadlessAPI.h"
#include "MRasterData.h"
#include "MRasterBand.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"
#include "VELT_TestingMode.h"
#include "VersionNumbers.h"

#include "InstalledController.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

// A raster geography made through the controller and carried through a headless project file.
// Grid: 3 columns x 4 rows over (0, 0, 30, 40), pixels of 10 x 10 (hand-worked from the grid rule).

namespace {
class RasterProject : public InstalledController
{
protected:
    void TearDown() override
    {
        // The project is unloaded while the controller of the base fixture is still in place.
        VELT_UnloadProject();
        loadingVersionNumber = serializationVersionNumber;
        InstalledController::TearDown();
    }

    int AddGrid()
    {
        // The controller takes columns before rows, unlike Initialize of the geography, which
        // takes rows first.
        return controller.AddNewRasterGeography(QStringLiteral("elevation"), 3, 4, QRectF(0, 0, 30, 40),
                                                TimeStamp(10, 20, true, false), DateOnly, QStringLiteral("surveyed\n"),
                                                QStringLiteral("UTM zone 33N"));
    }

    // Decimal pixels 0.5 x index over [15, 30], pixel 5 missing (-1).
    int AddHeights(int geographyId)
    {
        // Needs the id of an existing raster geography, since the lookup result is used at once.
        MRasterDataSource* source = Raster(geographyId)->GetRasterDataSource();
        const int datasetId = source->NewRasterDataset(QStringLiteral("height"), DataType(256), 64, 1, QString());
        MRasterDataset* dataset = source->GetRasterDataset(datasetId);
        MissingFlag missing;
        missing.kind = 0x100;
        missing.valueDouble = -1.0;
        dataset->SetMissingFlag(missing);
        // Each pixel takes 8 bytes, so pixel 5 with the missing value lies at bytes 40 to 47.
        QByteArray bytes(12 * 8, '\0');
        for (int i = 0; i < 12; ++i)
            qToLittleEndian(i == 5 ? -1.0 : 0.5 * i, bytes.data() + 8 * i);
        const bool added = dataset->AddRasterValues(
            0, TimeStamp(15, 30, true, true), MRasterBand(3, 4, DataType(256), 64, bytes.constData(), {}), true, true);
        // The callers check for a negative id, so a refused image stops the test before anything
        // is saved.
        return added ? datasetId : -1;
    }

    // Null for an unknown id and also for a geography of another kind.
    MRasterData* Raster(int id) { return dynamic_cast<MRasterData*>(controller.GetGeoData().value(id, nullptr)); }

    // The geography of the id after a save, an unload and a load, checked for what AddGrid gave
    // it apart from its times; null when it did not come back.
    MRasterData* SavedAndLoaded(int id)
    {
        EXPECT_TRUE(VELT_SaveProject(File("raster.qzp")));
        // After this the controller must be empty; otherwise the old geography could be mistaken
        // for one read from the file. Pointers fetched before the unload must not be used again.
        VELT_UnloadProject();
        EXPECT_TRUE(controller.GetGeoData().isEmpty());
        EXPECT_TRUE(VELT_LoadProject(File("raster.qzp")));
        // The id is stored in the project, so the geography is found under the same number as
        // before.
        MRasterData* read = Raster(id);
        if (!read)
            return nullptr;
        EXPECT_EQ(read->GetName(), QStringLiteral("elevation"));
        EXPECT_EQ(read->GetTheTimeFormat(), DateOnly);
        EXPECT_EQ(read->GetProjectionName(), QStringLiteral("UTM zone 33N"));
        EXPECT_EQ(read->GetMetaData()[QStringLiteral("History")].toString(), QStringLiteral("surveyed\n"));
        EXPECT_EQ(read->GetObjectCount(), 12u);
        QRectF rect;
        EXPECT_TRUE(read->GetPixelBounds(2, 3, rect));
        EXPECT_EQ(rect, QRectF(20, 0, 10, 10));
        return read;
    }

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

    // On its own (the stand-alone mode of the plug-in interface) the library gives no data folder.
    VELT_TestingMode::Set(true);
    const int alone = AddGrid();
    VELT_TestingMode::Set(false);
    ASSERT_GE(alone, 0);
    EXPECT_TRUE(Raster(alone)->GetDataPath().isEmpty());
}

TEST_F(RasterProject, AGridThatCannotBeSetUpAddsNothing)
{
    struct Case
    {
        unsigned columns;
        unsigned rows;
        QRectF bounds;
        const char* why;
    };
    // INT_MAX + 1 is formed in unsigned arithmetic, where it is 2147483648; as an int the sum
    // would overflow.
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
        // Besides returning -1, the controller must not keep a half-made geography.
        EXPECT_TRUE(controller.GetGeoData().isEmpty()) << c.why;
    }
}

TEST_F(RasterProject, AHeadlessProjectKeepsRasterGeographies)
{
    const int id = AddGrid();
    ASSERT_GE(id, 0);
    MRasterData* read = SavedAndLoaded(id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTimeBounds(), TimeStamp(10, 20, true, false));
}

TEST_F(RasterProject, AHeadlessProjectKeepsRasterDatasetsAndTheirImages)
{
    const int id = AddGrid();
    ASSERT_GE(id, 0);
    // The new image covers [15, 30] and reaches beyond the grid's own [10, 20), so it also widens
    // the time bounds.
    const int datasetId = AddHeights(id);
    ASSERT_GE(datasetId, 0);

    MRasterData* read = SavedAndLoaded(id);
    ASSERT_NE(read, nullptr);
    // [10, 20) together with the image's [15, 30].
    EXPECT_EQ(read->GetTimeBounds(), TimeStamp(10, 30, true, true));

    const MRasterDataset* back = read->GetRasterDataSource()->GetRasterDataset(datasetId);
    ASSERT_NE(back, nullptr);
    // Time 20 lies within the image's [15, 30], so it finds the image in realization 0.
    const MRasterObservation* image = back->GetConstRasterInfo(0, 20);
    ASSERT_NE(image, nullptr);
    // Holds the image for as long as its pixels are read, so it must outlive the loop.
    const MRasterObservation::CheckOutScope held(*image);
    for (int i = 0; i < 12; ++i) {
        double value = 0;
        // Pixel 5 equals the missing value and gives false; its output is then not looked at.
        EXPECT_EQ(image->GetDecimalValue(i, value, back->GetMissingFlag()), i != 5) << i;
        if (i != 5) {
            EXPECT_EQ(value, 0.5 * i) << i;
        }
    }
}

TEST_F(RasterProject, CutRasterProjectsAreRefused)
{
    const int id = AddGrid();
    ASSERT_GE(id, 0);
    ASSERT_GE(AddHeights(id), 0);
    ASSERT_TRUE(VELT_SaveProject(File("raster.qzp")));
    VELT_UnloadProject();
    QFile file(File("raster.qzp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    // Gives roughly a hundred cuts whatever the file size: 9700 bytes are cut every 100. The lower
    // limit of 1 matters for files under 97 bytes, where a step of 0 would never end the loop.
    const int step = std::max(1, good.size() / 97);
    // Starts with an empty file and stops before the full size, which would load.
    for (int cut = 0; cut < good.size(); cut += step) {
        QFile out(File("cut.qzp"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(good.left(cut));
        // Closing writes out buffered bytes, so the loader sees the whole cut file.
        out.close();
        EXPECT_FALSE(VELT_LoadProject(File("cut.qzp"))) << "cut at " << cut << " of " << good.size();
        // Clears whatever a refused load may have left, so each cut starts from an empty project.
        VELT_UnloadProject();
    }
}

} // namespace
