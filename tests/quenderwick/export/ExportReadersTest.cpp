// Exports of the columbus neighbourhoods (decimal, integer and text datasets over two stamps, with
// missing values) in every time format, read back by programs that share no code with the writers:
// Python's csv module in strict mode and R's read.csv for CSV, R's read.table for GEO-EAS, GDAL's
// ogrinfo and R's sf::st_read for dBASE. What they read must equal the project's values. The
// readers' scripts are in tests/data/export.

#include "DbfBytes.h"
#include "ExportFixture.h"

#include "TestPaths.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <shapefil.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace ExportTest;

namespace {

const QString missingText = QStringLiteral("-9999");

struct FormatCase
{
    TimeFormat format;
    TimeStamp stamps[2];
    // The time columns of each stamp: dates worked with Python's datetime from 14 September 1752.
    QList<qint64> columns[2];
    // ogrinfo's reading of the time fields.
    QByteArray timeField;
};

const FormatCase formatCases[] = {
    // A stamp that starts a year before the epoch.
    { DateOnly,
      { S(-31536000, 31622400), S(31622400, 63158400) },
      { { 17510915, 17530915 }, { 17530915, 17540915 } },
      "Integer64 (11.0)" },
    { TimeOfDay, { S(-1, 43200), S(43200, 86399) }, { { 235959, 120000 }, { 120000, 235959 } }, "Integer64 (11.0)" },
    { DateAndTime,
      { S(-1, 86400), S(86400, 8640003661LL) },
      { { 17520913, 235959, 17520915, 0 }, { 17520915, 0, 20260630, 10101 } },
      "Integer64 (11.0)" },
    // Plain numbers beyond 2^31.
    { PlainNumber,
      { S(-5, 2147483653LL), S(2147483653LL, 4398046511104LL) },
      { { -5, 2147483653LL }, { 2147483653LL, 4398046511104LL } },
      "Real (20.0)" },
};

const QStringList labels = { QStringLiteral("plain"), QStringLiteral("a,b"), QStringLiteral("say \"hi\""),
                             QStringLiteral("two\nlines"), QString::fromUtf8("Zürich") };

struct Columbus
{
    QVector<double> crime, hoval, cp;
    QVector<int> neig;
};

Columbus ReadColumbus()
{
    Columbus c;
    DBFHandle dbf = DBFOpen(QFile::encodeName(TestPaths::Data("spdata/columbus.dbf")).constData(), "rb");
    if (!dbf)
        return c;
    for (int r = 0; r < DBFGetRecordCount(dbf); ++r) {
        c.crime << DBFReadDoubleAttribute(dbf, r, DBFGetFieldIndex(dbf, "CRIME"));
        c.hoval << DBFReadDoubleAttribute(dbf, r, DBFGetFieldIndex(dbf, "HOVAL"));
        c.cp << DBFReadDoubleAttribute(dbf, r, DBFGetFieldIndex(dbf, "CP"));
        c.neig << DBFReadIntegerAttribute(dbf, r, DBFGetFieldIndex(dbf, "NEIG"));
    }
    DBFClose(dbf);
    return c;
}

// One row as the project holds it.
struct ExpectedRow
{
    int object;
    QList<qint64> times;
    QList<MDatum> values;
};

// How a reader shows a cell: as text (Python) or typed (R), missing as null (R's na.strings) or as
// the missing code (dBASE, Python), and line breaks as spaces (GEO-EAS).
struct Reading
{
    const char* reader;
    bool cellsAreText;
    bool missingIsNull;
    bool lineBreaksAreSpaces;
    double relativeTolerance;
};

QJsonObject ParseLine(const QByteArray& line)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(QJsonParseError::NoError, error.error) << line.left(300).constData();
    return document.object();
}

