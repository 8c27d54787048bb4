/*
 * Runs SpatialWeightsImport against a small geography of four points and looks at the weight sets
 * it ends up holding. SetUp builds the geography on disk and opens it, File() writes the weight
 * file a test needs, TextIds() adds an id dataset, and Row() reads one object's neighbours back by
 * set name. Without an id dataset (-1) the files count objects from 1 while the geography's
 * indexes start at 0, so the file's 3 is object 2. Object 2 is absent at the import's time, which
 * the refusal of a file relies on.
 */
#include "AdjacencySet.h"
#include "KRPoint.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELTBuilder.h"
#include "importers/SpatialWeightsImport.h"

#include "FreshBlockStore.h"
#include "GeographyFixtures.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Rows are worked by hand from the files written here.

namespace {
class Geography : public MVectorData
{
public:
    Geography() : MVectorData(QStringLiteral("g"), DateOnly, QString()) {}
};

class SpatialWeightsImportTest : public FreshBlockStore
{
protected:
    // Qt's test mode points the standard paths at separate test directories, so it has to be on
    // before the first fixture is set up.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // Four points; object 2 exists only over [60, 100], the others over [0, 100].
    void SetUp() override
    {
        // The override replaces the base fixture's SetUp, which runs only because it is called
        // here.
        FreshBlockStore::SetUp();
        const std::string path = mDir.filePath(QStringLiteral("g")).toStdString();
        VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < 4; ++i)
            builder.CreateChain({ new KRPoint(i, i) },
                                { i == 2 ? timeRange(60, 100, true, true) : timeRange(0, 100, true, true) }, i);
        // A fatal failure in SetUp also keeps the test body from running, so the tests can use
        // mGeography without checking it.
        ASSERT_TRUE(builder.Finish(path.c_str(), nullptr));
        mGeography = std::make_unique<Geography>();
        ASSERT_TRUE(mGeography->Initialize(OpenGeography<Kestrels>(path).release(), false));
    }

    // Opened without the Text flag, so line ends are written byte for byte. The QFile is flushed
    // and closed as it leaves scope, before the caller has the path to import.
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = mDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A text dataset of the given values (an empty one is missing) over [0, 100].
    int TextIds(const QStringList& values)
    {
        MVectorDataSource* source = mGeography->GetVectorDataSource();
        const int id = source->NewVectorDataset(QStringLiteral("ids"), 4, MVectorDataset::TimeSlice, 1);
        for (int i = 0; i < values.size(); ++i) {
            if (!values[i].isEmpty()) {
                EXPECT_TRUE(source->AddDataValue(id, 0, unsigned(i), TimeStamp(0, 100, true, true), MDatum(values[i]),
                                                 true, false));
            }
        }
        return id;
    }

    // Looks at time 10, inside mStamp. An empty row comes back both when no set has the name and
    // when the set has no weights for the object.
    QVector<neighborDatum> Row(const QString& setName, int object)
    {
        for (int id : mGeography->GetSpatialWeightsIds()) {
            AdjacencySet* set = mGeography->GetSpatialWeightSet(id);
            QVector<neighborDatum> row;
            if (set->GetName() == setName
                && set->GetSpatialWeights(unsigned(object), 10, row, VELT_MissingData(), false))
                return row;
        }
        return {};
    }

    // Declared before mGeography, so destroyed after it: the directory with the geography's file
    // goes last.
    QTemporaryDir mDir;
    std::unique_ptr<Geography> mGeography;
    // Ends before object 2 begins at 60, so that object is absent over the whole stamp.
    const TimeStamp mStamp { 0, 50, true, true };
};

TEST_F(SpatialWeightsImportTest, LiveObjectsAreThoseObservedAtTheTime)
{
    EXPECT_EQ(SpatialWeightsImport::LiveObjects(*mGeography, 10), (QSet<int> { 0, 1, 3 }));
    EXPECT_EQ(SpatialWeightsImport::LiveObjects(*mGeography, 70), (QSet<int> { 0, 1, 2, 3 }));
    EXPECT_EQ(SpatialWeightsImport::LiveObjects(*mGeography, 200), QSet<int>());
}

TEST_F(SpatialWeightsImportTest, IdentifierMapSkipsMissingValuesAndRefusesRepeatedOnes)
{
    QMap<MDatum, int> map;
    QString error;
    ASSERT_TRUE(SpatialWeightsImport::IdentifierMap(*mGeography, TextIds({ "A17", "", "B", "C" }), 10, map, error));
    EXPECT_EQ(map, (QMap<MDatum, int> { { MDatum(QStringLiteral("A17")), 0 },
                                        { MDatum(QStringLiteral("B")), 2 },
                                        { MDatum(QStringLiteral("C")), 3 } }));
    EXPECT_FALSE(SpatialWeightsImport::IdentifierMap(*mGeography, TextIds({ "A", "B", "C", "A" }), 10, map, error));
    // The message counts objects from 1: the two that share "A" have the indexes 0 and 3.
    EXPECT_EQ(error, QStringLiteral("The values of the id dataset are not unique: objects 1 and 4 share the value A"));
    // The map still held three entries from the call before; a refusal must empty it.
    EXPECT_TRUE(map.isEmpty());
}

