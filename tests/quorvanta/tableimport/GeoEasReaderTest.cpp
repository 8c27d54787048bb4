/*
 * Writes small text tables byte by byte into a temporary folder, opens them with GeoEasImporter
 * and compares the message, names, column types and delimiter it reports. The tables are a title
 * line, a field count, one name per line and then the data rows, and most tests change one of
 * these parts. Splitting and delimiter detection are also called directly on single lines, with no
 * file behind them. The last test leaves the importer out and drives TextLineReader under two
 * different length limits.
 */
#include "importers/GeoEasImporter.h"
#include "importers/TextLineReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Expected names, delimiters, fields and types are worked by hand from the lines written here.

namespace {
class GeoEasReaderTest : public ::testing::Test
{
protected:
    // The file object closes when this returns, so the bytes are on disk before an importer gets
    // the path. The path stays good until the fixture, and its folder, are destroyed at the end of
    // the test.
    QString Write(const QByteArray& bytes)
    {
        // The counter gives each call its own name, table1.dat, table2.dat and so on, so a test
        // can hold several importers over different tables at once.
        const QString path = mDir.filePath(QStringLiteral("table%1.dat").arg(++mFiles));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir mDir;
    int mFiles = 0;
};

TEST_F(GeoEasReaderTest, HeaderMessages)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        { "one field", "Title\n1\na\n1\n", QStringLiteral("The file must contain at least two data fields.") },
        { "empty file", "", QStringLiteral("The file must contain at least two data fields.") },
        { "count is no number", "Title\nmany\na\nb\n",
          QStringLiteral("The file must contain at least two data fields.") },
        { "ends among the names", "Title\n3\na\nb\n", QStringLiteral("The file contains no data.") },
        { "last name without line end", "Title\n2\na\nb", QStringLiteral("The file contains no data.") },
        { "count past the names", "Title\n5\na\nb\n1 2\n", QStringLiteral("The file contains no data.") },
        // Every field is offered as a dataset, and a new geography holds 65,536: a count past that
        // is refused before any name is read.
        { "huge count", "Title\n2000000000\na\nb\n1 2\n",
          QStringLiteral("No more datasets can be added to the geography.") },
        { "one field past the datasets", "Title\n65537\na\nb\n1 2\n",
          QStringLiteral("No more datasets can be added to the geography.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeoEasImporter importer(Write(c.bytes));
        QString message;
        EXPECT_FALSE(importer.Open(message));
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(importer.IsValid());
    }
    // This path is only put together, never written, so opening fails on the file itself and the
    // message starts with the path.
    const QString missing = mDir.filePath(QStringLiteral("none.dat"));
    GeoEasImporter importer(missing);
    QString message;
    EXPECT_FALSE(importer.Open(message));
    EXPECT_EQ(message, missing + QStringLiteral(" could not be opened"));
}

TEST_F(GeoEasReaderTest, NamesAreMadeUniqueAndAFileWithoutRowsOpens)
{
    // There is no data row here, yet the table opens because the last name has its line end. The
    // case "last name without line end" above stops right after the name and is refused as having
    // no data.
    GeoEasImporter importer(Write("  Samples  \r\n3\r\na\r\na\r\na\r\n"));
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    // The first of several equal names stays as it is and the repeats are numbered from 2.
    EXPECT_EQ(importer.GetDatasetNames(), (QStringList { "a", "a_2", "a_3" }));
    EXPECT_EQ(importer.GetColumnIndices(), (QVector<int> { 0, 1, 2 }));
    EXPECT_EQ(importer.Title(), QStringLiteral("Samples"));
    EXPECT_EQ(importer.GetFormatCode(), 2);
    EXPECT_EQ(importer.GetGeographyType(), 1);
    EXPECT_FALSE(importer.HasGeometry());
}

// As many fields as a new geography holds datasets: the file opens with all of them.
TEST_F(GeoEasReaderTest, AsManyFieldsAsAGeographyHoldsOpen)
{
    // This is the largest count accepted; 65537 is refused in HeaderMessages, so the two tests
    // hold the limit from both sides.
    const int fields = 65536;
    QByteArray bytes = "Title\n" + QByteArray::number(fields) + "\n";
    QByteArray row;
    for (int i = 0; i < fields; ++i) {
        bytes += "f" + QByteArray::number(i) + "\n";
        // The separator goes before each value but the first. The one row is then 65536 digits and
        // 65535 spaces, 131071 characters, which also shows that a line of this length is read
        // whole.
        row += i == 0 ? "1" : " 1";
    }
    GeoEasImporter importer(Write(bytes + row + "\n"));
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    EXPECT_EQ(importer.GetDatasetNames().size(), fields);
    EXPECT_EQ(importer.GetDatasetNames().last(), QStringLiteral("f65535"));
}

TEST_F(GeoEasReaderTest, DelimiterAndSplitting)
{
    // A comma is preferred to a blank, so the blank stays inside the second field.
    EXPECT_EQ(GeoEasImporter::DetectDelimiter("1,2 3"), ',');
    EXPECT_EQ(GeoEasImporter::SplitLine("1,2 3", ','), (QStringList { "1", "2 3" }));
    // The comma stands between quotes and does not count, which leaves the tab as the delimiter.
    EXPECT_EQ(GeoEasImporter::DetectDelimiter("\"a,b\"\t5"), '\t');
    EXPECT_EQ(GeoEasImporter::SplitLine("\"a,b\"\t5", '\t'), (QStringList { "a,b", "5" }));
    EXPECT_EQ(GeoEasImporter::DetectDelimiter("  1   2.5   x "), ' ');
    // With blanks as delimiter, leading ones give no field and a run counts once, but a trailing
    // blank still opens a last, empty field.
    EXPECT_EQ(GeoEasImporter::SplitLine("  1   2.5   x ", ' '), (QStringList { "1", "2.5", "x", "" }));
    // Quotes may start in the middle of a field: they are dropped, and the blank between them is
    // kept as text.
    EXPECT_EQ(GeoEasImporter::SplitLine("a\"b c\"d e", ' '), (QStringList { "ab cd", "e" }));
    EXPECT_EQ(GeoEasImporter::SplitLine("1,\"open, to the end", ','), (QStringList { "1", "open, to the end" }));
    EXPECT_EQ(GeoEasImporter::SplitLine("1,", ','), (QStringList { "1", "" }));

    // The row splits into four fields, the last one empty, against three names: surplus fields do
    // not stop the file from opening.
    GeoEasImporter spaced(Write("T\n3\na\nb\nc\n  1   2.5   x \n"));
    QString message;
    ASSERT_TRUE(spaced.Open(message)) << message.toStdString();
    EXPECT_EQ(spaced.Delimiter(), ' ');
}

TEST_F(GeoEasReaderTest, ShortRowNamesTheRowAndUnmatchedQuotes)
{
    // The open quote swallows the last comma, so the row is "1" and "2,3": two fields of three.
    // The hint on quotation marks belongs to rows like this one; the short row below has no quote
    // and gets the message without it.
    GeoEasImporter quoted(Write("T\n3\na\nb\nc\n1,\"2,3\n"));
    QString message;
    EXPECT_FALSE(quoted.Open(message));
    EXPECT_EQ(message, QStringLiteral("Data row 1 contains only 2 fields (3 expected).  Make sure there are no "
                                      "unmatched quotation marks."));
    // The blank line is passed over without an error but still counted, so "4,5" is row 3 and not
    // row 2.
    GeoEasImporter later(Write("T\n3\na\nb\nc\n1,2,3\n\n4,5\n"));
    EXPECT_FALSE(later.Open(message));
    EXPECT_EQ(message, QStringLiteral("Data row 3 contains only 2 fields (3 expected)."));
}

TEST_F(GeoEasReaderTest, FieldTypesWhateverTheOrder)
{
    // Columns: integers; integers and a decimal; text after a decimal; a decimal after text;
    // empty cells only around integers; an integer beyond 32 bits.
    GeoEasImporter importer(Write("T\n6\ni\nd\nt1\nt2\ne\nw\n"
                                  "1,1,1,1,,1\n"
                                  "2,2.5,2.5,abc,7,3000000000\n"
                                  "3,3,abc,2.5,,2\n"));
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    // Code 2 is for whole numbers, 1 for decimals and 4 for text. Columns t1 and t2 hold the same
    // cells in another order and both end as text. Column w becomes decimal because 3000000000 is
    // above 2147483647, the largest 32-bit integer.
    EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 2, 1, 4, 4, 2, 1 }));
}

