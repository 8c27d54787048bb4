// The dataset export writers: headers, the time columns, which rows are written, how text cells
// are quoted and how dBASE fields are typed and sized. Expected texts are worked by hand from the
// formats (RFC 4180 for CSV); dates come from Python's datetime (1752-09-14 plus the seconds).

#include "DbfBytes.h"
#include "ExportFixture.h"
#include "ExportTimeColumns.h"

#include <limits>

using namespace ExportTest;

namespace {

class DatasetExport : public Fixture
{
};

} // namespace

TEST_F(DatasetExport, HeadersNameTheTimeColumnsOfTheFormat)
{
    MVectorDataSource source(QStringLiteral("g"), 1, 1 << 16);
    const int a = AddSlices<int>(source, "a", DataTypeCode::Integer, { { S(0, 10), { 1 }, {} } });
    const int b = AddSlices<double>(source, "b", DataTypeCode::Decimal, { { S(0, 10), { 2.5 }, {} } });
    struct Case
    {
        Writer writer;
        TimeFormat format;
        QByteArray header;
    } cases[] = {
        { Writer::Geoeas, DateOnly, "title\n5\nObjectId\nStart\nEnd\na\nb\n" },
        { Writer::Geoeas, TimeOfDay, "title\n5\nObjectId\nStart\nEnd\na\nb\n" },
        { Writer::Geoeas, DateAndTime, "title\n7\nObjectId\nStartDate\nStartTime\nEndDate\nEndTime\na\nb\n" },
        { Writer::Geoeas, PlainNumber, "title\n5\nObjectId\nStart\nEnd\na\nb\n" },
        { Writer::Csv, PlainNumber, "ObjectId,Start,End,a,b\n" },
        { Writer::Csv, DateAndTime, "ObjectId,StartDate,StartTime,EndDate,EndTime,a,b\n" },
    };
    for (const Case& c : cases) {
        const QString file = File("header.txt");
        ASSERT_TRUE(Export(c.writer, source, file, { a, b }, c.format, "NA"));
        EXPECT_TRUE(Contents(file).startsWith(c.header)) << WriterName(c.writer) << " " << c.format << "\n"
                                                         << Contents(file).constData();
    }
}

TEST_F(DatasetExport, TimeColumnsUseFloorDivisionAndAllBitsOfPlainNumbers)
{
    struct Case
    {
        TimeFormat format;
        TimeStamp stamp;
        QByteArray columns;
    } cases[] = {
        { TimeOfDay, S(0, 86399), "0,235959" },
        // -1 s is one second before midnight, not "-1"; 3661 s is 01:01:01.
        { TimeOfDay, S(-1, 3661), "235959,10101" },
        { DateOnly, S(0, 86400 * 366), "17520914,17530915" },
        { DateOnly, S(86400 * 366, 86400 * 731), "17530915,17540915" },
        // Before the epoch: the day before, not the epoch's day (truncation would give 17520914).
        { DateOnly, S(-31536000, -1), "17510915,17520913" },
        { DateOnly, S(-1640995200, 0), "17000914,17520914" },
        { DateAndTime, S(-1, 8640003661LL), "17520913,235959,20260630,10101" },
        { PlainNumber, S(2147483653LL, 4398046511104LL), "2147483653,4398046511104" },
        { PlainNumber, S(-4294967301LL, -5), "-4294967301,-5" },
    };
    for (const Case& c : cases) {
        MVectorDataSource source(QStringLiteral("g"), 1, 1 << 16);
        const int id = AddSlices<int>(source, "v", DataTypeCode::Integer, { { c.stamp, { 7 }, {} } });
        const QString file = File("times.csv");
        ASSERT_TRUE(Export(Writer::Csv, source, file, { id }, c.format, "NA"));
        EXPECT_EQ(QList<QByteArray> { "0," + c.columns + ",7" }, DataLines(Contents(file), 1))
            << c.format << " " << c.stamp.startTime;

        // The dBASE table holds the same numbers; plain-number times get 20 digits.
        const QString table = File("times.dbf");
        ASSERT_TRUE(Export(Writer::Dbf, source, table, { id }, c.format, "NA"));
        const DbfBytes dbf = DbfBytes::Read(table);
        ASSERT_TRUE(dbf.ok);
        ASSERT_EQ(1, dbf.records.size());
        QList<QByteArray> cells;
        for (int field = 1; field + 1 < dbf.fields.size(); ++field) {
            cells << dbf.records[0][field].trimmed();
            EXPECT_EQ(c.format == PlainNumber ? 20 : 11, dbf.fields[field].width);
            EXPECT_EQ('N', dbf.fields[field].type);
        }
        EXPECT_EQ(c.columns, cells.join(',')) << c.format << " " << c.stamp.startTime;
    }
}

