/*
 * Opens Gauss data sets of header kinds 0 to 3 through GaussImporter and checks the header fields,
 * the names and types, the byte offsets and the decoded rows. GaussFiles puts the named files into
 * the test's folder and gives the path of the first, which the importer opens, finding the partner
 * file itself where the header is separate. Row contents are read through a second GaussDataSet
 * built from the two file names the importer settled on. The last tests cover refused files and a
 * valid header without rows.
 */
#include "TableImportFixture.h"
#include "importers/GaussImporter.h"

// The data sets are written by tests/data/gaussimport/make_fixtures.py with Python's struct; the
// values, names, offsets and row counts expected here are the ones packed there.

namespace {
// Adds row reading and an exact comparison of decimals to the shared table import fixture. Both
// helpers are static, so they depend only on their arguments and not on the state of the test.
class GaussFormatTest : public TableImportFixture
{
protected:
    // Every row of the data set behind the opened importer.
    static QVector<QVector<MDatum>> Rows(const GaussImporter& importer)
    {
        // A fresh data set goes through the full sequence of header, row count, data and single
        // rows, so the importer's own one is left untouched. The checks are EXPECT because a
        // function that returns a value cannot use ASSERT.
        GaussDataSet set;
        QString message;
        EXPECT_TRUE(set.ReadHeader(importer.HeaderFileName(), message)) << message.toStdString();
        EXPECT_TRUE(set.CountRows(importer.DataFileName(), message)) << message.toStdString();
        EXPECT_TRUE(set.OpenData(importer.DataFileName(), message)) << message.toStdString();
        // Sized only after CountRows, since the header alone need not give the number of rows. A
        // row that cannot be read is reported by its index.
        QVector<QVector<MDatum>> rows(set.Rows());
        for (int r = 0; r < set.Rows(); ++r)
            EXPECT_TRUE(set.ReadRow(r, rows[r])) << r;
        return rows;
    }

    static void ExpectDecimals(const QVector<MDatum>& row, const QVector<double>& expected)
    {
        // The sizes must match before the loop indexes expected. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        ASSERT_EQ(row.size(), expected.size());
        for (int f = 0; f < row.size(); ++f) {
            EXPECT_EQ(row[f].type(), MDatum::Double) << f;
            // Compared without tolerance: the tests pass whole numbers and binary fractions such
            // as 0.75 or 2.25, which singles and doubles hold exactly.
            EXPECT_EQ(double(row[f]), expected[f]) << f;
        }
    }
};

TEST_F(GaussFormatTest, KindZeroFromTheHeaderBesideTheData)
{
    // The header ages.DHT is named second because only the first file is opened. The importer has
    // to find the header from the data file's name.
    const QString data = GaussFiles({ "ages.DAT", "ages.DHT" });
    GaussImporter importer(data);
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    EXPECT_EQ(importer.HeaderFileName(), dir.filePath(QStringLiteral("ages.DHT")));
    EXPECT_EQ(importer.DataFileName(), data);
    const GaussDataSet& set = importer.DataSet();
    EXPECT_EQ(set.HeaderKind(), 0);
    // Repeated names are numbered; a later AGE_2 of the file then takes the next free number. An
    // eight-byte name without NUL is whole.
    EXPECT_EQ(importer.GetDatasetNames(), (QStringList { "AGE", "AGE_2", "AGE_3", "AGE_2_2", "LONGNAME" }));
    EXPECT_EQ(importer.GetColumnIndices(), (QVector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 1, 1, 1, 1, 1 }));
    EXPECT_EQ(importer.GetFormatCode(), 2);
    EXPECT_EQ(importer.GetGeographyType(), 0);
    EXPECT_FALSE(importer.HasGeometry());
    // Ten complete rows of 40 bytes and five bytes more.
    EXPECT_EQ(set.RecordLength(), 40);
    EXPECT_EQ(set.DataOffset(), 0);
    EXPECT_EQ(importer.GetRowCount(), 10);
    const auto rows = Rows(importer);
    ASSERT_EQ(rows.size(), 10);
    // Row r holds r, r + 0.5, -r, 1000 + r and r / 4, so a row or field read from the wrong place
    // shows at once: row 3 ends in 0.75, row 9 in 2.25.
    ExpectDecimals(rows[3], { 3, 3.5, -3, 1003, 0.75 });
    ExpectDecimals(rows[9], { 9, 9.5, -9, 1009, 2.25 });
}

