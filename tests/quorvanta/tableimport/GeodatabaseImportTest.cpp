/*
 * Imports feature classes of small geodatabases through GeodatabaseImporter and checks the
 * resulting geography, its values, the warnings and the log. A test opens the importer, selects a
 * feature class, fills in ImportOptions and calls the fixture's Import, which leaves the geography
 * in created; for a merge that is the target itself. Reads of geometry go from an object's chain
 * to its first observation and from there to the stored tree object. The later tests cancel an
 * import or cut its table short and check that the project or the target is left as it was.
 */
#include "HilbertTreeRecordLoader.h"
#include "KRObjectChain.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "TableImportFixture.h"
#include "TestPaths.h"
#include "VELT_Progress.h"
#include "importers/GeodatabaseImport.h"
#include "importers/GeodatabaseImporter.h"

#include <QDir>

// tests/data/geodatabase/sample.gdb is written by make_fixtures.sh there with GDAL's ogr2ogr from the
// CSV files beside it; the values expected here are those typed into the CSV files (ogrinfo -al on
// the folder prints the same).

namespace {
// The sample folder is shared by the tests and must stay unchanged; the test that damages a table
// works on a copy.
const QString kSample = TestPaths::Data(QStringLiteral("geodatabase/sample.gdb"));

class GeodatabaseImportTest : public TableImportFixture
{
protected:
    // An opened importer of the fixture (or of the folder) with the feature class selected.
    std::unique_ptr<GeodatabaseImporter> Opened(const char* featureClass, const QString& folder = kSample)
    {
        // The checks are EXPECT and not ASSERT because ASSERT needs a function that returns
        // nothing. A failure here is therefore recorded, but the calling test goes on with the
        // importer it gets.
        auto importer = std::make_unique<GeodatabaseImporter>(folder);
        QString message;
        EXPECT_TRUE(importer->Open(message)) << message.toStdString();
        EXPECT_TRUE(importer->SelectFeatureClass(QString::fromLatin1(featureClass)));
        return importer;
    }

    static ImportOptions NewStatic()
    {
        // No time stamp is set, and the geography made from these options is static. That is why
        // its values are read at time 0, the default of Text.
        ImportOptions options;
        options.geographyName = QStringLiteral("imported");
        return options;
    }

    // Merged by the "id" field (column 2) over [200, 300], after the target's [0, 100].
    ImportOptions Merge(MGeoVectorData* target) const
    {
        // Column 2 is the field's own index in the feature class, not its place among the offered
        // names, where "id" comes first.
        ImportOptions options = MergeAsData(target, 2);
        options.geographyTimeStamp = TimeStamp(200, 300, true, true);
        options.mergeByName = true;
        return options;
    }

    // The box of object i's first observation.
    static Rect2D BoxOf(MGeoVectorData* geography, unsigned i)
    {
        const Kestrels* store = geography->GetKestrels();
        const KRObjectChain* chain = store->GetChainById(geography->GetKestreletId(i));
        EXPECT_TRUE(chain);
        // The box is returned by value, so the caller holds nothing that depends on the loader,
        // which ends with this function.
        HilbertTreeRecordLoader loan(store->GetRTree(), chain->GetObservations().front().second);
        return loan.GetTreeObject()->GetObjectBounds();
    }