// With QV_EXPORT_RECORD naming a folder, the exported files and what the readers printed are kept
// there under the name given (tests/data/export/output was recorded so).
void Record(const QString& name, const QByteArray& bytes)
{
    const QString folder = qEnvironmentVariable("QV_EXPORT_RECORD");
    QFile file(folder + QLatin1Char('/') + name);
    if (!folder.isEmpty() && file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QList<QJsonObject> RunReader(const QString& program, const QStringList& arguments, const QString& recordAs)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << qPrintable(program);
    EXPECT_EQ(0, process.exitCode()) << qPrintable(program) << "\n" << process.readAllStandardError().constData();
    const QByteArray output = process.readAllStandardOutput();
    Record(recordAs, output);
    QList<QJsonObject> tables;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.trimmed().isEmpty())
            tables << ParseLine(line);
    }
    return tables;
}

class ExportReaders : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        for (const char* program : { "python3", "Rscript", "ogrinfo" })
            ASSERT_FALSE(QStandardPaths::findExecutable(program).isEmpty()) << program << " (scripts/setup-deps.sh)";
        columbus = ReadColumbus();
        ASSERT_EQ(49, columbus.crime.size());
    }

    // The three datasets over the format's two stamps. Object 4 lacks a crime rate and a label at
    // the first stamp; object 40 has no value at all at the second.
    void Build(MVectorDataSource& source, const FormatCase& c)
    {
        QVector<QString> first(49);
        QVector<QString> second(49);
        QVector<int> tens(49);
        for (int i = 0; i < 49; ++i) {
            first[i] = labels[i % labels.size()];
            second[i] = columbus.cp[i] != 0.0 ? QStringLiteral("core") : QStringLiteral("periphery");
            tens[i] = columbus.neig[i] * 10;
        }
        ids = {
            AddSlices<double>(
                source, "crime rate", DataTypeCode::Decimal,
                { { c.stamps[0], columbus.crime, { 4, 17, 40 } }, { c.stamps[1], columbus.hoval, { 30, 40 } } }),
            AddSlices<int>(source, "NEIG", DataTypeCode::Integer,
                           { { c.stamps[0], columbus.neig, {} }, { c.stamps[1], tens, { 7, 40 } } }),
            AddSlices<QString>(source, "label", DataTypeCode::Text,
                               { { c.stamps[0], first, { 4 } }, { c.stamps[1], second, { 40 } } }),
        };
        expected.clear();
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < 49; ++i) {
                ExpectedRow row { i, c.columns[k], {} };
                bool any = false;
                for (int id : ids) {
                    row.values << source.GetVectorDataValue(id, 0, unsigned(i), c.stamps[k].startTime, false);
                    any = any || !row.values.last().IsMissing();
                }
                if (any)
                    expected << row;
            }
        }
    }

    void Compare(const Reading& reading, const QJsonObject& table, const QStringList& names, const char* what)
    {
        SCOPED_TRACE(std::string(reading.reader) + " " + what);
        QStringList read;
        for (const QJsonValue& name : table.value("names").toArray())
            read << name.toString();
        EXPECT_EQ(names, read);
        const QJsonArray columns = table.value("columns").toArray();
        ASSERT_EQ(names.size(), columns.size());
        const int timeCount = expected.first().times.size();
        for (int j = 0; j < columns.size(); ++j)
            ASSERT_EQ(expected.size(), columns[j].toArray().size()) << j;
        for (int r = 0; r < expected.size(); ++r) {
            const ExpectedRow& row = expected[r];
            EXPECT_EQ(double(row.object), Number(columns[0].toArray()[r])) << r;
            for (int t = 0; t < timeCount; ++t)
                EXPECT_EQ(double(row.times[t]), Number(columns[1 + t].toArray()[r])) << r << " " << t;
            for (int d = 0; d < row.values.size(); ++d) {
                const QJsonValue cell = columns[1 + timeCount + d].toArray()[r];
                const MDatum& value = row.values[d];
                const bool text = d == 2;
                if (value.IsMissing()) {
                    if (reading.missingIsNull)
                        EXPECT_TRUE(cell.isNull()) << r << " " << d;
                    else if (text || reading.cellsAreText)
                        EXPECT_EQ(missingText, cell.toString()) << r << " " << d;
                    else
                        EXPECT_EQ(-9999.0, cell.toDouble()) << r << " " << d;
                } else if (text) {
                    QString wanted = value.toString();
                    if (reading.lineBreaksAreSpaces)
                        wanted.replace(QLatin1Char('\n'), QLatin1Char(' '));
                    EXPECT_EQ(wanted, cell.toString()) << r << " " << d;
                } else {
                    const double wanted = value.toDouble();
                    EXPECT_NEAR(wanted, Number(cell), std::fabs(wanted) * reading.relativeTolerance) << r << " " << d;
                }
            }
        }
    }

    static double Number(const QJsonValue& cell)
    {
        return cell.isString() ? cell.toString().toDouble() : cell.toDouble(std::nan(""));
    }

    Columbus columbus;
    QList<DataId> ids;
    QList<ExpectedRow> expected;
};

} // namespace