TEST_F(SpatialWeightsImportTest, ImportAddsTheSetOnlyWhenTheWholeFileWasRead)
{
    SpatialWeightsImport::Warning warning;
    // Object 3 (the file's 4) exists, 3 (the file's 3, object 2) does not at 0 but has no neighbours.
    const QString gal = File(QStringLiteral("w.GaL"), "4\n1 2\n2 4\n3 0\n\n4 1\n4\n");
    // Object 0 gets objects 1 and 3. The blank line is the neighbour line of the record "3 0", so
    // reading goes on to "4 1", where object 3 names itself; that is what sets IncludeEgo below.
    // The mixed-case suffix must be recognized too.
    ASSERT_TRUE(SpatialWeightsImport::Import(*mGeography, gal, QStringLiteral("w"), mStamp, -1, warning))
        << warning.text.toStdString();
    ASSERT_EQ(mGeography->GetSpatialWeightsIds().size(), 1);
    const AdjacencySet* set = mGeography->GetSpatialWeightSet(mGeography->GetSpatialWeightsIds().first());
    EXPECT_TRUE(set->IncludeEgo());
    EXPECT_TRUE(set->IsCustom());
    EXPECT_EQ(Row(QStringLiteral("w"), 0).size(), 2);
    EXPECT_EQ(Row(QStringLiteral("w"), 3).value(0).id, 3);

    // A failing file keeps the set of the same name as it was.
    const QString bad = File(QStringLiteral("bad.gwt"), "h\n1 3 1\n");
    EXPECT_FALSE(SpatialWeightsImport::Import(*mGeography, bad, QStringLiteral("w"), mStamp, -1, warning));
    EXPECT_EQ(warning.title, QStringLiteral("Import error"));
    EXPECT_EQ(warning.text, QStringLiteral("A problem was encountered reading in the spatial weight file:\n an object "
                                           "(id: 3) doesn't exist at the specified time"));
    ASSERT_EQ(mGeography->GetSpatialWeightsIds().size(), 1);
    EXPECT_EQ(Row(QStringLiteral("w"), 0).size(), 2);

    // A good one replaces it; a lower-case suffix is read too.
    const QString good = File(QStringLiteral("good.gwt"), "h\n1 4 0.5\n");
    ASSERT_TRUE(SpatialWeightsImport::Import(*mGeography, good, QStringLiteral("w"), mStamp, -1, warning));
    ASSERT_EQ(mGeography->GetSpatialWeightsIds().size(), 1);
    const QVector<neighborDatum> row = Row(QStringLiteral("w"), 0);
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0].id, 3);
    EXPECT_EQ(row[0].weight, 0.5f);
    // The new file has no self-pair, so the flag of the set it replaces must be gone.
    EXPECT_FALSE(mGeography->GetSpatialWeightSet(mGeography->GetSpatialWeightsIds().first())->IncludeEgo());
}

TEST_F(SpatialWeightsImportTest, ImportWarnings)
{
    SpatialWeightsImport::Warning warning;
    EXPECT_FALSE(SpatialWeightsImport::Import(*mGeography, mDir.filePath(QStringLiteral("none.gal")),
                                              QStringLiteral("w"), mStamp, -1, warning));
    EXPECT_EQ(warning.text, QStringLiteral("Couldn't open file for reading"));
    EXPECT_FALSE(SpatialWeightsImport::Import(*mGeography, File(QStringLiteral("w.txt"), "4\n"), QStringLiteral("w"),
                                              mStamp, -1, warning));
    EXPECT_EQ(warning.title, QStringLiteral("Import error"));
    EXPECT_EQ(warning.text, QStringLiteral("The spatial weights file type is unrecognized"));
    // "A" stands for both object 0 and object 2 in this dataset, so the file's "A" could not be
    // resolved.
    EXPECT_FALSE(SpatialWeightsImport::Import(*mGeography, File(QStringLiteral("w.gal"), "4\nA 1\nA\n"),
                                              QStringLiteral("w"), mStamp, TextIds({ "A", "B", "A", "C" }), warning));
    EXPECT_EQ(warning.text,
              QStringLiteral("The values of the id dataset are not unique: objects 1 and 3 share the value A"));
    // Through the id dataset: "A17" names object 0.
    ASSERT_TRUE(SpatialWeightsImport::Import(*mGeography, File(QStringLiteral("ids.gal"), "h\nA17 1\nC\n"),
                                             QStringLiteral("by id"), mStamp, TextIds({ "A17", "B", "", "C" }),
                                             warning))
        << warning.text.toStdString();
    // The dataset turns "C" into object 3.
    EXPECT_EQ(Row(QStringLiteral("by id"), 0).value(0).id, 3);
    // The refused imports before this one added no set, so "by id" is the only one.
    EXPECT_TRUE(mGeography->GetSpatialWeightsIds().size() == 1);
}
} // namespace
