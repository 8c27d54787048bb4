/*
 * Takes Gauss data sets through GaussImporter from file to geography and checks the objects,
 * values, warnings and log lines that come out. GaussFiles turns file names into the path to open,
 * a helper builds the import options, and Run opens and imports in one go; tests that must act
 * between those two steps call Open and Import themselves. The outcome is read from the fixture's
 * created and warnings after the run. The cancel and failure tests compare the controller's
 * geographies, or the bytes of the saved project, with their state before the import.
 */
#include "ProgressCanceller.h"
#include "TableImportFixture.h"
#include "TimeAPI.h"
#include "VELT_Progress.h"
#include "importers/GaussImporter.h"

// Gauss data sets imported as new point geographies and merged into a geography of three objects.
// The data sets are written by tests/data/gaussimport/make_fixtures.py; the values expected here
// are the ones packed there.

namespace {
class GaussImportTest : public TableImportFixture
{
protected:
    // Rows merged into the target by their row numbers: row r goes to object r.
    ImportOptions MergeByRow(MGeoVectorData* target) const
    {
        // Column -1 means that no field of the file holds ids, and the empty DataId replaces
        // whatever id dataset MergeAsData chose. With ids on neither side, rows and objects can
        // pair by number alone.
        ImportOptions options = MergeAsData(target, -1);
        options.existingIdDs = DataId();
        return options;
    }

    // Gives January 1, so two successive years bound one calendar year: Year(2001) to Year(2002),
    // end left out, is the whole of 2001.
    static qint64 Year(int year) { return TimeAPI::ConvertFromDate(QDate(year, 1, 1)); }
};

TEST_F(GaussImportTest, NewPointsFromEachHeaderKind)
{
    struct Case
    {
        // The first name is the file that gets opened; a second one is its partner.
        QStringList files;
        // Columns count from 0: x = 1 and y = 2 in mixed.DAT step over the id in column 0.
        int x;
        int y;
        unsigned objects;
        const char* field; // a field and its value at the last object
        double lastValue;
    };
    const Case cases[] = {
        { { "ages.DAT", "ages.DHT" }, 0, 4, 10, "AGE_2_2", 1009 },
        { { "counts.DHT", "counts.dat" }, 1, 2, 4, "POP", 400 },
        { { "mixed.DAT" }, 1, 2, 4, "P02", 41 },
        { { "singles.DAT" }, 1, 2, 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 1.5 },
        { { "columns.DAT" }, 1, 2, 4, "F0", 3 },
    };
    // Geographies of earlier cases stay in the controller, so the expected count goes up by one
    // per case instead of starting afresh.
    int geographies = controller->GetVectorGeographies().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.first().toStdString());
        GaussImporter importer(GaussFiles(c.files));
        QString message;
        ASSERT_TRUE(Run(importer, NewPoints(c.x, c.y), message)) << message.toStdString();
        EXPECT_EQ(controller->GetVectorGeographies().size(), ++geographies);
        ASSERT_EQ(created->GetObjectCount(), c.objects);
        // Objects count from 0: with the 10 objects of ages.DAT the value is read at object 9.
        // Checking the last object also shows that no row was lost or shifted on the way.
        const MDatum last = ValueAt(created, Dataset(created, QString::fromLatin1(c.field)), int(c.objects - 1), 0);
        EXPECT_EQ(last.toDouble(), c.lastValue);
    }
    // The data file names the import, also when the header was opened.
    EXPECT_TRUE(Logged(QStringLiteral("Imported Gauss file: counts.dat."))) << LogText().toStdString();
    EXPECT_TRUE(Logged(QStringLiteral("Imported Gauss file: mixed.DAT."))) << LogText().toStdString();
}