TEST_F(DatasetExport, RowsFollowTheMergedStampsWithinTheInterval)
{
    // a holds [0, 10) with object 1 missing; b holds [5, 15) with object 0 missing. The interval
    // [3, 12] cuts [0, 5) to [3, 5) and [10, 15) to [10, 12]; an object missing in both datasets
    // at a stamp has no row there.
    MVectorDataSource source(QStringLiteral("g"), 2, 1 << 16);
    const int a = AddSlices<int>(source, "a", DataTypeCode::Integer, { { S(0, 10), { 1, 0 }, { 1 } } });
    const int b = AddSlices<double>(source, "b", DataTypeCode::Decimal, { { S(5, 15), { 0.0, 2.5 }, { 0 } } });
    const QList<QByteArray> expected = { "0,3,5,1,NA", "0,5,10,1,NA", "1,5,10,NA,2.5", "1,10,12,NA,2.5" };
    const QString csv = File("rows.csv");
    ASSERT_TRUE(Export(Writer::Csv, source, csv, { a, b }, PlainNumber, "NA", 3, 12));
    EXPECT_EQ(expected, DataLines(Contents(csv), 1));

    const QString geoeas = File("rows.txt");
    ASSERT_TRUE(Export(Writer::Geoeas, source, geoeas, { a, b }, PlainNumber, "NA", 3, 12));
    QList<QByteArray> tabbed = expected;
    for (QByteArray& line : tabbed)
        line.replace(',', '\t');
    EXPECT_EQ(tabbed, DataLines(Contents(geoeas), 7));

    // In the table a missing integer is the missing code's number (0 for "NA"), a missing decimal
    // too; 2.5 alone prints with 15 decimals.
    const QString table = File("rows.dbf");
    ASSERT_TRUE(Export(Writer::Dbf, source, table, { a, b }, PlainNumber, "NA", 3, 12));
    const DbfBytes dbf = DbfBytes::Read(table);
    ASSERT_EQ(4, dbf.records.size());
    QList<QByteArray> rows;
    for (int r = 0; r < 4; ++r)
        rows << dbf.Cell(r, "ObjectId") + ',' + dbf.Cell(r, "Start") + ',' + dbf.Cell(r, "End") + ',' + dbf.Cell(r, "a")
                    + ',' + dbf.Cell(r, "b");
    EXPECT_EQ((QList<QByteArray> { "0,3,5,1,0.000000000000000", "0,5,10,1,0.000000000000000",
                                   "1,5,10,0,2.500000000000000", "1,10,12,0,2.500000000000000" }),
              rows);
}