TEST_F(GaussFormatTest, KindOneIntegersPairedIgnoringCase)
{
    GaussFiles({ "counts.DHT", "counts.dat" });
    // Opening either file of the pair must lead to the same header and data, although one suffix
    // is in capitals and the other is not.
    for (const char* opened : { "counts.DHT", "counts.dat" }) {
        SCOPED_TRACE(opened);
        GaussImporter importer(dir.filePath(QString::fromLatin1(opened)));
        QString message;
        ASSERT_TRUE(importer.Open(message)) << message.toStdString();
        EXPECT_EQ(importer.HeaderFileName(), dir.filePath(QStringLiteral("counts.DHT")));
        EXPECT_EQ(importer.DataFileName(), dir.filePath(QStringLiteral("counts.dat")));
        EXPECT_EQ(importer.DataSet().HeaderKind(), 1);
        EXPECT_EQ(importer.GetDatasetNames(), (QStringList { "ID", "X", "Y", "POP" }));
        // Width 2: signed 16-bit integers. The header's record length of 10 steps the rows.
        EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 2, 2, 2, 2 }));
        EXPECT_EQ(importer.GetRowCount(), 4);
        // Four fields of 2 bytes take 8 of the 10 bytes of a record. Stepping by 8 would already
        // misplace the second row.
        const auto rows = Rows(importer);
        ASSERT_EQ(rows.size(), 4);
        const int expected[4][4] = {
            { 1, 10, 20, 100 }, { 2, -11, 21, -9999 }, { 3, 12, -22, 300 }, { 4, 13, 23, 400 }
        };
        for (int r = 0; r < 4; ++r) {
            for (int f = 0; f < 4; ++f) {
                EXPECT_EQ(rows[r][f].type(), MDatum::Integer);
                // The cast through quint64 and back to qint64 keeps negative values: -11 wraps to
                // 2^64 - 11 and returns as -11. The -9999 arrives as an ordinary integer, not as a
                // missing value.
                EXPECT_EQ(qint64(quint64(rows[r][f])), expected[r][f]) << r << "," << f;
            }
        }
    }
}

TEST_F(GaussFormatTest, KindTwoCarriesItsHeaderWithTypeBytes)
{
    GaussImporter importer(GaussFiles({ "mixed.DAT" }));
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    // The header stands at the front of the data file, so both names are the same and the rows
    // start after it, at offset 184.
    EXPECT_EQ(importer.HeaderFileName(), importer.DataFileName());
    EXPECT_EQ(importer.DataSet().HeaderKind(), 2);
    EXPECT_EQ(importer.GetDatasetNames(), (QStringList { "ID", "X", "Y", "NAME", "P01", "P02" }));
    // The type bytes make NAME text (4) among decimals (1), so a row mixes both kinds and the
    // fields have to be decoded one by one.
    EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 1, 1, 1, 4, 1, 1 }));
    // 128 fixed bytes, six names of 8, six type bytes and two of padding.
    EXPECT_EQ(importer.DataSet().DataOffset(), 128 + 48 + 8);
    EXPECT_EQ(importer.GetRowCount(), 4);
    const auto rows = Rows(importer);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0][3].type(), MDatum::Text);
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("Bern"));
    // Eight bytes without NUL are the whole text.
    EXPECT_EQ(rows[1][3].toString(), QStringLiteral("ZURICH12"));
    EXPECT_EQ(double(rows[1][1]), 3.25);
    EXPECT_EQ(double(rows[1][4]), -9999);
    EXPECT_EQ(double(rows[3][5]), 41);
}

TEST_F(GaussFormatTest, KindThreeRowMajorSingles)
{
    GaussImporter importer(GaussFiles({ "singles.DAT" }));
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    const GaussDataSet& set = importer.DataSet();
    EXPECT_EQ(set.HeaderKind(), 3);
    EXPECT_TRUE(set.RowMajor());
    // A 32-byte name without NUL is whole.
    EXPECT_EQ(importer.GetDatasetNames(), (QStringList { "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "X", "Y" }));
    EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 1, 1, 1 }));
    // Three type bytes, then five of padding.
    EXPECT_EQ(set.DataOffset(), 128 + 3 * 32 + 3 + 5);
    // The width of 4 concerns storage only: the values still arrive as MDatum::Double, which
    // ExpectDecimals checks.
    EXPECT_EQ(set.ElementWidth(), 4);
    const auto rows = Rows(importer);
    ASSERT_EQ(rows.size(), 2);
    ExpectDecimals(rows[0], { 0.5, 1.25, -2 });
    ExpectDecimals(rows[1], { 1.5, 3.75, 1024 });
}

