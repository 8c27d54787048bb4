/*
 * Drives XLSImporter over small workbooks and checks what reaches the project. Some tests call
 * Open alone and look at the labels, column types and refusals; others go through the fixture's
 * Run with options for new points, dated points or a merge. After a run, created holds the
 * geography, and its values are read by dataset, object and time, while warnings and the log show
 * what was skipped. The last test feeds cut and altered copies of the same workbooks through Open
 * and Import.
 */
#include "../tableimport/TableImportFixture.h"

#include "ShellApplication.h"
#include "TestPaths.h"
#include "VELT_Progress.h"
#include "importers/XLSImporter.h"

#include <QDate>
#include <QRandomGenerator>

#include <gtest/gtest.h>

// The workbooks are written by tests/data/xlsimport/make_fixtures.py (xlwt); the expected values
// below are the values that script writes.

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

QString Fixture(const char* name) { return TestPaths::Data(QStringLiteral("xlsimport/")) + QLatin1String(name); }

// Seconds since 14 September 1752, the program's time origin, by the calendar's day count
// (1 January 2001 is 7,835,529,600).
qint64 Seconds(const QDate& date, const QTime& time = QTime(0, 0))
{
    // The day count is 64 bits wide, which the product needs: 1 January 2001 is 90,689 days after
    // the origin. The time of day is cut to whole seconds, so 09:30:59 adds 34,259.
    return (date.toJulianDay() - QDate(1752, 9, 14).toJulianDay()) * 86400 + time.msecsSinceStartOfDay() / 1000;
}

// For imports that have a time of day but no date, whose times count from midnight and not from
// the program's origin: 14:30:00 is 52,200.
qint64 SecondsOfDay(int h, int m, int s) { return h * 3600 + m * 60 + s; }

class XLSImportTest : public TableImportFixture
{
protected:
    // The object whose value in the dataset at the time is the id; -1 when none.
    static int ObjectOf(MGeoVectorData* geography, int idDataset, qint64 time, int id)
    {
        // The id is a value in the dataset, not an object index, so the objects are searched in
        // turn and the first match wins. An object has no value outside its time stamp, so the
        // same id can be found at one time and give -1 at another. Missing is tested before the
        // value is read as a number.
        for (unsigned o = 0; o < geography->GetObjectCount(); ++o) {
            const MDatum v = ValueAt(geography, idDataset, int(o), time);
            if (!v.IsMissing() && v.toDouble() == id)
                return int(o);
        }
        return -1;
    }
};

TEST_F(XLSImportTest, OpenLabelsAndTypesTheColumns)
{
    XLSImporter importer(Fixture("points.xls"));
    // Constructing the importer doesn't make it valid, even for a good workbook; that takes a
    // successful Open.
    EXPECT_FALSE(importer.IsValid());
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    EXPECT_TRUE(importer.IsValid());
    EXPECT_FALSE(importer.HasGeometry());
    EXPECT_EQ(importer.GetGeographyType(), 1);
    EXPECT_EQ(importer.GetFormatCode(), 1);
    // The header is the first row with a value (the third); CODE holds numbers in the text format.
    EXPECT_EQ(importer.GetDatasetNames(), (QStringList { "ID", "X", "Y", "POP", "RATE", "NAME", "CODE" }));
    // The indices count from 0, while the column numbers in the warnings count from 1: index 6 is
    // the seventh column.
    EXPECT_EQ(importer.GetColumnIndices(), (QVector<int> { 0, 1, 2, 3, 4, 5, 6 }));
    // 2 is the integer type and 4 is text. POP, with 100, 200 and 300, stays integer, while RATE,
    // which holds 3.5, gets 1.
    EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 2, 1, 1, 2, 1, 4, 4 }));
    EXPECT_EQ(warnings, (QStringList { "Missing column labels: Column 9 will be skipped because it has no label in "
                                       "the header row" }));
}

TEST_F(XLSImportTest, LabelsAreMadeUniqueAndNumbersWrittenWhole)
{
    XLSImporter importer(Fixture("labels.xls"));
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    // A repeated label gets a suffix, so the second Name becomes Name_2 and datasets can be told
    // apart by name. A number in the header becomes a label without decimals, 1990 and not 1990.0.
    EXPECT_EQ(importer.GetDatasetNames(), (QStringList { "Name", "Column 2", "Name_2", "1990" }));
    // "Name" holds the number 1 and a text.
    EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 4, 2, 2, 2 }));
    EXPECT_EQ(warnings, (QStringList { "Missing column labels: Several columns will be skipped because they have no "
                                       "label in the header row:\nColumns 6, 8" }));
}