// In dates the rest of a day after a stamp that ends on it inclusively holds no date: a result
// stamped [day 0, day 364] beside data stamped [day 0, day 365) gives one row per object, not a
// second one over (day 364, day 365) without the result. Plain numbers keep that stretch, which
// holds the times between. Dates from Python's datetime (1752-09-14 plus the days).
TEST_F(DatasetExport, DateRowsEachHoldADate)
{
    const qint64 day = 86400;
    MVectorDataSource source(QStringLiteral("g"), 2, 1 << 16);
    const int a = AddSlices<int>(source, "a", DataTypeCode::Integer, { { S(0, 365 * day), { 1, 2 }, {} } });
    const int b = AddSlices<double>(source, "b", DataTypeCode::Decimal,
                                    { { TimeStamp(0, 364 * day, true, true), { 2.5, 3.5 }, {} } });
    for (Writer writer : { Writer::Csv, Writer::Dbf }) {
        SCOPED_TRACE(WriterName(writer));
        const QString dates = File(writer == Writer::Csv ? "dates.csv" : "dates.dbf");
        ASSERT_TRUE(Export(writer, source, dates, { a, b }, DateOnly, "NA", 0, 365 * day));
        const QString numbers = File(writer == Writer::Csv ? "numbers.csv" : "numbers.dbf");
        ASSERT_TRUE(Export(writer, source, numbers, { a, b }, PlainNumber, "NA", 0, 365 * day));
        if (writer == Writer::Csv) {
            EXPECT_EQ((QList<QByteArray> { "0,17520914,17530913,1,2.5", "1,17520914,17530913,2,3.5" }),
                      DataLines(Contents(dates), 1));
            EXPECT_EQ((QList<QByteArray> { "0,0,31449600,1,2.5", "1,0,31449600,2,3.5", "0,31449600,31536000,1,NA",
                                           "1,31449600,31536000,2,NA" }),
                      DataLines(Contents(numbers), 1));
        } else {
            EXPECT_EQ(DbfBytes::Read(dates).records.size(), 2);
            EXPECT_EQ(DbfBytes::Read(numbers).records.size(), 4);
        }
    }
}

// Which stamps of a cut axis hold a time of the format: in dates a midnight (a multiple of 86400
// s) inside the stamp or at an included end; instants and other formats are kept as they stand.
TEST(ExportHeldStamps, DateStampsHoldAMidnight)
{
    const qint64 day = 86400;
    const qint64 lowest = std::numeric_limits<qint64>::min();
    const qint64 highest = std::numeric_limits<qint64>::max();
    struct Case
    {
        TimeFormat format;
        TimeStamp stamp;
        bool kept;
    };
    const Case cases[] = {
        { DateOnly, TimeStamp(day, 2 * day, false, false), false },
        { DateOnly, TimeStamp(day, 2 * day, true, false), true },
        { DateOnly, TimeStamp(day, 2 * day, false, true), true },
        { DateOnly, TimeStamp(day, 2 * day + 1, false, false), true },
        { DateOnly, TimeStamp(1, day - 1, true, true), false },
        { DateOnly, TimeStamp(-day, 0, false, false), false },
        { DateOnly, TimeStamp(-day - 1, 0, false, false), true },
        { DateOnly, TimeStamp(-1, -1, true, true), true },
        { DateOnly, TimeStamp(highest - 10, highest, true, true), false },
        { DateOnly, TimeStamp(lowest, lowest + 10, true, true), false },
        { DateOnly, TimeStamp(lowest, highest, false, false), true },
        { TimeOfDay, TimeStamp(day, 2 * day, false, false), true },
        { DateAndTime, TimeStamp(day, 2 * day, false, false), true },
        { PlainNumber, TimeStamp(day, 2 * day, false, false), true },
    };
    for (const Case& c : cases) {
        const QList<TimeStamp> held = ExportTimeColumns::HeldStamps(c.format, { c.stamp });
        EXPECT_EQ(held.size(), c.kept ? 1 : 0) << c.format << " " << c.stamp.startTime << " " << c.stamp.endTime;
    }
}

