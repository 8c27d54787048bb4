// The weight files the program writes read back through its import as the sets they came from:
// GAL and GWT, objects named by position or by a text id dataset, an island in the middle of the
// file (its record "count 0" followed by an empty neighbour line), and GWT weights.

#include "AdjacencySet.h"
#include "MVectorDataset.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "exporters/WeightsFileWriter.h"
#include "geography/MGeoVectorData.h"
#include "importers/SpatialWeightsImport.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"

#include <QTemporaryDir>

namespace {

// The initialiser runs before main, so the application is registered before any test starts.
// GoogleTest owns the environment and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Each object's neighbours with their weights at time 50.
using Rows = QVector<QMap<int, float>>;

class WeightFileRoundTrip : public ShellFixture
{
protected:
    // Gives the wells at positions 0, 1 and 2 the codes A17, B2 and C9 from time 0 to 100. A
    // failed ASSERT here makes GoogleTest skip the test body, so the tests can rely on the codes.
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        const int id = mGeographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
        mWells = controller->GetVectorGeography(id);
        mTextIds = VELT_NewVectorDataset(id, QStringLiteral("code"), MVectorDataset::TimeSlice, DataTypeCode::Text, 1,
                                         QString());
        ASSERT_TRUE(VELT_AddDataValues(
            mTextIds, 0, Interval { 0, 100, true, true },
            QVector<QString> { QStringLiteral("A17"), QStringLiteral("B2"), QStringLiteral("C9") }, {}, false, true));
    }

    // Without text the path is only composed and no file is made, as RoundTrip needs for the
    // writer's output. With text, the QFile goes out of scope before the return, so the bytes are
    // flushed before an import reads them.
    QString File(const QString& name, const QByteArray& text = QByteArray())
    {
        const QString path = mFolder.filePath(name);
        if (!text.isEmpty()) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        return path;
    }

    AdjacencySet* Import(const QString& path, const QString& name, int idDataset)
    {
        SpatialWeightsImport::Warning warning;
        EXPECT_TRUE(
            SpatialWeightsImport::Import(*mWells, path, name, TimeStamp(0, 100, true, true), idDataset, warning))
            << qPrintable(name) << ": " << qPrintable(warning.text);
        // The set is found again by its name, so each import within a test needs a name of its
        // own. Without a match the caller gets nullptr.
        for (int id : mWells->GetSpatialWeightsIds())
            if (mWells->GetSpatialWeightSet(id)->GetName() == name)
                return mWells->GetSpatialWeightSet(id);
        return nullptr;
    }

    static Rows RowsOf(AdjacencySet* set)
    {
        // A null set leaves three empty rows, so a failed import shows as a mismatch and not as a
        // crash. The maps sort by neighbour, so the order of records in a file does not matter.
        Rows rows(3);
        for (unsigned object = 0; set && object < 3; ++object) {
            QVector<neighborDatum> row;
            set->GetSpatialWeights(object, 50, row, VELT_MissingData(), false);
            for (const neighborDatum& entry : row)
                rows[int(object)].insert(entry.id, entry.weight);
        }
        return rows;
    }

    // Writes the set and reads the file back under a new name.
    Rows RoundTrip(AdjacencySet* set, WeightsFileWriter::Format format, int idDataset, const QString& name)
    {
        const QString path =
            File(name + (format == WeightsFileWriter::Gal ? QStringLiteral(".gal") : QStringLiteral(".gwt")));
        // Time 50 lies inside the 0 to 100 span of the codes and of the imported sets. Writer and
        // import get the same idDataset, since the import must match the ids as they were written.
        EXPECT_EQ(WeightsFileWriter(*set, *mWells, 50, idDataset).Write(path, format), WeightsFileWriter::Written);
        return RowsOf(Import(path, name, idDataset));
    }

    QTemporaryDir mFolder;
    ProgramGeographies mGeographies;
    MGeoVectorData* mWells = nullptr;
    int mTextIds = -1;
};

TEST_F(WeightFileRoundTrip, GalWithAnIslandInTheMiddle)
{
    // Object 2 has no neighbour; objects 1 and 3 are each other's.
    AdjacencySet* original =
        Import(File(QStringLiteral("original.gal"), "3\n1 1\n3\n2 0\n\n3 1\n1\n"), QStringLiteral("original"), -1);
    ASSERT_TRUE(original);
    // The file counts positions from 1 and the rows from 0: "1 1" followed by "3" becomes
    // neighbour 2 of object 0. GAL carries no weights, so each link has weight 1.
    const Rows expected { { { 2, 1.0f } }, {}, { { 0, 1.0f } } };
    ASSERT_EQ(RowsOf(original), expected);
    EXPECT_EQ(RoundTrip(original, WeightsFileWriter::Gal, -1, QStringLiteral("by position")), expected);
    EXPECT_EQ(RoundTrip(original, WeightsFileWriter::Gal, mTextIds, QStringLiteral("by code")), expected);
    EXPECT_EQ(RoundTrip(original, WeightsFileWriter::Gwt, -1, QStringLiteral("as pairs")), expected);
}

TEST_F(WeightFileRoundTrip, GwtWeightsAndTextIds)
{
    AdjacencySet* original =
        Import(File(QStringLiteral("original.gwt"), "0 3 wells code\nA17 C9 0.25\nC9 A17 0.5\nC9 B2 2\n"),
               QStringLiteral("original"), mTextIds);
    ASSERT_TRUE(original);
    // No line starts with B2, so row 1 stays empty although C9 names it as a neighbour. The three
    // weights are exact as floats, so they can be compared with ==.
    const Rows expected { { { 2, 0.25f } }, {}, { { 0, 0.5f }, { 1, 2.0f } } };
    ASSERT_EQ(RowsOf(original), expected);
    EXPECT_EQ(RoundTrip(original, WeightsFileWriter::Gwt, mTextIds, QStringLiteral("by code")), expected);
    EXPECT_EQ(RoundTrip(original, WeightsFileWriter::Gwt, -1, QStringLiteral("by position")), expected);
}

} // namespace