TEST_F(GaussFormatTest, KindThreeColumnMajor)
{
    GaussImporter importer(GaussFiles({ "columns.DAT" }));
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    const GaussDataSet& set = importer.DataSet();
    EXPECT_FALSE(set.RowMajor());
    EXPECT_EQ(importer.GetRowCount(), 4);
    // Field 1 of row 2: one column of four doubles on, then two values.
    EXPECT_EQ(set.ValueOffset(2, 1), set.DataOffset() + 1 * 32 + 2 * 8);
    EXPECT_EQ(set.DataOffset(), 128 + 3 * 32 + 8);
    const auto rows = Rows(importer);
    ASSERT_EQ(rows.size(), 4);
    // Row r is r, 100 + r, 200 + r. Reading the same bytes row by row would give 0, 1, 2 for the
    // first row, so a mix-up of the two layouts cannot pass.
    for (int r = 0; r < 4; ++r)
        ExpectDecimals(rows[r], { double(r), 100.0 + r, 200.0 + r });
}

TEST_F(GaussFormatTest, RefusedDataSetsSayWhyAndStayClosed)
{
    // A case lists the files to set up and the exact message that Open must give. Where a pair is
    // listed, the header comes first and is the one opened.
    struct Case
    {
        QStringList files; // the opened one first
        QString message;
    };
    const QString unrecognized = QStringLiteral("Unrecognized Gauss file format");
    const QString cut = QStringLiteral("Unexpected end of file encountered");
    const Case cases[] = {
        { { "complex.DHT", "complex.DAT" }, QStringLiteral("Complex-valued datasets are not supported") },
        { { "bigendian.DAT" }, QStringLiteral("Forward (big endian) byte order is not supported") },
        { { "badmagic.DAT" }, unrecognized },
        { { "secondword.DAT" }, unrecognized },
        { { "cut.DHT", "cut.DAT" }, cut },
        { { "fewnames.DHT", "fewnames.DAT" }, cut },
        { { "orphan.dat" }, QStringLiteral("orphan.dat requires an associated header file") },
        { { "lonely.DHT" }, QStringLiteral("lonely.DHT requires an associated DAT file") },
        // Hostile headers: record length 0, two billion fields, width 3, names past the end.
        { { "nolength.DHT", "nolength.DAT" }, unrecognized },
        { { "billions.DHT", "billions.DAT" }, unrecognized },
        { { "billions3.DAT" }, unrecognized },
        { { "width3.DAT" }, unrecognized },
        { { "pastend.DAT" }, cut },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.first().toStdString());
        // Importer and message are new for each case, so neither a state nor a text left by the
        // case before can satisfy the checks.
        GaussImporter importer(GaussFiles(c.files));
        QString message;
        EXPECT_FALSE(importer.Open(message));
        EXPECT_EQ(message, c.message);
        // A refusal must leave nothing half read: no names and no rows, even where the header was
        // partly understood before the fault was found.
        EXPECT_FALSE(importer.IsValid());
        EXPECT_TRUE(importer.GetDatasetNames().isEmpty());
        EXPECT_EQ(importer.GetRowCount(), 0);
    }
    GaussImporter missing(dir.filePath(QStringLiteral("none.DAT")));
    QString message;
    EXPECT_FALSE(missing.Open(message));
    EXPECT_EQ(message, QStringLiteral("Couldn't open file none.DAT"));
    EXPECT_FALSE(missing.IsValid());
    // Import after a failed Open must refuse too, and it replaces the message with its own.
    EXPECT_FALSE(Import(missing, NewPoints(0, 1), message));
    EXPECT_EQ(message, QStringLiteral("The file has not been opened"));
}

TEST_F(GaussFormatTest, AHeaderWithoutRowsCountsNone)
{
    GaussImporter importer(GaussFiles({ "norows.DAT" }));
    QString message;
    // A header that announces no rows is still a valid file, so Open succeeds. Only Import fails,
    // because there is no row to build a point from.
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    EXPECT_EQ(importer.GetRowCount(), 0);
    ASSERT_FALSE(Import(importer, NewPoints(0, 0), message));
    EXPECT_EQ(message, QStringLiteral("No valid points were found"));
}
} // namespace