TEST_F(ExportReaders, IndependentReadersSeeTheProjectsValues)
{
    const QString scripts = TestPaths::Data("export");
    // The text files keep every digit (Python reads them as written; R's JSON printer keeps 15
    // significant digits); 15 decimals in the table.
    const Reading python { "python csv", true, false, false, 0.0 };
    const Reading readCsv { "R read.csv", false, true, false, 1e-14 };
    const Reading readTable { "R read.table", false, true, true, 1e-14 };
    const Reading stRead { "sf::st_read", false, false, false, 1e-12 };
    for (const FormatCase& c : formatCases) {
        const QString format = QString::number(c.format);
        SCOPED_TRACE("time format " + format.toStdString());
        MVectorDataSource source(QStringLiteral("columbus"), 49, 1 << 16);
        Build(source, c);
        const QString csv = File("columbus" + format + ".csv");
        const QString geoeas = File("columbus" + format + ".txt");
        const QString dbf = File("columbus" + format + ".dbf");
        ASSERT_TRUE(Export(Writer::Csv, source, csv, ids, c.format, missingText));
        ASSERT_TRUE(Export(Writer::Geoeas, source, geoeas, ids, c.format, missingText));
        ASSERT_TRUE(Export(Writer::Dbf, source, dbf, ids, c.format, missingText));
        for (const QString& file : { csv, geoeas, dbf, File("columbus" + format + ".cpg") })
            Record(QFileInfo(file).fileName(), Contents(file));

        QStringList textNames =
            QStringList { "ObjectId" }
            + (c.format == DateAndTime ? QStringList { "StartDate", "StartTime", "EndDate", "EndTime" }
                                       : QStringList { "Start", "End" });
        QStringList dbfNames = textNames;
        textNames << "crime rate"
                  << "NEIG"
                  << "label";
        dbfNames << "crime_rate"
                 << "NEIG"
                 << "label";

        const QList<QJsonObject> fromPython =
            RunReader("python3", { scripts + "/read_csv.py", csv }, "columbus" + format + "-python-csv.json");
        ASSERT_EQ(1, fromPython.size());
        Compare(python, fromPython[0], textNames, "CSV");

        const QList<QJsonObject> fromR = RunReader(
            "Rscript",
            { scripts + "/read_export.R", "csv", csv, missingText, "geoeas", geoeas, missingText, "dbf", dbf, "-" },
            "columbus" + format + "-R.json");
        ASSERT_EQ(3, fromR.size());
        Compare(readCsv, fromR[0], textNames, "CSV");
        Compare(readTable, fromR[1], textNames, "GEO-EAS");
        Compare(stRead, fromR[2], dbfNames, "dBASE");

        // Field types and sizes as GDAL reads them. The crime rates print 19 wide with 15
        // decimals; "-9999" with 15 decimals needs 21. The longest label is 9 bytes.
        QProcess ogrinfo;
        ogrinfo.start("ogrinfo", { "-so", "-al", dbf });
        ASSERT_TRUE(ogrinfo.waitForFinished(60000));
        const QByteArray infoBytes = ogrinfo.readAllStandardOutput();
        Record("columbus" + format + "-ogrinfo.txt", infoBytes);
        const QString info = QString::fromUtf8(infoBytes);
        QStringList fields;
        const QRegularExpression field(QStringLiteral("^(\\w+): (\\w+ \\(\\d+\\.\\d+\\))$"),
                                       QRegularExpression::MultilineOption);
        for (auto it = field.globalMatch(info); it.hasNext();) {
            const auto match = it.next();
            fields << match.captured(1) + ": " + match.captured(2);
        }
        QStringList wanted { "ObjectId: Integer64 (11.0)" };
        for (int t = 1; t < dbfNames.size() - 3; ++t)
            wanted << dbfNames[t] + ": " + QString::fromLatin1(c.timeField);
        wanted << "crime_rate: Real (21.15)"
               << "NEIG: Integer64 (11.0)"
               << "label: String (9.0)";
        EXPECT_EQ(wanted, fields) << qPrintable(info);
        EXPECT_TRUE(info.contains(QStringLiteral("Feature Count: %1").arg(expected.size()))) << qPrintable(info);
    }
}