TEST_F(DatasetExport, TextCellsAreQuotedAsEachFormatNeeds)
{
    struct Case
    {
        QString value;
        QByteArray csv;
        QByteArray geoeas;
    } cases[] = {
        { "plain", "plain", "plain" },
        { "a,b", "\"a,b\"", "a,b" },
        { "say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\"" },
        { "two\nlines", "\"two\nlines\"", "two lines" },
        { "cr\rhere", "\"cr\rhere\"", "cr here" },
        { "tab\there", "tab\there", "\"tab\there\"" },
        { QString::fromUtf8("Zürich"), "Z\xc3\xbcrich", "Z\xc3\xbcrich" },
    };
    for (const Case& c : cases) {
        MVectorDataSource source(QStringLiteral("g"), 1, 1 << 16);
        const int id = AddSlices<QString>(source, "t", DataTypeCode::Text, { { S(0, 1), { c.value }, {} } });
        const QString csv = File("text.csv");
        ASSERT_TRUE(Export(Writer::Csv, source, csv, { id }, PlainNumber, "NA"));
        EXPECT_EQ("ObjectId,Start,End,t\n0,0,1," + c.csv + "\n", Contents(csv)) << qPrintable(c.value);
        const QString geoeas = File("text.txt");
        ASSERT_TRUE(Export(Writer::Geoeas, source, geoeas, { id }, PlainNumber, "NA"));
        EXPECT_EQ("title\n4\nObjectId\nStart\nEnd\nt\n0\t0\t1\t" + c.geoeas + "\n", Contents(geoeas))
            << qPrintable(c.value);
    }
}

TEST_F(DatasetExport, NamesAndTheMissingTextAreCellsToo)
{
    MVectorDataSource source(QStringLiteral("g"), 2, 1 << 16);
    const int id =
        AddSlices<int>(source, "rate, \"per\"\n1000", DataTypeCode::Integer, { { S(0, 1), { 4, 0 }, { 1 } } });
    const int b = AddSlices<int>(source, "b", DataTypeCode::Integer, { { S(0, 1), { 7, 8 }, {} } });
    const QString csv = File("names.csv");
    ASSERT_TRUE(Export(Writer::Csv, source, csv, { id, b }, PlainNumber, "n/a, none"));
    EXPECT_EQ(QByteArray("ObjectId,Start,End,\"rate, \"\"per\"\"\n1000\",b\n0,0,1,4,7\n1,0,1,\"n/a, none\",8\n"),
              Contents(csv));
    // GEO-EAS names stay one per line.
    const QString geoeas = File("names.txt");
    ASSERT_TRUE(Export(Writer::Geoeas, source, geoeas, { id, b }, PlainNumber, "NA"));
    EXPECT_EQ(QByteArray("title\n5\nObjectId\nStart\nEnd\nrate, \"per\" 1000\nb\n0\t0\t1\t4\t7\n1\t0\t1\tNA\t8\n"),
              Contents(geoeas));
}

TEST_F(DatasetExport, DecimalsAreTheShortestTextThatReadsBack)
{
    MVectorDataSource source(QStringLiteral("g"), 6, 1 << 16);
    const int id = AddSlices<double>(source, "x", DataTypeCode::Decimal,
                                     { { S(0, 1), { 12345678.9, 0.5, -3.14159265, 1e-5, 100.0, 54.521965 }, {} } });
    for (const Writer writer : { Writer::Csv, Writer::Geoeas }) {
        const QString file = File("decimals.txt");
        ASSERT_TRUE(Export(writer, source, file, { id }, PlainNumber, "NA"));
        // Each the shortest decimal that names the double (Python's repr agrees); the exponent
        // form only where it is shorter.
        const char separator = writer == Writer::Csv ? ',' : '\t';
        QList<QByteArray> wanted;
        for (const char* row :
             { "0,0,1,12345678.9", "1,0,1,0.5", "2,0,1,-3.14159265", "3,0,1,1e-05", "4,0,1,100", "5,0,1,54.521965" })
            wanted << QByteArray(row).replace(',', separator);
        EXPECT_EQ(wanted, DataLines(Contents(file), writer == Writer::Csv ? 1 : 6)) << WriterName(writer);
    }
}