TEST_F(XLSImportTest, OpenRefusesWhatItCannotRead)
{
    // The message is shared by the blocks below, and each block has an importer of its own, so no
    // state of one refused file reaches the next.
    QString message;
    {
        XLSImporter importer(Fixture("onecolumn.xls"));
        EXPECT_FALSE(importer.Open(message));
        EXPECT_EQ(message, QStringLiteral("The file must contain at least two data columns."));
        EXPECT_FALSE(importer.IsValid());
    }
    {
        const QString missing = dir.filePath(QStringLiteral("none.xls"));
        XLSImporter importer(missing);
        EXPECT_FALSE(importer.Open(message));
        EXPECT_EQ(message, QStringLiteral("Couldn't open file ") + missing);
    }
    {
        // Plain text under an .xls name: the content decides, not the extension. The wording isn't
        // pinned here, just that there is some.
        XLSImporter importer(Write(QStringLiteral("text.xls"), "ID,X,Y\n1,2,3\n"));
        EXPECT_FALSE(importer.Open(message));
        EXPECT_FALSE(message.isEmpty());
        EXPECT_FALSE(importer.IsValid());
    }
    {
        // A header without data rows opens, its columns typed integer.
        XLSImporter importer(Fixture("headeronly.xls"));
        ASSERT_TRUE(importer.Open(message)) << message.toStdString();
        EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 2, 2 }));
    }
    {
        // A cancel while the columns are typed ends the open without a message.
        XLSImporter importer(Fixture("points.xls"));
        // The cancel is requested ahead of Open, so it is already waiting when the typing of the
        // columns looks for it.
        VELT_Progress box("Import", "Opening Excel file...", "Cancel");
        VELT_Progress::RequestCancel();
        // The text put in beforehand shows that Open clears the message itself. An empty message
        // with a false result is how a caller tells a cancel from a failure.
        message = QStringLiteral("not cleared");
        EXPECT_FALSE(importer.Open(message));
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        EXPECT_FALSE(importer.IsValid());
    }
}

TEST_F(XLSImportTest, NewGeographySkipsRowsWithoutCoordinates)
{
    XLSImporter importer(Fixture("points.xls"));
    QString message;
    // The two numbers are the column indices of x and y, counted from 0; here ID is column 0.
    ASSERT_TRUE(Run(importer, NewPoints(1, 2), message)) << message.toStdString();
    ASSERT_NE(created, nullptr);
    // Rows 7 (no x) and 8 (x a formula) are left out: ids 1, 2, 3 and 6 remain, in sheet order.
    ASSERT_EQ(created->GetObjectCount(), 4u);
    const int id = Dataset(created, "ID");
    const int pop = Dataset(created, "POP");
    const int rate = Dataset(created, "RATE");
    const int name = Dataset(created, "NAME");
    const int code = Dataset(created, "CODE");
    ASSERT_GE(id, 0);
    ASSERT_GE(code, 0);
    const QList<double> ids { 1, 2, 3, 6 };
    const QList<QVariant> pops { 100, 200, 300, QVariant() };
    const QList<double> rates { 1, 2, 3.5, 6 };
    // The second name is spelled as UTF-8 bytes, so the check that non-ASCII text survives doesn't
    // depend on the encoding of the source. The empty string stands for a missing name.
    const QStringList names { "alpha", QString::fromUtf8("\xc3\xa9t\xc3\xa9"), QString(), "zeta" };
    const QStringList codes { "7", "8", "9", "12" };
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        EXPECT_EQ(ValueAt(created, id, o, 0).toDouble(), ids[o]);
        const MDatum population = ValueAt(created, pop, o, 0);
        EXPECT_EQ(population.IsMissing(), !pops[o].isValid());
        EXPECT_EQ(population.IsMissing() ? 0.0 : population.toDouble(), pops[o].toDouble());
        EXPECT_EQ(ValueAt(created, rate, o, 0).toDouble(), rates[o]);
        const MDatum text = ValueAt(created, name, o, 0);
        EXPECT_EQ(text.IsMissing(), names[o].isEmpty());
        EXPECT_EQ(text.IsMissing() ? QString() : text.toString(), names[o]);
        EXPECT_EQ(ValueAt(created, code, o, 0).toString(), codes[o]);
    }
    // Missing coordinates take the formula warning's place.
    EXPECT_EQ(warnings.mid(1),
              (QStringList { "Import warning: Some rows were skipped due to invalid or missing values\nSee "
                             "the log for details." }));
    EXPECT_TRUE(Logged(QStringLiteral("Imported Excel file: points.xls."))) << LogText().toStdString();
    // The row numbers are those of the sheet, counted from 1 with the header included. The header
    // is row 3, so the three good rows are 4 to 6 and the skipped ones 7 and 8.
    EXPECT_TRUE(Logged(QStringLiteral("Some rows were skipped because their x or y coordinate fields are empty or "
                                      "contain formulas.  Row numbers in file: 7, 8")))
        << LogText().toStdString();
}

