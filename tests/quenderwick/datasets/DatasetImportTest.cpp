// Copying datasets from another data source: values through the object map, names, types from a
// raster, and the folder paths of a whole-source copy, whose references to other datasets follow
// the copies or, where a cancel left the referenced dataset behind, end the path there.

#include "MRasterBand.h"
#include "MRasterDataSource.h"
#include "MVectorDataSource.h"
#include "VELT_Progress.h"

#include "FreshBlockStore.h"
#include "PathLevels.h"

#include <gtest/gtest.h>

namespace {

class DatasetImport : public FreshBlockStore
{
};

const int sourceGeography = 1 << 16;

// Presses Cancel once the dataset with the given number has been copied.
class CancellingSource : public MVectorDataSource
{
public:
    CancellingSource(int cancelAfter)
        : MVectorDataSource(QStringLiteral("target"), 2, 2 << 16), mCancelAfter(cancelAfter)
    {
    }
    int ImportDatasetFromDataSource(MDataSource* source, int datasetId, const QVector<int>& objectMap,
                                    bool announce) override
    {
        const int id = MVectorDataSource::ImportDatasetFromDataSource(source, datasetId, objectMap, announce);
        copied << (datasetId & 0xffff);
        if ((datasetId & 0xffff) == mCancelAfter)
            VELT_Progress::RequestCancel();
        return id;
    }
    QList<int> copied;

private:
    int mCancelAfter;
};

// Datasets 5, 6 and 7 of two objects; 6 lies in folder A below a reference to another dataset.
void Fill(MVectorDataSource& source, int referenced)
{
    for (int n = 5; n <= 7; ++n) {
        QList<MDataset::pathLevel> path;
        if (n == 6)
            path = { Named("A"), Numbered(sourceGeography + referenced) };
        const int id = source.NewVectorDataset(QStringLiteral("d%1").arg(n), DataTypeCode::Integer,
                                               MVectorDataset::TimeSlice, 1, path);
        ASSERT_EQ(sourceGeography + n, id);
        source.AddTimeSliceValues(id, 0, TimeStamp(0, 10, true, false), QVector<int> { n * 10, n * 10 + 1 }, {}, true,
                                  false);
    }
}

std::string PathOf(const MDataSource& source, int id)
{
    QList<MDataset::pathLevel> path;
    source.GetHierarchyPath(id, path);
    return Levels(path);
}

} // namespace

TEST_F(DatasetImport, FolderReferencesFollowTheCopiesOrEndThePath)
{
    struct Case
    {
        const char* what;
        int referenced;  // the dataset number that 6's path refers to
        int cancelAfter; // the copy after which the user cancels; 0: no cancel
        QList<int> copied;
        // The path of the copy of 6, with the copies numbered from 0 in the target.
        std::string path;
    } cases[] = {
        { "a reference to a copied dataset takes the copy's id", 5, 0, { 5, 6, 7 }, "A|131072:" },
        { "a reference to a dataset left uncopied ends the path", 7, 6, { 5, 6 }, "A" },
        { "a cancel after the referenced copy keeps the reference", 5, 6, { 5, 6 }, "A|131072:" },
    };
    for (const Case& c : cases) {
        MVectorDataSource source(QStringLiteral("source"), 2, sourceGeography + 5);
        Fill(source, c.referenced);
        CancellingSource target(c.cancelAfter);
        {
            VELT_Progress progress("Copy", "Creating datasets...", "Cancel");
            target.ImportFromDataSource(&source, { 1, -1 });
        }
        EXPECT_EQ(c.copied, target.copied) << c.what;
        const QList<DataId> made = target.GetDatasetIds();
        ASSERT_EQ(c.copied.size(), made.size()) << c.what;
        EXPECT_EQ(c.path, PathOf(target, made[1])) << c.what;
        for (int k = 0; k < made.size(); ++k) {
            const int n = c.copied[k];
            EXPECT_EQ(QStringLiteral("d%1").arg(n), target.GetDisplayName(made[k])) << c.what;
            // Target object 0 takes source object 1; object 1 has no source object.
            EXPECT_EQ(n * 10 + 1, target.GetVectorDataValue(made[k], 0, 0, 5, false).toDouble()) << c.what;
            EXPECT_TRUE(target.GetVectorDataValue(made[k], 0, 1, 5, false).IsMissing()) << c.what;
        }
    }
}

TEST_F(DatasetImport, OneCopyKeepsTheDisplayNameCharacterForCharacter)
{
    MVectorDataSource source(QStringLiteral("source"), 2, sourceGeography);
    const QString name = QString::fromUtf8("Bevölkerung 東京 ½");
    const int id = source.NewVectorDataset(name, DataTypeCode::Text, MVectorDataset::TimeSeries, 1, QString());
    MVectorDataSource target(QStringLiteral("target"), 2, 2 << 16);
    const int copy = target.ImportDatasetFromDataSource(&source, id, { 0, 1 }, false);
    EXPECT_EQ(name, target.GetDisplayName(copy));
    EXPECT_EQ(MVectorDataset::TimeSeries, target.GetVectorDataset(copy)->GetStorageType());
    EXPECT_EQ(DataTypeCode::Text, target.GetVectorDataset(copy)->GetDataType());
}

TEST_F(DatasetImport, ABooleanRasterBecomesAnIntegerDatasetBySlice)
{
    // A 3 x 2 grid whose one-bit image sets pixels 0 and 2 (bits taken from the lowest).
    MRasterDataSource raster(QStringLiteral("grid"), 2u, 3u, QRectF(0, 0, 30, 20), 1 << 16);
    const int bits = raster.NewRasterDataset(QStringLiteral("wet"), DataTypeCode::RasterBoolean, 1, 2, QString());
    ASSERT_GE(bits, 0);
    ASSERT_TRUE(raster.AddRasterValues(bits, 0, TimeStamp(0, 10, true, true), MRasterBand(3, 2, 2048, 1, "\x05", {}),
                                       true, true));
    MVectorDataSource target(QStringLiteral("cells"), 6, 2 << 16);
    // Object i takes pixel 5 - i.
    const int copy = target.ImportDatasetFromDataSource(&raster, bits, { 5, 4, 3, 2, 1, 0 }, false);
    const MVectorDataset* made = target.GetVectorDataset(copy);
    ASSERT_TRUE(made);
    EXPECT_EQ(DataTypeCode::Integer, made->GetDataType());
    EXPECT_EQ(MVectorDataset::TimeSlice, made->GetStorageType());
    EXPECT_EQ(2, made->GetRealizationCount());
    EXPECT_EQ(QStringLiteral("wet"), target.GetDisplayName(copy));
    QStringList values;
    for (unsigned i = 0; i < 6; ++i)
        values << target.GetVectorDataValue(copy, 0, i, 5, false).toString();
    EXPECT_EQ((QStringList { "0", "0", "0", "1", "0", "1" }), values);
}