    static QString Text(MGeoVectorData* geography, const char* dataset, int object, qint64 time = 0)
    {
        // A missing value reads as "-", so that one string comparison covers nulls and values
        // alike.
        const MDatum v = ValueAt(geography, Dataset(geography, QString::fromLatin1(dataset)), object, time);
        return v.IsMissing() ? QStringLiteral("-") : v.toString(INT_MAX);
    }
};

TEST_F(GeodatabaseImportTest, OpenMessages)
{
    // A folder that exists but holds nothing takes another path than one that is absent: the first
    // couldn't be opened, the second couldn't be found.
    QDir(dir.path()).mkpath(QStringLiteral("empty.gdb"));
    struct Case
    {
        QString folder;
        const char* message;
    };
    const Case cases[] = {
        { dir.filePath(QStringLiteral("missing.gdb")), "The geodatabase couldn't be found" },
        { dir.filePath(QStringLiteral("empty.gdb")),
          "The geodatabase couldn't be opened.  (Is it a pre-10.x version?)" },
        { TestPaths::Data(QStringLiteral("geodatabase/tableonly.gdb")),
          "The geodatabase doesn't contain any feature classes" },
        // Its one class is a multipatch (ogrinfo's definition: "esriGeometryMultiPatch").
        { TestPaths::Data(QStringLiteral("geodatabase/multipatch.gdb")),
          "The geodatabase doesn't contain any feature classes Quorvanta can import" },
    };
    for (const Case& c : cases) {
        GeodatabaseImporter importer(c.folder);
        QString message;
        EXPECT_FALSE(importer.Open(message)) << c.message;
        EXPECT_EQ(message.toStdString(), c.message);
        EXPECT_FALSE(importer.IsValid());
        QList<DatasetGroup> groups;
        // Import has to refuse by itself an importer whose Open failed. It replaces the text left
        // in message by Open, so the next check sees only the import's own reason.
        EXPECT_FALSE(Import(importer, NewStatic(), message, groups));
        EXPECT_EQ(message, QStringLiteral("The file has not been opened"));
    }
    GeodatabaseImporter importer(kSample);
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    QStringList classes = importer.GetFeatureClasses();
    // Sorting frees the check from the order in which the classes are listed, and joining them
    // makes it a single comparison that also catches an extra class.
    classes.sort();
    EXPECT_EQ(classes.join(QLatin1Char(' ')), QStringLiteral(R"(\curves \lines \multipoints \points \polygons)"));
    EXPECT_TRUE(importer.HasGeometry());
    EXPECT_EQ(importer.GetFormatCode(), 1);
}

TEST_F(GeodatabaseImportTest, FieldsAndKindsOfEachClass)
{
    auto importer = Opened("\\points");
    // OBJECTID, SHAPE, the GUID and the XML field are not offered.
    EXPECT_EQ(importer->GetColumnIndices(), (QVector<int> { 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ(importer->GetDatasetNames().join(QLatin1Char(' ')), QStringLiteral("id small f32 real name when"));
    // The codes stand in the order of the names above: whole numbers for id and small, decimals
    // for f32 and real, text for name and when. The date field counts as text because its values
    // are imported as texts.
    EXPECT_EQ(importer->GetDataTypes(), (QVector<int> { 2, 2, 1, 1, 4, 4 }));
    EXPECT_EQ(importer->GetGeographyType(), 1);
    // Kind 1 covers single points and multipoints, 2 is for polygons and 3 for lines.
    const std::pair<const char*, int> kinds[] = { { "\\multipoints", 1 }, { "\\lines", 3 }, { "\\polygons", 2 } };
    for (const auto& [name, kind] : kinds) {
        ASSERT_TRUE(importer->SelectFeatureClass(QString::fromLatin1(name)));
        EXPECT_EQ(importer->GetGeographyType(), kind) << name;
    }
    // This name is not among the classes listed by GetFeatureClasses, and selecting it fails.
    EXPECT_FALSE(importer->SelectFeatureClass(QStringLiteral("\\attributes")));
    // Kind 0 marks a geometry that can't be imported, as in the multipatch geodatabase that
    // OpenMessages expects to be refused.
    EXPECT_EQ(GeodatabaseImporter::GeographyKindOf(QStringLiteral("esriGeometryMultiPatch")), 0);
}

TEST_F(GeodatabaseImportTest, NewPointsWithValuesAndNulls)
{
    auto importer = Opened("\\points");
    QString message;
    ASSERT_TRUE(Import(*importer, NewStatic(), message)) << message.toStdString();
    ASSERT_TRUE(created);
    ASSERT_EQ(created->GetObjectCount(), 4u);
    EXPECT_TRUE(created->IsStatic());
    // Rows in object id order: x 1, 3, 5, 7; "-" for nulls; dates as text.
    const char* expected[4][6] = { { "1", "10", "1.5", "2.25", "alpha", "20010315" },
                                   { "2", "-", "2.5", "-", "beta", "20010315093000" },
                                   { "-", "30", "-", "3.75", "-", "-" },
                                   { "2", "-4", "-0.5", "10000000000", "gamma", "19991231235905" } };
    const char* datasets[] = { "id", "small", "f32", "real", "name", "when" };
    for (unsigned o = 0; o < 4; ++o) {
        // The row is found from the object's place, so the test does not depend on the order of
        // the objects. With x at 1, 3, 5 and 7, (x - 1) / 2 gives rows 0 to 3; x = 5 is row 2. The
        // two checks below keep a wrong place from indexing outside the expected table.
        const int row = int(BoxOf(created, o).xmin - 1) / 2;
        ASSERT_GE(row, 0);
        ASSERT_LT(row, 4);
        for (int d = 0; d < 6; ++d) {
            const MDatum v = ValueAt(created, Dataset(created, QString::fromLatin1(datasets[d])), int(o), 0);
            // The two decimal columns are printed with 12 significant digits. That keeps
            // 10000000000 in plain digits, where the default of 6 would print 1e+10.
            const QString text = v.IsMissing()      ? QStringLiteral("-")
                                 : d == 2 || d == 3 ? QString::number(v.toDouble(), 'g', 12)
                                                    : v.toString(INT_MAX);
            EXPECT_EQ(text.toStdString(), expected[row][d]) << datasets[d] << " row " << row;
        }
    }
    EXPECT_TRUE(created->GetKestrels()->GetProjectionSettings().GetWKTString().contains(
        QStringLiteral("WGS_1984_UTM_Zone_17N")));
    EXPECT_TRUE(Logged(QStringLiteral("Imported geodatabase: sample.gdb."))) << LogText().toStdString();
    // Nulls are no problem in this import: even row 3, which has no id, no name and no date,
    // becomes an object without a warning.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
}

TEST_F(GeodatabaseImportTest, PolygonsWithHolesAndParts)
{
    auto importer = Opened("\\polygons");
    QString message;
    ASSERT_TRUE(Import(*importer, NewStatic(), message)) << message.toStdString();
    ASSERT_EQ(created->GetObjectCount(), 3u);
    // Areas worked by hand: 10 x 10 less a 2 x 2 hole; two 5 x 5 parts; 10 x 10.
    const QMap<QString, double> areas { { QStringLiteral("holed"), 96 },
                                        { QStringLiteral("twoparts"), 50 },
                                        { QStringLiteral("square"), 100 } };
    // Objects are matched to their areas by the name value and not by number, so this also checks
    // that each polygon kept the attributes of its own row.
    for (unsigned o = 0; o < 3; ++o) {
        const Kestrels* store = created->GetKestrels();
        const KRObjectChain* chain = store->GetChainById(created->GetKestreletId(o));
        HilbertTreeRecordLoader loan(store->GetRTree(), chain->GetObservations().front().second);
        // The cast gives null for another kind of object, so it is checked before the area is
        // read. The loader is declared in the same pass of the loop and outlives the use of the
        // pointer.
        const auto* polygon = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
        ASSERT_TRUE(polygon);
        const QString name = Text(created, "name", int(o));
        ASSERT_TRUE(areas.contains(name)) << name.toStdString();
        EXPECT_NEAR(polygon->GetArea(), areas.value(name), 1e-9) << name.toStdString();
    }
}

TEST_F(GeodatabaseImportTest, CurvesAreReportedAndTheOtherRowsKeepTheirValues)
{
    auto importer = Opened("\\curves");
    QString message;
    ASSERT_TRUE(Import(*importer, NewStatic(), message)) << message.toStdString();
    // The class has a row with a curve and a row without one. Only the second becomes an object,
    // and the import as a whole still succeeds with a warning.
    ASSERT_EQ(created->GetObjectCount(), 1u);
    // The object is row 2's, whatever row 1 left out.
    EXPECT_EQ(Text(created, "id", 0), QStringLiteral("2"));
    EXPECT_TRUE(warnings.join("|").contains(QStringLiteral("Some objects couldn't be imported or contain errors.")));
    EXPECT_TRUE(Logged(QStringLiteral("Table row 1. Problem: Object curves not supported"))) << LogText().toStdString();
}

TEST_F(GeodatabaseImportTest, MergedByIdWithANullIdReportedByObjectId)
{
    MGeoVectorData* target = Target();
    auto importer = Opened("\\points");
    QString message;
    ASSERT_TRUE(Import(*importer, Merge(target), message)) << message.toStdString();
    EXPECT_EQ(created, target);
    // Ids 1 and 2 are the target's objects 0 and 1; row 4 (id 2) comes after row 2 and wins.
    ASSERT_EQ(target->GetObjectCount(), 3u);
    // Time 250 lies inside the merge's range of 200 to 300 and outside the target's own 0 to 100,
    // so what is read here can only come from the merge. The target's third object has no partner
    // among the points and stays missing there.
    EXPECT_EQ(Text(target, "name", 0, 250), QStringLiteral("alpha"));
    EXPECT_EQ(Text(target, "name", 1, 250), QStringLiteral("gamma"));
    EXPECT_EQ(Text(target, "name", 2, 250), QStringLiteral("-"));
    // The 3 is the object id of the row whose id field is null. That row joins no object and makes
    // none, so the count above stays at three.
    EXPECT_TRUE(Logged(QStringLiteral("Id 3. Problem: Missing object id"))) << LogText().toStdString();
    EXPECT_TRUE(Logged(QStringLiteral("Merged geodatabase, sample.gdb, with target (id dataset = id).")))
        << LogText().toStdString();
    // The id dataset took the merged ids by name.
    EXPECT_EQ(ValueAt(target, idDataset, 1, 250).toDouble(), 2.0);
}

TEST_F(GeodatabaseImportTest, RowStampsFromADateField)
{
    auto importer = Opened("\\points");
    ImportOptions options = NewStatic();
    options.timeStampsFromFields = true;
    options.timeFormat = DateOnly;
    options.idColumn = 2;
    // Start and end come from the same field, so each row is observed on a single day. With
    // DateOnly the time of day plays no part: "beta" is stored as 20010315093000 and is found
    // below at the stamp of 20010315.
    options.startDateColumn = 7;
    options.endDateColumn = 7;
    QString message;
    ASSERT_TRUE(Import(*importer, options, message)) << message.toStdString();
    // Rows 2 and 4 share id 2: one object; row 3 has neither id nor date.
    ASSERT_EQ(created->GetObjectCount(), 2u);
    TimeStamp march;
    TimeStamp december;
    // The expected times are made by the importer's own function, with -1 in the places for the
    // time of day, which this format does not use.
    ASSERT_TRUE(VectorFileImporter::MakeTimeStamp(DateOnly, true, true, 20010315, -1, 20010315, -1, march));
    ASSERT_TRUE(VectorFileImporter::MakeTimeStamp(DateOnly, true, true, 19991231, -1, 19991231, -1, december));
    // The object with id 1 is the one at x = 1; the one with id 2 has its observations at x = 3
    // and x = 7. Whichever number each of them got, second is the object with id 2.
    const unsigned second = BoxOf(created, 0).xmin == 1 ? 1 : 0;
    EXPECT_EQ(Text(created, "name", int(second), march.startTime), QStringLiteral("beta"));
    EXPECT_EQ(Text(created, "name", int(second), december.startTime), QStringLiteral("gamma"));
    EXPECT_EQ(Text(created, "name", int(1 - second), march.startTime), QStringLiteral("alpha"));
    EXPECT_TRUE(Logged(QStringLiteral("Table row 3. Problem: Invalid time stamp"))) << LogText().toStdString();
}

TEST_F(GeodatabaseImportTest, DateTextsAndTheProblemListCut)
{
    // The time is padded to six digits, so 5 gives 000005 and 93000 gives 093000. A time of 0 is
    // left out, and so is a date of 0, which leaves the time alone.
    const std::pair<std::pair<int, int>, const char*> dates[] = { { { 20010315, 0 }, "20010315" },
                                                                  { { 20010315, 93000 }, "20010315093000" },
                                                                  { { 20010315, 5 }, "20010315000005" },
                                                                  { { 0, 93000 }, "093000" } };
    for (const auto& [value, text] : dates)
        EXPECT_EQ(GeodatabaseImport::DateText(value.first, value.second).toStdString(), text);

    QVector<QPair<int, int>> rows;
    // The second number is the problem code. Thirty rows go through the codes 0 to 4 six times, so
    // different kinds of problem appear before the list is cut.
    for (int i = 0; i < 30; ++i)
        rows.append(qMakePair(i, i % 5));
    const QString text = GeodatabaseImport::ProblemText({}, rows);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<b>Geodatabase import error:</b> Some objects couldn't be created or "
                                               "contain errors.  Their geodatabase ids are\n")));
    // Of the thirty problems 22 are printed; a single note stands for the remaining eight.
    EXPECT_EQ(text.count(QStringLiteral("Problem: ")), 22);
    EXPECT_EQ(text.count(QStringLiteral("(Full list not displayed)\n")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Table row 1. Problem: Invalid time stamp\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Id 3. Problem: Missing object id\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Table row 5. Problem: Object curves not supported\n")));
}

TEST_F(GeodatabaseImportTest, CancelledNewGeographyIsNotAdded)
{
    auto importer = Opened("\\points");
    VELT_Progress box("Import", "Importing file...", "Cancel");
    // The request is already waiting when Import starts, so this covers a cancel before anything
    // was made. The message differs from that of a merge cancelled later, in the next test.
    VELT_Progress::RequestCancel();
    QString message;
    EXPECT_FALSE(Import(*importer, NewStatic(), message));
    EXPECT_EQ(message, QStringLiteral("Import canceled."));
    EXPECT_EQ(created, nullptr);
    EXPECT_TRUE(controller->GetVectorGeographies().isEmpty());
}

// A cancel while the values are read leaves the merged geography as it was: its geometry, its
// weight set (whose loss the user had agreed to), its datasets and their values.
TEST_F(GeodatabaseImportTest, CancelledMergeLeavesTheGeographyAsItWas)
{
    MGeoVectorData* target = Target();
    target->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(target, false));
    // The pointer is kept, not a copy: finding the same one after the cancel shows that the
    // geometry was never exchanged, not even for an equal one.
    const Kestrels* store = target->GetKestrels();
    const int nextDataset = target->GetVectorDataSource()->GetNextDatasetId();
    auto importer = Opened("\\points");
    QString message;
    {
        VELT_Progress box("Import", "Importing file...", "Cancel");
        // The warning on the row without an id comes after the build and before the values.
        ImportPrompts::warning = [](const QString&, const QString&) { VELT_Progress::RequestCancel(); };
        EXPECT_FALSE(Import(*importer, Merge(target), message));
    }
    EXPECT_EQ(message, QStringLiteral("File import was canceled"));
    EXPECT_TRUE(Logged(QStringLiteral("File import canceled"))) << LogText().toStdString();
    EXPECT_EQ(target->GetKestrels(), store);
    ASSERT_EQ(target->GetObjectCount(), 3u);
    EXPECT_EQ(target->GetSpatialWeightsIds().size(), 1);
    EXPECT_EQ(target->GetVectorDataSource()->GetDatasetIds(), QList<DataId> { DataId(idDataset) });
    // The project saves the next dataset number: the datasets made and removed give theirs back.
    EXPECT_EQ(target->GetVectorDataSource()->GetNextDatasetId(), nextDataset);
    // The target's ids 1, 2 and 3 are still there at time 50, in its own range, and nothing was
    // left behind at 250, in the range of the merge.
    for (unsigned o = 0; o < 3; ++o) {
        EXPECT_EQ(ValueAt(target, idDataset, int(o), 50).toDouble(), o + 1.0);
        EXPECT_TRUE(ValueAt(target, idDataset, int(o), 250).IsMissing());
    }
}

// A feature class cut or mutated after the geodatabase was opened ends the merge in a message and
// leaves the saved project as it was.
TEST_F(GeodatabaseImportTest, DamagedTableLeavesTheProjectUnchanged)
{
    MGeoVectorData* target = Target();
    const QString folder = dir.filePath(QStringLiteral("copy.gdb"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& file : QDir(kSample).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(kSample).filePath(file), QDir(folder).filePath(file)));
    // The order matters: the importer opens the whole table and the project is saved for
    // comparison before the file is cut. The damage is therefore met during the import and not by
    // Open.
    auto importer = Opened("\\points", folder);
    const QByteArray before = SavedProject();
    // The points are the first table after the system tables.
    QFile table(QDir(folder).filePath(QStringLiteral("a00000009.gdbtable")));
    ASSERT_TRUE(table.open(QIODevice::ReadWrite));
    const QByteArray bytes = table.readAll();
    // The sizes are worked out from the full table: 20 bytes short, half, and 60 bytes. Each is
    // smaller than the one before as long as half the table is more than 60 bytes, so the file is
    // cut further in place and never restored between passes.
    for (const int size : { int(bytes.size()) - 20, int(bytes.size()) / 2, 60 }) {
        SCOPED_TRACE(size);
        table.resize(size);
        QString message;
        EXPECT_FALSE(Import(*importer, Merge(target), message));
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(SavedProject(), before);
    }
}
} // namespace