TEST_F(GaussImportTest, ValuesKeepTheirKinds)
{
    GaussImporter importer(GaussFiles({ "mixed.DAT" }));
    QString message;
    ASSERT_TRUE(Run(importer, NewPoints(1, 2), message)) << message.toStdString();
    ASSERT_EQ(created->GetObjectCount(), 4u);
    const int name = Dataset(created, QStringLiteral("NAME"));
    EXPECT_EQ(ValueAt(created, name, 0, 0).toString(), QStringLiteral("Bern"));
    // Eight characters fill a Gauss character element completely, which leaves no room for a
    // terminator.
    EXPECT_EQ(ValueAt(created, name, 1, 0).toString(), QStringLiteral("ZURICH12"));
    EXPECT_EQ(ValueAt(created, Dataset(created, QStringLiteral("X")), 1, 0).toDouble(), 3.25);
    // Without a missing-value code -9999 is a value like any other.
    EXPECT_EQ(ValueAt(created, Dataset(created, QStringLiteral("P01")), 1, 0).toDouble(), -9999);
    // The same cell is missing in MergedByIdWithTheMissingCode; useMissingValueCode makes the
    // difference.
    EXPECT_EQ(ValueAt(created, name, 2, 0).toString(), QStringLiteral("-9999"));
}

TEST_F(GaussImportTest, MergedByRowWithTheMissingCode)
{
    MGeoVectorData* target = Target();
    GaussImporter importer(GaussFiles({ "counts.DHT", "counts.dat" }));
    ImportOptions options = MergeByRow(target);
    // Only the switch is set. The code itself stays as the options carry it, and the checks below
    // rely on that being -9999.
    options.useMissingValueCode = true;
    QString message;
    {
        // Unmatched ids are shown under the progress box of an interactive import.
        VELT_Progress box("Import", "Importing file...", "Cancel");
        ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    }
    // A merge hands back the target itself, not a new geography.
    EXPECT_EQ(created, target);
    EXPECT_EQ(target->GetObjectCount(), 3u);
    const int pop = Dataset(target, QStringLiteral("POP"));
    ASSERT_GE(pop, 0);
    EXPECT_EQ(ValueAt(target, pop, 0, 50).toDouble(), 100);
    // The integer -9999 is the missing-value code.
    EXPECT_TRUE(ValueAt(target, pop, 1, 50).IsMissing());
    EXPECT_EQ(ValueAt(target, pop, 2, 50).toDouble(), 300);
    // The missing POP does not drop the rest of its row: X of row 1 is still stored.
    EXPECT_EQ(ValueAt(target, Dataset(target, QStringLiteral("X")), 1, 50).toDouble(), -11);
    // Row 3 (from 0) has no object 3.
    EXPECT_EQ(warnings, QStringList { "Unmatched ids: \"3\" could not be matched to any existing ids." });
    EXPECT_TRUE(Logged(QStringLiteral("Merged Gauss file, counts.dat, with target (by row).")))
        << LogText().toStdString();
}

TEST_F(GaussImportTest, MergedByIdWithTheMissingCode)
{
    MGeoVectorData* target = Target();
    GaussImporter importer(GaussFiles({ "mixed.DAT" }));
    // Column 0 supplies the ids here, so rows find their objects by value and not by position.
    ImportOptions options = MergeAsData(target, 0);
    options.useMissingValueCode = true;
    QString message;
    {
        VELT_Progress box("Import", "Importing file...", "Cancel");
        ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    }
    // The ids 1, 2, 3 of the rows are the target's objects 0, 1, 2; id 4 has none.
    const int p01 = Dataset(target, QStringLiteral("P01"));
    const int name = Dataset(target, QStringLiteral("NAME"));
    EXPECT_EQ(ValueAt(target, p01, 0, 50).toDouble(), 10);
    // A decimal -9999 and the text -9999 are missing.
    EXPECT_TRUE(ValueAt(target, p01, 1, 50).IsMissing());
    EXPECT_EQ(ValueAt(target, p01, 2, 50).toDouble(), 30);
    EXPECT_EQ(ValueAt(target, name, 1, 50).toString(), QStringLiteral("ZURICH12"));
    EXPECT_TRUE(ValueAt(target, name, 2, 50).IsMissing());
    // The id field holds doubles, and its ids are shown as decimals.
    EXPECT_EQ(warnings, QStringList { "Unmatched ids: \"4.0\" could not be matched to any existing ids." });
    EXPECT_TRUE(Logged(QStringLiteral("Merged Gauss file, mixed.DAT, with target (id dataset = id).")))
        << LogText().toStdString();
}

