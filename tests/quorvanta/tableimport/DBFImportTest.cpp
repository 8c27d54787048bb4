/*
 * Reads small DBF tables through DBFImporter and checks the offered fields, the imported values,
 * the time stamps and the log. A test first copies its table into its own folder, then calls Open
 * to inspect the fields or Run to import, either as new points or merged into an existing target.
 * Values are read back by dataset name, object and time, from created for new points and from
 * target for a merge. Objects count from 0, while the row numbers in the log count from 1.
 */
#include "TableImportFixture.h"
#include "TestPaths.h"
#include "importers/DBFImporter.h"

#include <QDir>

// The tables are written by tests/data/dbfimport/make_fixtures.py (pyshp); the values expected here
// are the ones written there, which `ogrinfo -al` prints the same.

namespace {
// Adds only the copying of DBF tables to the shared table import fixture, which supplies dir,
// created, Run and the lookups the tests use.
class DBFImportTest : public TableImportFixture
{
protected:
    // A copy of the fixture table (with its .cpg when it has one) in the test's folder.
    QString Fixture(const QString& name)
    {
        const QDir data(TestPaths::Data(QStringLiteral("dbfimport")));
        for (const QString& suffix : { QStringLiteral(".dbf"), QStringLiteral(".cpg") }) {
            // The .cpg is optional, so a file that is not there is passed over. That holds for the
            // .dbf too: a misspelt name fails only later, when the importer opens the returned
            // path.
            if (QFile::exists(data.filePath(name + suffix))) {
                // QFile::copy does not overwrite, so asking for the same table twice within one
                // test fails here.
                EXPECT_TRUE(QFile::copy(data.filePath(name + suffix), dir.filePath(name + suffix)));
            }
        }
        return dir.filePath(name + QStringLiteral(".dbf"));
    }
};

TEST_F(DBFImportTest, OpenOffersCharacterNumericAndDateFields)
{
    DBFImporter importer(Fixture(QStringLiteral("points")));
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    // The logical field OK (column 8) is left out; BIG holds values beyond 32 bits, so decimal.
    EXPECT_EQ(importer.GetDatasetNames(), (QStringList { "ID", "X", "Y", "POP", "POP_2", "NAME", "BIG", "DAY" }));
    EXPECT_EQ(importer.GetColumnIndices(), (QVector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    // One code per offered field: 2 for whole numbers, 1 for decimals and 4 for text. The date
    // field DAY counts as a whole number.
    EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 2, 1, 1, 2, 2, 4, 1, 2 }));
    EXPECT_EQ(importer.GetFormatCode(), 0);
}

TEST_F(DBFImportTest, OpenRefusesMissingAndNarrowTables)
{
    QString message;
    DBFImporter one(Fixture(QStringLiteral("onefield")));
    EXPECT_FALSE(one.Open(message));
    EXPECT_EQ(message, QStringLiteral("The file must contain at least two data fields."));
    // This path is only composed and nothing is created there. The message must name the full
    // path, not just the file name.
    const QString none = dir.filePath(QStringLiteral("none.dbf"));
    DBFImporter missing(none);
    EXPECT_FALSE(missing.Open(message));
    EXPECT_EQ(message, none + QStringLiteral(" could not be found"));
}

TEST_F(DBFImportTest, ValuesAsOgrinfoPrintsThem)
{
    DBFImporter importer(Fixture(QStringLiteral("points")));
    QString message;
    ASSERT_TRUE(Run(importer, NewPoints(1, 2), message)) << message.toStdString();
    ASSERT_EQ(created->GetObjectCount(), 3u);
    // Looks the dataset up by name on each call and reads it at time 0. It captures by reference
    // and needs created, so it is of use only after Run.
    auto value = [&](const char* name, int object) { return ValueAt(created, Dataset(created, name), object, 0); };
    EXPECT_DOUBLE_EQ(value("X", 0).toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(value("Y", 0).toDouble(), 20.25);
    EXPECT_EQ(value("POP", 0).toDouble(), 100);
    EXPECT_TRUE(value("POP", 1).IsMissing());
    EXPECT_EQ(value("POP", 2).toDouble(), 300);
    EXPECT_EQ(value("POP_2", 1).toDouble(), 8);
    EXPECT_TRUE(value("POP_2", 2).IsMissing());
    EXPECT_EQ(value("NAME", 0).toString(), QString::fromUtf8("Zürich"));
    EXPECT_TRUE(value("NAME", 2).IsMissing());
    // Both values lie outside 32 bits: the first is above 2147483647, the second is one below
    // -2147483648. A reader that narrowed them to int would change them.
    EXPECT_EQ(value("BIG", 0).toDouble(), 12345678901.0);
    EXPECT_EQ(value("BIG", 1).toDouble(), -2147483649.0);
    EXPECT_TRUE(value("BIG", 2).IsMissing());
    // The date is packed into digits as year, month and day: 2001 * 10000 + 3 * 100 + 15 =
    // 20010315.
    EXPECT_EQ(value("DAY", 0).toDouble(), 20010315);
    EXPECT_TRUE(value("DAY", 2).IsMissing());
    EXPECT_TRUE(LogText().contains(QStringLiteral("Imported DBF file: points.dbf."))) << LogText().toStdString();
}

TEST_F(DBFImportTest, OneDecimalFieldsImportAsDecimalsWithTheirTenths)
{
    DBFImporter importer(Fixture(QStringLiteral("tenths")));
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    // ogrinfo -al tenths.dbf: ID (Integer), X, Y and RATE (Real).
    EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 2, 1, 1, 1 }));
    ASSERT_TRUE(Run(importer, NewPoints(1, 2), message)) << message.toStdString();
    ASSERT_EQ(created->GetObjectCount(), 3u);
    // Tenths such as -0.3 have no exact binary form, hence EXPECT_DOUBLE_EQ. A field wrongly taken
    // as whole numbers would lose the fraction of 2.5 and -0.3, while 17.0 alone would not show
    // it.
    const QVector<double> rates = { 2.5, -0.3, 17.0 };
    for (int object = 0; object < 3; ++object)
        EXPECT_DOUBLE_EQ(ValueAt(created, Dataset(created, "RATE"), object, 0).toDouble(), rates[object]) << object;
    EXPECT_DOUBLE_EQ(ValueAt(created, Dataset(created, "X"), 0, 0).toDouble(), 0.5);
}