TEST_F(XLSImportTest, FormulaCellsAreNamedOnce)
{
    XLSImporter importer(Fixture("formulas.xls"));
    QString message;
    ASSERT_TRUE(Run(importer, NewPoints(0, 1), message)) << message.toStdString();
    // A formula outside the coordinates costs just that cell: the first object is still created
    // and merely lacks its V. A formula in x or y drops the whole row, as in the test above.
    ASSERT_EQ(created->GetObjectCount(), 2u);
    const int v = Dataset(created, "V");
    EXPECT_TRUE(ValueAt(created, v, 0, 0).IsMissing());
    EXPECT_EQ(ValueAt(created, v, 1, 0).toDouble(), 7.0);
    EXPECT_EQ(warnings, (QStringList { "Formula cells found: Warning: Some cells were skipped because they contained "
                                       "formulas." }));
}

TEST_F(XLSImportTest, NoRowLeftGivesTheReason)
{
    QString message;
    {
        XLSImporter importer(Fixture("nocoordinates.xls"));
        EXPECT_FALSE(Run(importer, NewPoints(0, 1), message));
        EXPECT_EQ(message, QStringLiteral("The file doesn't contain any valid coordinates.  Verify the values aren't "
                                          "missing or are formulas"));
    }
    {
        // V (10, 20, ...) read as dates has two digits: no row has a stamp.
        XLSImporter importer(Fixture("dates.xls"));
        ImportOptions options = DatedPoints(1, 2, 0, 5);
        EXPECT_FALSE(Run(importer, options, message));
        EXPECT_EQ(message, QStringLiteral("The file doesn't contain any valid object time stamps.  Verify the values "
                                          "aren't missing or are formulas"));
    }
    // Neither refused import leaves a geography behind in the project.
    EXPECT_TRUE(controller->GetVectorGeographies().isEmpty());
}

TEST_F(XLSImportTest, StampsFromDateCells)
{
    XLSImporter importer(Fixture("dates.xls"));
    QString message;
    ImportOptions options = DatedPoints(1, 2, 0, 3);
    // The start dates are in column 3 and the end dates in column 4, both counted from 0.
    options.endDateColumn = 4;
    ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    // Ids 1 to 7; 8 ("soon") and 9 (day and month only) have no date.
    ASSERT_EQ(created->GetObjectCount(), 7u);
    EXPECT_TRUE(
        Logged(QStringLiteral("Some rows were skipped due to invalid time stamps.  Row numbers in file: 9, 10")))
        << LogText().toStdString();
    const int id = Dataset(created, "ID");
    const int v = Dataset(created, "V");
    struct Expected
    {
        int id;
        QDate first; // the stamp's first day
        QDate end;   // its exclusive end
        double value;
    };
    // The length of a stamp follows from how precise the cell is. A year alone covers all its
    // days: for id 2 the value holds from 1 January 2005 until the last second before 1 January
    // 2006.
    const Expected rows[] = {
        { 1, QDate(2005, 7, 1), QDate(2005, 8, 1), 10 },   // 38534 in MMM-YY: the month
        { 1, QDate(2006, 7, 15), QDate(2006, 7, 16), 11 }, // 20060715: the day
        { 2, QDate(2005, 1, 1), QDate(2006, 1, 1), 20 },   // 2005: the year
        { 3, QDate(2006, 3, 4), QDate(2006, 3, 5), 30 },   // dd/mm/yyyy: the day
        { 4, QDate(2007, 5, 1), QDate(2007, 6, 1), 40 },   // mmm yyyy: the month
        { 5, QDate(2008, 1, 1), QDate(2009, 1, 1), 50 },   // yyyy: the year
        { 6, QDate(2009, 7, 6), QDate(2009, 7, 7), 60 },   // M/D/YY (14): the day
        { 7, QDate(2005, 7, 1), QDate(2005, 8, 1), 70 },   // 200507: the month
    };
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.id);
        // The object is looked up by id at the stamp's first second, so the checks don't depend on
        // the order in which the import creates objects.
        const int object = ObjectOf(created, id, Seconds(row.first), row.id);
        ASSERT_GE(object, 0);
        // Tested at the first second, the last second and the first one after. For 38534 those are
        // 1 July 2005 at midnight, 31 July at 23:59:59 and 1 August at midnight, where the value
        // must be gone.
        EXPECT_EQ(ValueAt(created, v, object, Seconds(row.first)).toDouble(), row.value);
        EXPECT_EQ(ValueAt(created, v, object, Seconds(row.end) - 1).toDouble(), row.value);
        EXPECT_TRUE(ValueAt(created, v, object, Seconds(row.end)).IsMissing());
    }
    // Both rows of id 1 belong to one object, whatever their order in the sheet.
    EXPECT_EQ(ObjectOf(created, id, Seconds(QDate(2005, 7, 1)), 1),
              ObjectOf(created, id, Seconds(QDate(2006, 7, 15)), 1));
}