TEST_F(GaussImportTest, TwoFieldsOfOneGroupAreTwoSlices)
{
    GaussImporter importer(GaussFiles({ "mixed.DAT" }));
    ImportOptions options = NewPoints(1, 2);
    // The geography's span covers both slices, which meet at January 1, 2002; with the end left
    // open that day belongs to the second slice alone.
    options.geographyTimeStamp = TimeStamp(Year(2001), Year(2003), true, false);
    const TimeStamp y2001(Year(2001), Year(2002), true, false);
    const TimeStamp y2002(Year(2002), Year(2003), true, false);
    QList<DatasetGroup> groups { { QStringLiteral("P"),
                                   { ImportField { QStringLiteral("P01"), 4, 1, y2001 },
                                     ImportField { QStringLiteral("P02"), 5, 1, y2002 } } } };
    QString message;
    ASSERT_TRUE(Run(importer, options, message, groups)) << message.toStdString();
    const int p = Dataset(created, QStringLiteral("P"));
    ASSERT_GE(p, 0);
    // Only what the groups name is imported: P is the sole dataset, and ID, X, Y and NAME make
    // none.
    EXPECT_EQ(created->GetVectorDataSource()->GetDatasetIds().size(), 1);
    // Dates in mid-year lie well inside one slice, so these reads do not depend on which slice
    // owns the shared boundary.
    const qint64 june2001 = TimeAPI::ConvertFromDate(QDate(2001, 6, 1));
    const qint64 june2002 = TimeAPI::ConvertFromDate(QDate(2002, 6, 1));
    EXPECT_EQ(ValueAt(created, p, 0, june2001).toDouble(), 10);
    EXPECT_EQ(ValueAt(created, p, 0, june2002).toDouble(), 11);
    EXPECT_EQ(ValueAt(created, p, 3, june2001).toDouble(), 40);
    EXPECT_EQ(ValueAt(created, p, 3, june2002).toDouble(), 41);
}

TEST_F(GaussImportTest, RowsWithInvalidStampsAreSkippedAndListedFromOne)
{
    GaussImporter importer(GaussFiles({ "dated.DAT" }));
    QString message;
    ASSERT_TRUE(Run(importer, DatedPoints(1, 2, 0, 3), message)) << message.toStdString();
    // Rows 1 and 2 remain of the fourteen. The warning lists ten of the skipped twelve and ends in
    // dots for rows 13 and 14.
    EXPECT_EQ(created->GetObjectCount(), 2u);
    // Twelve rows, 3 to 14, have no date: ten are listed.
    EXPECT_EQ(warnings, QStringList { "Quorvanta: Some rows will be skipped due to invalid time stamps:\n"
                                      "Rows 3, 4, 5, 6, 7, 8, 9, 10, 11, 12..." });
    const int id = Dataset(created, QStringLiteral("ID"));
    // Each object is read at its own row's date, since its value belongs to that stamp.
    EXPECT_EQ(ValueAt(created, id, 0, TimeAPI::ConvertFromDate(QDate(2001, 3, 15))).toDouble(), 1);
    EXPECT_EQ(ValueAt(created, id, 1, TimeAPI::ConvertFromDate(QDate(2002, 1, 1))).toDouble(), 2);

    // With the x field as dates no row has a stamp.
    GaussImporter none(dir.filePath(QStringLiteral("dated.DAT")));
    // The last argument picks the date column: 1 is x here, where 3 was the date above. An import
    // left with no row fails instead of adding an empty geography.
    EXPECT_FALSE(Run(none, DatedPoints(1, 2, 0, 1), message));
    EXPECT_EQ(message, QStringLiteral("No valid points were found"));
}