TEST_F(GeoEasReaderTest, LineEndsDoNotChangeTheTable)
{
    // The last cell is 4 here and 4.5 in the other two tables, so y stays a whole-number column in
    // this one only.
    GeoEasImporter lf(Write("T\n2\nx\ny\n1,2\n3,4\n"));
    GeoEasImporter crlf(Write("T\r\n2\r\nx\r\ny\r\n1,2\r\n3,4.5\r\n"));
    GeoEasImporter unended(Write("T\n2\nx\ny\n1,2\n3,4.5"));
    QString message;
    ASSERT_TRUE(lf.Open(message));
    ASSERT_TRUE(crlf.Open(message));
    ASSERT_TRUE(unended.Open(message));
    EXPECT_EQ(lf.GetDatasetNames(), crlf.GetDatasetNames());
    EXPECT_EQ(lf.GetDataTypes(), (QVector<int> { 2, 2 }));
    // The last line without a line end is still read: its 4.5 makes y decimal.
    EXPECT_EQ(crlf.GetDataTypes(), (QVector<int> { 2, 1 }));
    EXPECT_EQ(unended.GetDataTypes(), (QVector<int> { 2, 1 }));
}
} // namespace

// A line whose end lies beyond the reader's limit stops the reading instead of growing its buffer
// with the file; lines up to the limit, and long ones within it, read as written.
TEST_F(GeoEasReaderTest, ALineWithoutEndWithinTheLimitStopsTheReading)
{
    const QByteArray longLine(200000, 'x');
    const QString path = Write("first\n" + longLine + "\nlast");
    QByteArray line;
    bool ended = false;

    TextLineReader roomy(300000);
    ASSERT_TRUE(roomy.Open(path));
    ASSERT_TRUE(roomy.ReadLine(line, &ended));
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(roomy.ReadLine(line, &ended));
    EXPECT_EQ(line, longLine);
    EXPECT_TRUE(ended);
    ASSERT_TRUE(roomy.ReadLine(line, &ended));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(ended);
    // ReadLine returns false both at the end of the file and at a line that is too long;
    // LineTooLong tells the two apart.
    EXPECT_FALSE(roomy.ReadLine(line, &ended));
    EXPECT_FALSE(roomy.LineTooLong());

    // The 5 characters of the first line fit this limit and the 200000 of the second do not, so
    // the failure comes at the second read.
    TextLineReader strict(1000);
    ASSERT_TRUE(strict.Open(path));
    ASSERT_TRUE(strict.ReadLine(line));
    EXPECT_EQ(line, "first");
    EXPECT_FALSE(strict.ReadLine(line));
    EXPECT_TRUE(strict.LineTooLong());
    // Going back to a line that reads clears the mark.
    ASSERT_TRUE(strict.Seek(0));
    EXPECT_FALSE(strict.LineTooLong());
    ASSERT_TRUE(strict.ReadLine(line));
    EXPECT_EQ(line, "first");
}