TEST_F(DBFImportTest, DateFieldsGiveRowTimeStamps)
{
    DBFImporter importer(Fixture(QStringLiteral("points")));
    QString message;
    // The last argument, 7, is the column index of DAY, and 1 and 2 are those of X and Y.
    ASSERT_TRUE(Run(importer, DatedPoints(1, 2, 0, 7), message)) << message.toStdString();
    // Record 3 has no date.
    EXPECT_EQ(created->GetObjectCount(), 2u);
    // The stamp covers the whole day of 15 March 2001 and no more: one hour in (3600 s) the value
    // 7 is there, at the start of the next day (86400 s) it is missing.
    const qint64 day = TimeAPI::ConvertFromDate(QDate(2001, 3, 15));
    EXPECT_EQ(ValueAt(created, Dataset(created, "POP_2"), 0, day + 3600).toDouble(), 7);
    EXPECT_TRUE(ValueAt(created, Dataset(created, "POP_2"), 0, day + 86400).IsMissing());
    EXPECT_TRUE(Logged(QStringLiteral("Some rows were skipped due to invalid time stamps.  Row numbers in file: 3")));
}

TEST_F(DBFImportTest, SkippedRowsListTenAndThenDots)
{
    DBFImporter importer(Fixture(QStringLiteral("gaps")));
    QString message;
    ASSERT_TRUE(Run(importer, NewPoints(1, 2), message)) << message.toStdString();
    EXPECT_EQ(created->GetObjectCount(), 2u);
    // Twelve records are skipped but only the first ten are listed, so the dots stand for 11 and
    // 12.
    EXPECT_TRUE(Logged(QStringLiteral("Some rows were skipped because their x or y coordinate fields are empty.  "
                                      "Row numbers in file: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10...")))
        << LogText().toStdString();
    // Values land on the objects built from their own records (13 and 14).
    EXPECT_EQ(ValueAt(created, Dataset(created, "ID"), 0, 0).toDouble(), 13);
    EXPECT_EQ(ValueAt(created, Dataset(created, "ID"), 1, 0).toDouble(), 14);
}

TEST_F(DBFImportTest, LanguageDriverByteDecodesLatin1)
{
    DBFImporter importer(Fixture(QStringLiteral("latin1")));
    ImportOptions options = NewPoints(1, 1);
    QString message;
    ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    // The umlaut is one byte in Latin-1 and two in UTF-8, so a table decoded with the wrong one of
    // the two would not give this text.
    EXPECT_EQ(ValueAt(created, Dataset(created, "NAME"), 0, 0).toString(), QString::fromUtf8("Zürich"));
}

TEST_F(DBFImportTest, MergeAsDataByTheIdField)
{
    MGeoVectorData* target = Target();
    DBFImporter importer(Fixture(QStringLiteral("points")));
    QString message;
    ASSERT_TRUE(Run(importer, MergeAsData(target), message)) << message.toStdString();
    // The merge matches records to the objects already there, so the count stays at 3 and no
    // points are added.
    EXPECT_EQ(target->GetObjectCount(), 3u);
    EXPECT_EQ(ValueAt(target, Dataset(target, "POP_2"), 0, 50).toDouble(), 7);
    EXPECT_EQ(ValueAt(target, Dataset(target, "NAME"), 1, 50).toString(), QStringLiteral("Bern"));
    EXPECT_TRUE(ValueAt(target, Dataset(target, "NAME"), 2, 50).IsMissing());
    EXPECT_TRUE(LogText().contains(QStringLiteral("Merged DBF file, points.dbf, with target (id dataset = id).")))
        << LogText().toStdString();
}

TEST_F(DBFImportTest, MergeAsDataTakesTheLastValueOfAnIdOnSeveralRows)
{
    // Each record sets the values it holds, in file order: the last value of an id wins, and a
    // blank cell leaves what an earlier record set (ids 2 and 3).
    MGeoVectorData* target = Target();
    DBFImporter importer(Fixture(QStringLiteral("repeats")));
    QString message;
    ASSERT_TRUE(Run(importer, MergeAsData(target), message)) << message.toStdString();
    const int val = Dataset(target, "VAL");
    const int note = Dataset(target, "NOTE");
    const QVector<double> values = { 7, 8, 9 };
    const QStringList notes = { "second", "eight", "nine" };
    // Both columns are checked for each object, because a blank cell must keep the earlier value
    // in its own column whatever the same record holds in the other.
    for (int object = 0; object < 3; ++object) {
        EXPECT_EQ(ValueAt(target, val, object, 50).toDouble(), values[object]) << object;
        EXPECT_EQ(ValueAt(target, note, object, 50).toString(), notes[object]) << object;
    }
}
} // namespace