TEST_F(ExportReaders, DecimalsReadBackToTheSameDoubles)
{
    // Values that seven significant digits would change: survey coordinates, large ids kept as
    // decimals, sums with a tail in the last bit, the range's ends and a negative zero.
    const QVector<double> values = { 0.1 + 0.2,
                                     1.0 / 3.0,
                                     4517038.271953,
                                     612345.08765432,
                                     987654321012345.,
                                     2.5e-310,
                                     std::numeric_limits<double>::denorm_min(),
                                     std::numeric_limits<double>::max(),
                                     -0.0,
                                     100.0,
                                     -7.25e-12,
                                     0.0 };
    const QVector<double> others = { -1.0 / 7.0,         1e22,   123.456, 2.0 / 3.0, 5e-7, 0.1, 6.02214076e23, 42.0,
                                     -9998.999999999998, 1e-300, 3.0,     0.7 };
    MVectorDataSource source(QStringLiteral("g"), values.size(), 1 << 16);
    const QList<DataId> datasets = { AddSlices<double>(source, "x", DataTypeCode::Decimal, { { S(0, 1), values, {} } }),
                                     AddSlices<double>(source, "y", DataTypeCode::Decimal,
                                                       { { S(0, 1), others, { 11 } } }) };
    const QString csv = File("decimals.csv");
    const QString geoeas = File("decimals.txt");
    ASSERT_TRUE(Export(Writer::Csv, source, csv, datasets, PlainNumber, missingText));
    ASSERT_TRUE(Export(Writer::Geoeas, source, geoeas, datasets, PlainNumber, missingText));
    // The shortest text that reads back (worked by hand: one digit less no longer names the double).
    const QList<QByteArray> lines = DataLines(Contents(csv), 1);
    ASSERT_EQ(values.size(), lines.size());
    EXPECT_EQ("0,0,1,0.30000000000000004,-0.14285714285714285", lines[0]);
    EXPECT_EQ("2,0,1,4517038.271953,123.456", lines[2]);
    EXPECT_EQ("6,0,1,5e-324,6.02214076e+23", lines[6]);
    EXPECT_EQ("8,0,1,-0,-9998.999999999998", lines[8]);

    const QList<QJsonObject> tables =
        RunReader("Rscript",
                  { TestPaths::Data("export/read_decimals.R"), "csv", csv, missingText, "geoeas", geoeas, missingText },
                  "decimals-R.json");
    ASSERT_EQ(2, tables.size());
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t == 0 ? "read.csv" : "read.table");
        const QJsonArray columns = tables[t].value("columns").toArray();
        ASSERT_EQ(5, columns.size());
        for (int d = 0; d < 2; ++d) {
            const QVector<double>& wanted = d == 0 ? values : others;
            const QJsonArray read = columns[3 + d].toArray();
            ASSERT_EQ(wanted.size(), read.size());
            for (int i = 0; i < wanted.size(); ++i) {
                if (d == 1 && i == 11) {
                    EXPECT_TRUE(read[i].isNull());
                    continue;
                }
                // %.17g names R's double exactly; compare the bits, so that -0 and 0 differ.
                const double got = read[i].toString().toDouble();
                EXPECT_EQ(0, std::memcmp(&got, &wanted[i], sizeof got))
                    << d << " " << i << ": wrote " << wanted[i] << ", R read " << qPrintable(read[i].toString());
            }
        }
    }
}