TEST_F(XLSImportTest, StampsFromTimeCells)
{
    XLSImporter importer(Fixture("clock.xls"));
    QString message;
    ImportOptions options = NewPoints(1, 2);
    options.timeStampsFromFields = true;
    // With times alone there is no date to count from, so the expected values come from
    // SecondsOfDay and not from Seconds.
    options.timeFormat = TimeOfDay;
    options.idColumn = 0;
    options.startTimeColumn = 3;
    options.endTimeColumn = 4;
    options.inclusiveEnd = false;
    ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    ASSERT_EQ(created->GetObjectCount(), 4u);
    const int id = Dataset(created, "ID");
    struct Expected
    {
        int id;
        qint64 start;
        qint64 last;  // the last second inside
        qint64 after; // the first second outside, -1 at the day's end
    };
    const Expected rows[] = {
        { 1, SecondsOfDay(14, 30, 0), SecondsOfDay(14, 30, 59), SecondsOfDay(14, 31, 0) }, // h:mm: a minute
        { 2, SecondsOfDay(23, 59, 0), SecondsOfDay(23, 59, 59), -1 },  // to the day's last second, included
        { 3, SecondsOfDay(23, 59, 59), SecondsOfDay(23, 59, 59), -1 }, // h:mm:ss at the last second
        { 4, SecondsOfDay(23, 30, 0), SecondsOfDay(23, 59, 59), -1 },  // 233000: an hour, cut at the day's end
    };
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.id);
        const int object = ObjectOf(created, id, row.start, row.id);
        ASSERT_GE(object, 0);
        // The id dataset serves as the value here, since it too is missing outside the object's
        // stamp.
        EXPECT_EQ(ValueAt(created, id, object, row.last).toDouble(), row.id);
        EXPECT_TRUE(ValueAt(created, id, object, row.start - 1).IsMissing());
        // The day's last second is 86,399. Stamps that reach it have no later second to ask about,
        // so -1 skips the check.
        if (row.after >= 0) {
            EXPECT_TRUE(ValueAt(created, id, object, row.after).IsMissing());
        }
    }
}

TEST_F(XLSImportTest, StampsFromDateAndTimeCellsOfFormat22)
{
    XLSImporter importer(Fixture("datetimes.xls"));
    QString message;
    ImportOptions options = NewPoints(1, 2);
    options.timeStampsFromFields = true;
    options.timeFormat = DateAndTime;
    options.idColumn = 0;
    // Columns 3 to 6 are the start date, start time, end date and end time, counted from 0.
    options.startDateColumn = 3;
    options.startTimeColumn = 4;
    options.endDateColumn = 5;
    options.endTimeColumn = 6;
    ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    ASSERT_EQ(created->GetObjectCount(), 1u);
    const int id = Dataset(created, "ID");
    // 15 March 2001 09:30 to the minute: [09:30, 09:31).
    const QDate day(2001, 3, 15);
    // There is a single object, so index 0 is used directly. The three checks fix both edges of
    // the minute: 09:30:59 is inside, 09:31:00 and 09:29:59 are outside.
    EXPECT_EQ(ValueAt(created, id, 0, Seconds(day, QTime(9, 30, 59))).toDouble(), 1.0);
    EXPECT_TRUE(ValueAt(created, id, 0, Seconds(day, QTime(9, 31))).IsMissing());
    EXPECT_TRUE(ValueAt(created, id, 0, Seconds(day, QTime(9, 29, 59))).IsMissing());
}