TEST_F(DatasetExport, DbaseFieldsHoldEveryValueAndTheMissingCode)
{
    MVectorDataSource source(QStringLiteral("g"), 3, 1 << 16);
    // Whole numbers print 4 wide with 1 decimal; "-9999" needs B = 7 (log10 9999 + 3 + 1).
    const int whole = AddSlices<double>(source, "whole", DataTypeCode::Decimal, { { S(0, 1), { 1, 2, 0 }, { 2 } } });
    // 123456789.123 prints wider than 25: the field becomes text, each value the shortest text that
    // reads back to it (Python's repr agrees), in a width of 24 that holds the longest of them.
    const int wide = AddSlices<double>(source, "wide", DataTypeCode::Decimal,
                                       { { S(0, 1), { 3.14159265358979, 123456789.123, 0 }, { 2 } } });
    // A print width of 18 with 15 decimals: "-9999" with its decimals takes 21 characters.
    const int fine = AddSlices<double>(source, "fine", DataTypeCode::Decimal, { { S(0, 1), { 1.5, 2.25, 0 }, { 2 } } });
    // Values below 1: the sign and the leading zero need room as well.
    const int small =
        AddSlices<double>(source, "small", DataTypeCode::Decimal, { { S(0, 1), { -0.5, 0.25, 0 }, { 2 } } });
    const int count =
        AddSlices<int>(source, "count", DataTypeCode::Integer, { { S(0, 1), { -7, 2147483647, 0 }, { 2 } } });
    const int label = AddSlices<QString>(source, "label", DataTypeCode::Text,
                                         { { S(0, 1), { "ab", QString::fromUtf8("Zürich"), "" }, { 2 } } });
    // Object 2, missing in every dataset above, keeps its row through this one.
    const int keep = AddSlices<int>(source, "keep", DataTypeCode::Integer, { { S(0, 1), { 1, 1, 1 }, {} } });
    const QString table = File("fields.dbf");
    ASSERT_TRUE(
        Export(Writer::Dbf, source, table, { whole, wide, fine, small, count, label, keep }, PlainNumber, "-9999"));
    const DbfBytes dbf = DbfBytes::Read(table);
    ASSERT_TRUE(dbf.ok);
    ASSERT_EQ(3, dbf.records.size());
    struct Expected
    {
        QByteArray name;
        char type;
        int width;
        int decimals;
        QList<QByteArray> cells;
    } expected[] = {
        { "ObjectId", 'N', 11, 0, { "0", "1", "2" } },
        { "whole", 'N', 7, 1, { "1.0", "2.0", "-9999.0" } },
        { "wide", 'C', 24, 0, { "3.14159265358979", "123456789.123", "-9999" } },
        { "fine", 'N', 21, 15, { "1.500000000000000", "2.250000000000000", "-9999.000000000000000" } },
        { "count", 'N', 11, 0, { "-7", "2147483647", "-9999" } },
        // "Zürich" is 7 bytes in UTF-8.
        { "label", 'C', 7, 0, { "ab", "Z\xc3\xbcrich", "-9999" } },
    };
    for (const Expected& e : expected) {
        const int field = dbf.Field(e.name);
        ASSERT_GE(field, 0) << e.name.constData();
        EXPECT_EQ(e.type, dbf.fields[field].type) << e.name.constData();
        EXPECT_EQ(e.width, dbf.fields[field].width) << e.name.constData();
        EXPECT_EQ(e.decimals, dbf.fields[field].decimals) << e.name.constData();
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(e.cells[r], dbf.Cell(r, e.name)) << e.name.constData() << " " << r;
    }
    const int field = dbf.Field("small");
    ASSERT_GE(field, 0);
    EXPECT_EQ(-0.5, dbf.Cell(0, "small").toDouble());
    EXPECT_EQ(0.25, dbf.Cell(1, "small").toDouble());
    EXPECT_EQ(-9999.0, dbf.Cell(2, "small").toDouble());
    EXPECT_EQ("UTF-8", Contents(File("fields.cpg")));
}

