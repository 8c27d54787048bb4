/*
 * Writes a small two-record table to a temporary folder with shapelib and checks what
 * DBFTableReader gives back for it. The fixture rebuilds the table before each test, so a test may
 * damage its own copy without affecting the others. The tests cover field descriptions and cell
 * texts, indexes just outside the table, and files that are absent or cut short.
 */
#include "DBFTableReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <shapefil.h>

#include <string>

namespace {
// A table written with shapelib's own writer: C 20, N 12.0, N 8.0, N 10.2, D 8, L 1.
class TableReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("table.dbf"));
        DBFHandle out = DBFCreate(QFile::encodeName(path).constData());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a table
        // that was not created.
        ASSERT_TRUE(out);
        DBFAddField(out, "NAME", FTString, 20, 0);
        DBFAddField(out, "WIDE", FTInteger, 12, 0);
        DBFAddField(out, "NARROW", FTInteger, 8, 0);
        DBFAddField(out, "RATE", FTDouble, 10, 2);
        DBFAddNativeFieldType(out, "WHEN", 'D', 8, 0);
        DBFAddNativeFieldType(out, "OK", 'L', 1, 0);
        // The blanks on both sides are deliberate: the reader is expected to return "Suffolk"
        // without them.
        DBFWriteStringAttribute(out, 0, 0, "  Suffolk ");
        DBFWriteIntegerAttribute(out, 0, 1, 123456789);
        DBFWriteIntegerAttribute(out, 0, 2, 42);
        DBFWriteDoubleAttribute(out, 0, 3, 3.5);
        DBFWriteAttributeDirectly(out, 0, 4, const_cast<char*>("20200115"));
        DBFWriteLogicalAttribute(out, 0, 5, 'T');
        DBFWriteStringAttribute(out, 1, 0, "Norfolk");
        // Closing writes out the pending record and header, so this must come before a reader
        // opens the path.
        DBFClose(out);
    }

    QTemporaryDir dir;
    QString path;
};
} // namespace

TEST_F(TableReader, FieldsAndCells)
{
    const DBFTableReader table(path);
    ASSERT_TRUE(table.IsOpen());
    EXPECT_EQ(2, table.RecordCount());
    ASSERT_EQ(6, table.FieldCount());

    struct Field
    {
        const char* name;
        DBFTableReader::FieldKind kind;
        int width, decimals;
        bool fitsInt;
    };
    // Width decides fitsInt only for the integer fields here: 12 digits can exceed an int, 8
    // cannot. NAME is expected to give true despite its width of 20.
    const Field fields[] = {
        { "NAME", DBFTableReader::TextField, 20, 0, true },     { "WIDE", DBFTableReader::IntegerField, 12, 0, false },
        { "NARROW", DBFTableReader::IntegerField, 8, 0, true }, { "RATE", DBFTableReader::DecimalField, 10, 2, true },
        { "WHEN", DBFTableReader::DateField, 8, 0, true },      { "OK", DBFTableReader::LogicalField, 1, 0, true },
    };
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(fields[f].name);
        EXPECT_EQ(QString::fromLatin1(fields[f].name), table.FieldName(f));
        EXPECT_EQ(fields[f].kind, table.Kind(f));
        EXPECT_EQ(fields[f].width, table.Width(f));
        EXPECT_EQ(fields[f].decimals, table.Decimals(f));
        EXPECT_EQ(fields[f].fitsInt, table.FitsInt(f));
    }

    EXPECT_EQ(QStringLiteral("Suffolk"), table.Text(0, 0));
    EXPECT_EQ(QStringLiteral("123456789"), table.Text(0, 1));
    EXPECT_EQ(QStringLiteral("42"), table.Text(0, 2));
    // 3.5 comes back with the field's two decimals, as stored in the cell.
    EXPECT_EQ(QStringLiteral("3.50"), table.Text(0, 3));
    EXPECT_EQ(QStringLiteral("20200115"), table.Text(0, 4));
    EXPECT_EQ(QStringLiteral("T"), table.Text(0, 5));
    EXPECT_EQ(QStringLiteral("Norfolk"), table.Text(1, 0));
}

TEST_F(TableReader, OutsideTheTableGivesNothing)
{
    const DBFTableReader table(path);
    ASSERT_TRUE(table.IsOpen());
    // Valid records are 0 to 1 and fields 0 to 5, so each pair is one step outside. isNull is
    // stricter than comparing with QString(), which an empty string would also pass.
    for (const auto& cell :
         { std::make_pair(-1, 0), std::make_pair(2, 0), std::make_pair(0, -1), std::make_pair(0, 6) })
        EXPECT_TRUE(table.Text(cell.first, cell.second).isNull()) << cell.first << ", " << cell.second;
    EXPECT_EQ(QString(), table.FieldName(6));
    EXPECT_EQ(DBFTableReader::OtherField, table.Kind(-1));
    EXPECT_EQ(0, table.Width(6));
    EXPECT_FALSE(table.FitsInt(6));
}

TEST_F(TableReader, MissingOrDamagedFilesAreNotOpen)
{
    const DBFTableReader missing(dir.filePath(QStringLiteral("none.dbf")));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(0, missing.RecordCount());
    EXPECT_EQ(0, missing.FieldCount());
    EXPECT_TRUE(missing.Text(0, 0).isNull());

    // Only the first bytes of the header: no table.
    QFile file(path);
    // ReadWrite keeps the existing bytes, whereas WriteOnly alone would empty the file first.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A DBF header starts with 32 fixed bytes; ten end just before the record length in bytes
    // 10-11.
    ASSERT_TRUE(file.resize(10));
    file.close();
    const DBFTableReader cut(path);
    EXPECT_FALSE(cut.IsOpen());
    EXPECT_TRUE(cut.Text(0, 0).isNull());
}