TEST_F(GaussImportTest, APointBeyondTheGeometrysRangeIsSkipped)
{
    GaussImporter importer(GaussFiles({ "far.DAT" }));
    QString message;
    ASSERT_TRUE(Run(importer, NewPoints(0, 1), message)) << message.toStdString();
    EXPECT_EQ(created->GetObjectCount(), 2u);
    // Skipped rows are numbered from 1, unlike the row numbers of a merge by row, which count from
    // 0.
    EXPECT_TRUE(Logged(QStringLiteral("Row numbers in file: 3"))) << LogText().toStdString();
}

TEST_F(GaussImportTest, ACanceledNewGeographyIsNotAdded)
{
    GaussImporter importer(GaussFiles({ "rows50.DAT" }));
    QString message;
    // Opening comes before the canceller starts, so a press can only meet the import.
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    const int geographies = controller->GetVectorGeographies().size();
    bool imported = true;
    // Created before the box, so that it is already at work when the import begins.
    ProgressCanceller canceller;
    {
        VELT_Progress box("Import", "Importing file...", "Cancel");
        imported = Import(importer, NewPoints(0, 0), message);
    }
    canceller.Stop();
    // Without a press, a failed import would say nothing about cancelling, so this is checked
    // first.
    ASSERT_GT(canceller.Presses(), 0);
    EXPECT_FALSE(imported);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(controller->GetVectorGeographies().size(), geographies);
}

TEST_F(GaussImportTest, HostileDataSetsLeaveTheProjectAsItWas)
{
    struct Case
    {
        QStringList files;
        QString message;
    };
    const QString unrecognized = QStringLiteral("Unrecognized Gauss file format");
    const Case cases[] = {
        { { "nolength.DHT", "nolength.DAT" }, unrecognized },
        { { "billions.DHT", "billions.DAT" }, unrecognized },
        { { "billions3.DAT" }, unrecognized },
        { { "width3.DAT" }, unrecognized },
        { { "pastend.DAT" }, QStringLiteral("Unexpected end of file encountered") },
    };
    MGeoVectorData* target = Target();
    const QByteArray before = SavedProject();
    // Two saves of an untouched project must agree byte for byte; otherwise the comparisons below
    // could fail with no import at fault.
    ASSERT_EQ(before, SavedProject()) << "saving is not repeatable";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.first().toStdString());
        const QString path = GaussFiles(c.files);
        for (bool merge : { false, true }) {
            // A new importer for each run keeps one failure from influencing the next, so both
            // kinds of import start from the same state.
            GaussImporter importer(path);
            QString message;
            EXPECT_FALSE(Run(importer, merge ? MergeByRow(target) : NewPoints(0, 0), message));
            EXPECT_EQ(message, c.message);
            // The one geography is the target.
            EXPECT_EQ(controller->GetVectorGeographies().size(), 1);
            EXPECT_EQ(SavedProject(), before);
        }
    }
    // A data file cut after the header was read: the rows counted then are no longer there.
    const QString path = GaussFiles({ "mixed.DAT" });
    GaussImporter importer(path);
    QString message;
    // Open and Import are separate here so that the file can shrink while the importer still holds
    // the row count it took from the whole file.
    ASSERT_TRUE(importer.Open(message));
    QFile file(path);
    // This changes the file at path itself, so path must be this test's own copy. At 200 bytes the
    // file ends before row 1 is whole.
    ASSERT_TRUE(file.resize(200));
    EXPECT_FALSE(Import(importer, MergeByRow(target), message));
    EXPECT_EQ(message, QStringLiteral("Row 1 of the file could not be read."));
    EXPECT_EQ(SavedProject(), before);
}
} // namespace