TEST_F(XLSImportTest, MergeAsDataByIdWithTheMissingCode)
{
    MGeoVectorData* target = Target();
    XLSImporter importer(Fixture("merge.xls"));
    QString message;
    ImportOptions options = MergeAsData(target, 0);
    // The code is given as text, and it takes the flag as well as the code to use it.
    options.useMissingValueCode = true;
    options.missingValueCode = QStringLiteral("-9999");
    VELT_Progress box("Import", "Importing file...", "Cancel");
    ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    // A merge gives back the target itself and not a new geography. The count stays at 3 because
    // the unmatched id 99 adds no object.
    EXPECT_EQ(created, target);
    EXPECT_EQ(target->GetObjectCount(), 3u);
    const int v = Dataset(target, "V");
    ASSERT_GE(v, 0);
    EXPECT_EQ(ValueAt(target, v, 0, 50).toDouble(), 10.5);
    EXPECT_EQ(ValueAt(target, v, 1, 50).toDouble(), 20.5);
    EXPECT_TRUE(ValueAt(target, v, 2, 50).IsMissing());
    // -9999 is the missing code: not reported; 99 matches nothing.
    EXPECT_TRUE(warnings.contains(QStringLiteral("Unmatched ids: \"99\" could not be matched to any existing ids.")))
        << warnings.join("|").toStdString();
    EXPECT_TRUE(Logged(QStringLiteral("Merged Excel file, merge.xls, with target (id dataset = id).")))
        << LogText().toStdString();
    // A row without an id is reported in the log by its row number, apart from the ids that have a
    // value but no match.
    EXPECT_TRUE(Logged(QStringLiteral("Some rows were skipped because the ID field is empty or contains a formula.  "
                                      "Row numbers in file: 6")))
        << LogText().toStdString();
}

// Truncated and mutated workbooks, opened and imported as new points and merged into a saved project:
// each ends in a message or an import, never a crash or hang, and a refused merge leaves the project
// as it was.
TEST_F(XLSImportTest, DamagedWorkbooksEndInAMessage)
{
    QList<QByteArray> damaged;
    // The fixed seed makes the same damage on each run, so an index in a failure's trace leads
    // back to the same file. The draws follow one another through all the workbooks, so a new one
    // put in the middle of the list changes the damage to those after it.
    QRandomGenerator random(33);
    for (const char* name :
         { "points.xls", "labels.xls", "formulas.xls", "dates.xls", "clock.xls", "datetimes.xls", "merge.xls" }) {
        QFile source(Fixture(name));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray whole = source.readAll();
        // Cuts at multiples of 512 bytes, beginning with an empty file and stopping short of the
        // whole one. A workbook of 5,632 bytes would give 11 pieces, from 0 to 5,120 bytes.
        for (int size = 0; size < whole.size(); size += 512)
            damaged.append(whole.left(size));
        // Each of the 20 copies gets eight random writes. Two can hit the same place, or write the
        // byte that was there, so up to eight bytes differ.
        for (int i = 0; i < 20; ++i) {
            QByteArray bytes = whole;
            for (int k = 0; k < 8; ++k)
                bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
            damaged.append(bytes);
        }
    }
    MGeoVectorData* target = Target();
    // All the files are merged into this one target, and the saved project is the baseline that a
    // refused merge is compared with.
    QByteArray before = SavedProject();
    for (int i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        const QString path = Write(QStringLiteral("damaged%1.xls").arg(i), damaged[i]);
        XLSImporter importer(path);
        QString message;
        if (!importer.Open(message)) {
            // Nothing requests a cancel in this test, so a refusal without a message would be a
            // failure.
            EXPECT_FALSE(message.isEmpty());
            continue;
        }
        // The file is already open at this point, so Import is called directly and not through
        // Run.
        if (Import(importer, MergeAsData(target, 0), message)) {
            // The merged data stays in the project, so the baseline must move with it. Otherwise
            // the next refused merge would seem to have changed something.
            before = SavedProject(); // a mutated value still merges
            continue;
        }
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(SavedProject(), before);
    }
}
} // namespace