TEST_F(DatasetExport, DbaseFieldsKeepTheDecimalsOfValuesBetweenTheExtremes)
{
    // 1.125 lies between 0 and 10, whose own figures ask for 1 decimal: the field takes 3, so the
    // cell reads back as 1.125 and not as 1.1.
    MVectorDataSource source(QStringLiteral("g"), 3, 1 << 16);
    const int inner = AddSlices<double>(source, "inner", DataTypeCode::Decimal, { { S(0, 1), { 0, 1.125, 10 }, {} } });
    const QString table = File("inner.dbf");
    ASSERT_TRUE(Export(Writer::Dbf, source, table, { inner }, PlainNumber, "-9999"));
    const DbfBytes dbf = DbfBytes::Read(table);
    ASSERT_TRUE(dbf.ok);
    const int field = dbf.Field("inner");
    ASSERT_GE(field, 0);
    EXPECT_EQ(3, dbf.fields[field].decimals);
    EXPECT_EQ("0.000", dbf.Cell(0, "inner"));
    EXPECT_EQ("1.125", dbf.Cell(1, "inner"));
    EXPECT_EQ("10.000", dbf.Cell(2, "inner"));
}

TEST_F(DatasetExport, DbaseFieldNamesStayApartAfterTheCut)
{
    MVectorDataSource source(QStringLiteral("g"), 1, 1 << 16);
    QList<DataId> ids;
    for (const char* name : { "population 1990", "population 2000", "Population_x", "start", "",
                              "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4" })
        ids << AddSlices<int>(source, QString::fromUtf8(name), DataTypeCode::Integer, { { S(0, 1), { 1 }, {} } });
    const QString table = File("names.dbf");
    ASSERT_TRUE(Export(Writer::Dbf, source, table, ids, PlainNumber, "-9"));
    const DbfBytes dbf = DbfBytes::Read(table);
    QList<QByteArray> names;
    for (const DbfField& field : dbf.fields)
        names << field.name;
    // Names compare without case, as dBASE readers compare them; a cut never splits a character
    // (five two-byte letters fill 10 bytes).
    EXPECT_EQ((QList<QByteArray> { "ObjectId", "Start", "End", "population", "populati_1", "Populati_2", "start_1",
                                   "Field", "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4" }),
              names);
}

TEST_F(DatasetExport, MissingCodesFitTheirDbaseFields)
{
    // Integers print 11 wide; a longer code widens the field instead of being cut to its first
    // characters. A code that is no number stands as 0 in numeric fields.
    struct Case
    {
        const char* missing;
        int integerWidth;
        QByteArray integerCell;
        double decimalCell;
        QByteArray textCell;
    } cases[] = {
        { "-9999", 11, "-9999", -9999.0, "-9999" },
        { "-999999999999", 13, "-999999999999", -999999999999.0, "-999999999999" },
        { "NA", 11, "0", 0.0, "NA" },
    };
    MVectorDataSource source(QStringLiteral("g"), 2, 1 << 16);
    const int count = AddSlices<int>(source, "count", DataTypeCode::Integer, { { S(0, 1), { 5, 0 }, { 1 } } });
    const int rate = AddSlices<double>(source, "rate", DataTypeCode::Decimal, { { S(0, 1), { 0.5, 0 }, { 1 } } });
    const int name = AddSlices<QString>(source, "name", DataTypeCode::Text, { { S(0, 1), { "x", "" }, { 1 } } });
    const int keep = AddSlices<int>(source, "keep", DataTypeCode::Integer, { { S(0, 1), { 1, 1 }, {} } });
    for (const Case& c : cases) {
        const QString table = File("missing.dbf");
        ASSERT_TRUE(Export(Writer::Dbf, source, table, { count, rate, name, keep }, PlainNumber, c.missing))
            << c.missing;
        const DbfBytes dbf = DbfBytes::Read(table);
        ASSERT_EQ(2, dbf.records.size()) << c.missing;
        EXPECT_EQ(c.integerWidth, dbf.fields[dbf.Field("count")].width) << c.missing;
        EXPECT_EQ(c.integerCell, dbf.Cell(1, "count")) << c.missing;
        EXPECT_EQ(c.decimalCell, dbf.Cell(1, "rate").toDouble()) << c.missing;
        EXPECT_EQ(c.textCell, dbf.Cell(1, "name")) << c.missing;
        EXPECT_EQ("5", dbf.Cell(0, "count")) << c.missing;
    }
}
