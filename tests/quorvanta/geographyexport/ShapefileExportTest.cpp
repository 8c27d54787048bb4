// The shapefile writer as other programs read its files: the columbus and NY8 tracts with a
// decimal, an integer and a text dataset over two years, read by hand from the published byte
// layouts (Python), by R's sf and by GDAL's ogrinfo (the missing cells too) and gdalsrsinfo;
// hand-made shapes for the direction of rings and lines; regular intervals; and the exports that
// cannot finish.

#include "GeographyExportFixture.h"

#include "CapturedWarnings.h"
#include "FileSizeLimit.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "ProgressCanceller.h"
#include "UnwritableFolder.h"
#include "VELT_Progress.h"
#include "DBFExportTable.h"
#include "HilbertTreeRecordLoader.h"
#include "KRObjectChain.h"
#include "Kestrels.h"
#include "exporters/ExportCommands.h"
#include "importers/ShapefileImporter.h"
#include "geography/ShapefileExport.h"

#include <QJsonArray>

#include <shapefil.h>

#include <cmath>

#include <sys/stat.h>

using namespace GeographyExportTest;

namespace {

// The initialiser runs before main, so the ShellApplication is registered with GoogleTest before
// any test starts. GoogleTest takes ownership of the environment, which is why nothing here
// deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The text that stands for a missing value: text cells hold it as it is, numeric cells hold it as
// the number -9999.
const QString code = QStringLiteral("-9999");
// The list covers a comma, a letter of two UTF-8 bytes and the longest label, whose byte count
// sets the expected width of the text field. Changing an entry can change that width.
const QStringList labels = { QStringLiteral("plain"), QStringLiteral("a,b"), QString::fromUtf8("Zürich"),
                             QStringLiteral("periphery") };

// Parts holds the index of each part's first vertex in the one flat list of points. A part ends
// where the next begins, and the last one ends with the list: with parts [0, 5] and 9 points, part
// 0 is vertices 0 to 4 and part 1 is 5 to 8.
QList<QPointF> Points(const QJsonValue& shape, int part)
{
    const QJsonArray parts = shape["parts"].toArray();
    const QJsonArray points = shape["points"].toArray();
    const int end = part + 1 < parts.size() ? parts[part + 1].toInt() : points.size();
    QList<QPointF> list;
    for (int p = parts[part].toInt(); p < end; ++p)
        list << QPointF(points[p].toArray()[0].toDouble(), points[p].toArray()[1].toDouble());
    return list;
}

// The closed ring as a cycle without its repeated vertex, starting at its smallest vertex.
QList<QPointF> Cycle(QList<QPointF> ring)
{
    // The repeated vertex has to go before the rotation, or it would end up in the middle of the
    // cycle. The size check keeps a ring of a single vertex from becoming empty.
    if (ring.size() > 1 && ring.first() == ring.last())
        ring.removeLast();
    // Smallest means least x, then least y. The ring (2,0), (2,1), (0,1), (0,0) has its least
    // vertex at index 3 and becomes (0,0), (2,0), (2,1), (0,1).
    int least = 0;
    for (int i = 1; i < ring.size(); ++i)
        if (ring[i].x() < ring[least].x() || (ring[i].x() == ring[least].x() && ring[i].y() < ring[least].y()))
            least = i;
    // This rotates the ring but does not reverse it, so two rings with the same vertices in
    // opposite directions still compare unequal.
    return ring.mid(least) + ring.mid(0, least);
}

// The rings of a shape as cycles, in a fixed order.
QList<QList<QPointF>> Rings(const QJsonValue& shape)
{
    QList<QList<QPointF>> rings;
    for (int part = 0; part < shape["parts"].toArray().size(); ++part)
        rings << Cycle(Points(shape, part));
    // The key is the first vertex, which Cycle has made the ring's smallest, so the order of the
    // parts in the file does not matter. It needs rings with at least one vertex.
    std::sort(rings.begin(), rings.end(), [](const QList<QPointF>& a, const QList<QPointF>& b) {
        return std::make_pair(a.first().x(), a.first().y()) < std::make_pair(b.first().x(), b.first().y());
    });
    return rings;
}

// The value ogrinfo prints for the field of the feature with the id, as "  name (Type) = value".
QString GdalCell(const QString& shapefile, int feature, const char* field)
{
    // The -fid option limits the output to one feature and -geom=NO drops its geometry, leaving
    // little more than the field lines to search.
    const QByteArray printed =
        RunText("ogrinfo", { "-al", "-q", "-geom=NO", "-fid", QString::number(feature), shapefile });
    // The " (" after the name makes the match end at the full field name, so a longer name with
    // the same beginning is not taken for it.
    const QByteArray start = QByteArray("  ") + field + " (";
    for (const QByteArray& line : printed.split('\n'))
        if (line.startsWith(start) && line.contains(" = "))
            return QString::fromUtf8(line.mid(line.indexOf(" = ") + 3)).trimmed();
    // The failure is recorded but the test goes on. The empty string then fails the caller's
    // comparison too: it differs from the code as text and converts to 0 as a number.
    ADD_FAILURE() << field << " not in feature " << feature << ":\n" << printed.constData();
    return QString();
}

// One set of tracts: the base name of its files under spdata, the two columns whose values feed
// the datasets, and the number of objects it must have.
struct TractCase
{
    const char* shapefile;
    const char* decimal;
    const char* integer;
    int objects;
};

// Adds the three datasets that the tract tests export. The order of the returned ids is the order
// of the columns after the three fixed fields, so cells 3, 4 and 5 of a record are decimal,
// integer and text.
class ShapefileWriting : public Fixture
{
protected:
    // Object 4 lacks its decimal and its label in 2001; object 7 has no value at all in 2002.
    QList<DataId> AddDatasets(MGeoVectorData* geography, const Columns& c)
    {
        // The decimal column sets the length for everything below, so the integer column must have
        // at least as many values.
        const int n = c.decimal.size();
        QVector<double> later(n);
        QVector<int> tens(n);
        QVector<QString> first(n);
        QVector<QString> second(n);
        for (int i = 0; i < n; ++i) {
            // The values of 2002 differ from those of 2001 by a known rule, so a record filled
            // from the wrong year is noticed: 18 in 2001 becomes 18 * 0.5 - 3.25 = 5.75. The tract
            // test repeats this formula and the factor 10 of the integers, so they have to change
            // together.
            later[i] = c.decimal[i] * 0.5 - 3.25;
            tens[i] = c.integer[i] * 10;
            first[i] = labels[i % labels.size()];
            // Shifted by one label against 2001: object 3 has "periphery" in the first year and
            // "plain" in the second.
            second[i] = labels[(i + 1) % labels.size()];
        }
        // The two stamps meet at jan2002, which gives each object two records, the first ending on
        // the date the second starts.
        const TimeStamp y2001(jan2001, jan2002, true, false);
        const TimeStamp y2002(jan2002, jan2003, true, false);
        // The last list of each slice names the objects without a value. The integer dataset has
        // no gap in 2001, so object 4 has a real number between two missing cells, which shows
        // that missing values are decided cell by cell and not by record.
        return { AddSlices<double>(geography, "crime rate", DataTypeCode::Decimal,
                                   { { y2001, c.decimal, { 4 } }, { y2002, later, { 7 } } }),
                 AddSlices<int>(geography, "NEIG", DataTypeCode::Integer,
                                { { y2001, c.integer, {} }, { y2002, tens, { 7 } } }),
                 AddSlices<QString>(geography, "label", DataTypeCode::Text,
                                    { { y2001, first, { 4 } }, { y2002, second, { 7 } } }) };
    }
};

} // namespace

TEST_F(ShapefileWriting, TractsReadBackByIndependentReaders)
{
    // Looking for the programs first makes an absent one fail by name here, and not later as
    // output that cannot be parsed.
    for (const char* program : { "python3", "Rscript", "ogrinfo", "gdalsrsinfo" })
        ASSERT_FALSE(QStandardPaths::findExecutable(program).isEmpty()) << program << " (scripts/setup-deps.sh)";
    const TractCase cases[] = { { "columbus", "CRIME", "NEIG", 49 }, { "NY8_utm18", "PEXPOSURE", "POP8", 281 } };
    for (const TractCase& c : cases) {
        SCOPED_TRACE(c.shapefile);
        const Columns columns = ReadColumns(c.shapefile, c.decimal, c.integer);
        ASSERT_EQ(c.objects, columns.decimal.size());
        MGeoVectorData* geography = Import(c.shapefile, timeRange(jan2001, jan2003, true, false), DateOnly);
        ASSERT_TRUE(geography);
        const QList<DataId> ids = AddDatasets(geography, columns);
        const QString out = File(QStringLiteral("%1-out.shp").arg(c.shapefile));
        CapturedWarnings warnings;
        // With a default TimeStep and false as the last argument, the records follow the times at
        // which the data change, here two for each object.
        ASSERT_TRUE(geography->ExportShapefile(code, ids, out, jan2001, jan2003, TimeStep(), false));
        EXPECT_EQ(QStringList(), warnings);

        // By hand: the dBASE header, every cell, the shapes and the index.
        const QJsonObject read = RunReader("python3", { Script("read_shapefile.py"), out });
        // The source tracts go through the same reader as the export, so both sides of the ring
        // comparison are parsed alike.
        const QJsonObject input =
            RunReader("python3", { Script("read_shapefile.py"),
                                   TestPaths::Data(QStringLiteral("spdata/%1.shp").arg(c.shapefile)) });
        EXPECT_EQ(QStringLiteral("UTF-8"), read["codePage"].toString());
        // Each entry is the field's name, type, width and number of decimals, in that order. The
        // space in "crime rate" becomes an underscore, while the fixed "Start time" and "End time"
        // keep theirs.
        const QJsonArray fields = read["fields"].toArray();
        ASSERT_EQ(6, fields.size());
        const char* names[] = { "ObjectId", "Start time", "End time", "crime_rate", "NEIG", "label" };
        const char* types[] = { "N", "N", "N", "N", "N", "C" };
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(QString(names[f]), fields[f].toArray()[0].toString()) << f;
            EXPECT_EQ(QString(types[f]), fields[f].toArray()[1].toString()) << f;
        }
        EXPECT_EQ(10, fields[0].toArray()[2].toInt());
        EXPECT_EQ(11, fields[1].toArray()[2].toInt());
        EXPECT_EQ(11, fields[4].toArray()[2].toInt());
        // The longest label, "periphery", has 9 bytes; "Zürich" has 7.
        EXPECT_EQ(9, fields[5].toArray()[2].toInt());
        // The code with the field's decimals must fit: "-9999" and a point and the decimals.
        const int decimals = fields[3].toArray()[3].toInt();
        // With 6 decimals the code is written as -9999.000000, which takes 5 + 7 = 12 characters.
        // Without decimals there is no point either and 5 are enough.
        EXPECT_GE(fields[3].toArray()[2].toInt(), 5 + (decimals > 0 ? decimals + 1 : 0));

        const QJsonArray records = read["records"].toArray();
        ASSERT_EQ(2 * c.objects, records.size());
        // Records are grouped by object and then ordered by year, so object i in year k is record
        // 2 * i + k. Object 4 in 2001 is record 8 and object 7 in 2002 is record 15, the feature
        // numbers that the GDAL check below uses.
        for (int i = 0; i < c.objects; ++i) {
            for (int k = 0; k < 2; ++k) {
                const QJsonArray cells = records[2 * i + k].toArray();
                EXPECT_EQ(i, cells[0].toInt());
                EXPECT_EQ(k == 0 ? 20010101 : 20020101, cells[1].toInt()) << i;
                EXPECT_EQ(k == 0 ? 20020101 : 20030101, cells[2].toInt()) << i;
                const bool missingDecimal = (k == 0 && i == 4) || (k == 1 && i == 7);
                const double decimal = k == 0 ? columns.decimal[i] : columns.decimal[i] * 0.5 - 3.25;
                const double expected = missingDecimal ? -9999.0 : decimal;
                // Rounding to the field's decimals may move a value by half a unit of the last
                // one, 0.005 for two decimals. For large numbers the precision of a double is the
                // coarser limit, hence the relative term.
                EXPECT_NEAR(expected, cells[3].toDouble(),
                            std::max(std::pow(10.0, -decimals) / 2, std::fabs(expected) * 1e-14))
                    << i << " " << k;
                // Object 4 is not an exception here, since the integer dataset lacks a value for
                // object 7 in 2002 alone.
                EXPECT_EQ(k == 1 && i == 7 ? -9999 : columns.integer[i] * (k == 0 ? 1 : 10), cells[4].toInt()) << i;
                const bool missingLabel = (k == 0 && i == 4) || (k == 1 && i == 7);
                EXPECT_EQ(missingLabel ? code : labels[(i + k) % labels.size()], cells[5].toString()) << i << " " << k;
            }
        }
        const QJsonArray shapes = read["shapes"].toArray();
        const QJsonArray inputShapes = input["shapes"].toArray();
        ASSERT_EQ(2 * c.objects, shapes.size());
        EXPECT_EQ(5, read["shapeType"].toInt());
        // The main file has a header of 100 bytes, and each record takes 8 bytes for its own
        // header plus its content. The running sum must match each offset in the index, so a gap
        // or an overlap shows at the first record after it.
        qint64 offset = 100;
        // Two consecutive records belong to one object, so shapes r = 6 and r = 7 are both
        // compared with input shape 3.
        for (int r = 0; r < shapes.size(); ++r) {
            const QJsonArray entry = read["index"].toArray()[r].toArray();
            EXPECT_EQ(offset, entry[0].toInt()) << r;
            offset += 8 + entry[1].toInt();
            // The same rings as the file the tracts came from, outer rings clockwise so that the
            // shoelace sums of a shape's rings add up to a negative area.
            EXPECT_EQ(Rings(inputShapes[r / 2]), Rings(shapes[r])) << r;
            // The rings are summed and not tested one by one because holes turn the other way: an
            // outer ring of -10 with a hole of +2 gives -8, still negative.
            double area = 0.0;
            for (const QJsonValue& ring : shapes[r]["ringAreas"].toArray())
                area += ring.toDouble();
            EXPECT_LT(area, 0.0) << r;
        }

        // R's sf: the table's columns and each feature's area against the original's.
        const QJsonObject sf = RunReader("Rscript", { Script("read_features.R"), out });
        const QJsonObject sfInput =
            RunReader("Rscript",
                      { Script("read_features.R"), TestPaths::Data(QStringLiteral("spdata/%1.shp").arg(c.shapefile)) });
        // R's data frames make names syntactic: a space becomes a point.
        EXPECT_EQ(QStringLiteral("ObjectId,Start.time,End.time,crime_rate,NEIG,label"),
                  sf["names"].toVariant().toStringList().join(QLatin1Char(',')));
        const QJsonArray sfColumns = sf["columns"].toArray();
        ASSERT_EQ(6, sfColumns.size());
        for (int r = 0; r < records.size(); ++r) {
            for (int f = 0; f < 6; ++f) {
                // The Python reader gives rows of cells and the R script gives columns of values,
                // so the two indices are swapped. Both are expected in the same record order.
                const QJsonValue mine = records[r].toArray()[f];
                const QJsonValue theirs = sfColumns[f].toArray()[r];
                if (mine.isString())
                    EXPECT_EQ(mine.toString(), theirs.toString()) << r << " " << f;
                else
                    EXPECT_DOUBLE_EQ(mine.toDouble(), theirs.toDouble()) << r << " " << f;
            }
            // The same ring from another first vertex sums in another order.
            const double area = sfInput["areas"].toArray()[r / 2].toDouble();
            // The tolerance is relative because the areas of the tracts depend on the units of
            // their coordinates.
            EXPECT_NEAR(area, sf["areas"].toArray()[r].toDouble(), area * 1e-12) << r;
        }

        // GDAL: the layer's summary, and the coordinate system of the ".prj" where the tracts have one.
        const QByteArray summary = RunText("ogrinfo", { "-al", "-so", out });
        EXPECT_TRUE(summary.contains(QByteArray("Feature Count: ") + QByteArray::number(2 * c.objects)))
            << summary.constData();
        EXPECT_TRUE(summary.contains("Geometry: Polygon")) << summary.constData();
        EXPECT_TRUE(summary.contains("label: String (9.0)")) << summary.constData();
        const QString prj = ShapefileExport::Companion(out, ".prj");
        const QString inputPrj = TestPaths::Data(QStringLiteral("spdata/%1.prj").arg(c.shapefile));
        // The export must write a ".prj" exactly when the source has one. The texts are compared
        // trimmed, so a line break at the end does not count as a difference.
        EXPECT_EQ(QFile::exists(inputPrj), QFile::exists(prj));
        if (QFile::exists(inputPrj)) {
            QFile a(inputPrj);
            QFile b(prj);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            EXPECT_EQ(a.readAll().trimmed(), b.readAll().trimmed());
            const QByteArray srs = RunText("gdalsrsinfo", { "-o", "proj4", prj });
            EXPECT_TRUE(srs.contains("+proj=utm +zone=18")) << srs.constData();
        }
        // GDAL again: every missing cell holds the code, in numeric fields as a number.
        const struct
        {
            int feature; // object 4 in 2001 and object 7 in 2002
            const char* field;
        } missingCells[] = {
            { 8, "crime_rate" }, { 8, "label" }, { 15, "crime_rate" }, { 15, "NEIG" }, { 15, "label" }
        };
        for (const auto& cell : missingCells) {
            const QString value = GdalCell(out, cell.feature, cell.field);
            // Labels are compared as text. Numbers are converted first, since the printed form
            // depends on the field's decimals: -9999 and -9999.000 are the same value.
            if (QByteArray(cell.field) == "label")
                EXPECT_EQ(code, value) << cell.feature;
            else
                EXPECT_EQ(-9999.0, value.toDouble())
                    << cell.field << " of " << cell.feature << ": " << qPrintable(value);
        }
    }
}

TEST_F(ShapefileWriting, RingsTurnClockwiseAndLinesKeepTheirDirection)
{
    // Taken in the order a, b, c, d the corners turn counter-clockwise, with a shoelace area of
    // +2. The order d, c, b, a, d gives -2, the clockwise direction expected of an outer ring.
    const QPointF a(0, 0), b(2, 0), c(2, 1), d(0, 1);
    const timeRange always(0, 10, true, true);
    struct Case
    {
        const char* kind;
        TreeObject* object;
        // The format's own type numbers: 1 for a point, 3 for a polyline and 5 for a polygon.
        int shapeType;
        QList<QPointF> written;
    } cases[] = {
        // Stored counter-clockwise as given; written from the last vertex to the first, closed.
        { "polygon", new KRPolygon(QVector<QPointF> { a, b, c, d }), 5, { d, c, b, a, d } },
        { "line", new KRLine(QVector<QPointF> { a, b, c }), 3, { a, b, c } },
        { "point", new KRPoint(2, 1), 1, { c } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        // The braces nest as the list of objects, the shapes one object has over time, and a
        // single pair of time range and shape.
        MGeoVectorData* geography = Build({ { { always, k.object } } }, k.kind, PlainNumber);
        ASSERT_TRUE(geography);
        const QString out = File(QString(k.kind) + ".shp");
        ASSERT_TRUE(geography->ExportShapefile(code, {}, out, 0, 10, TimeStep(), false));
        const QJsonObject read = RunReader("python3", { Script("read_shapefile.py"), out });
        EXPECT_EQ(k.shapeType, read["shapeType"].toInt());
        const QJsonArray shapes = read["shapes"].toArray();
        ASSERT_EQ(1, shapes.size());
        EXPECT_EQ(QJsonArray { 0 }, shapes[0]["parts"].toArray());
        EXPECT_EQ(k.written, Points(shapes[0], 0));
        // Only the fixed fields without datasets; the one record covers the object's existence.
        const QJsonArray fields = read["fields"].toArray();
        ASSERT_EQ(3, fields.size());
        // Object 0 from time 0 to time 10.
        EXPECT_EQ(QJsonArray({ 0, 0, 10 }), read["records"].toArray()[0].toArray());
        // Plain-number times take 20 digits.
        EXPECT_EQ(20, fields[1].toArray()[2].toInt());
        // The hand-made geography has no coordinate system to write, so no ".prj" may appear.
        EXPECT_FALSE(QFile::exists(File(QString(k.kind) + ".prj")));
    }
}

TEST_F(ShapefileWriting, RegularIntervalsGiveOneRecordEach)
{
    // Times in the date formats are counted in seconds. The two dates differ by 6,307,200 seconds,
    // which is 73 days: 31 of January, 28 of February and 14 of March.
    const qint64 jan2010 = 8119526400LL;
    const qint64 mar15 = 8125833600LL;
    const qint64 far = 4398046511104LL; // 2^42
    struct Case
    {
        const char* what;
        TimeFormat format;
        // The span in which the objects exist, which may reach beyond the exported one: in the
        // first case they exist for 30 days after 15 March, yet the last record stops at the end
        // of the export.
        qint64 exists[2];
        qint64 start, end;
        // Months are calendar steps of 31 and then 28 days here, not a fixed number of seconds. A
        // step that would pass the end is cut there, so the third record ends on 15 March and not
        // on 1 April.
        TimeStep step;
        // Start and end fields of each record, as worked by hand.
        QList<QPair<qint64, qint64>> records;
    } cases[] = {
        { "monthly from 1 January to 15 March", DateOnly, { jan2010, mar15 + 86400 * 30 }, jan2010, mar15,
          [] { TimeStep s; s.months = 1; return s; }(),
          { { 20100101, 20100201 }, { 20100201, 20100301 }, { 20100301, 20100315 } } },
        { "start equal to end", DateOnly, { jan2010, mar15 }, mar15, mar15, [] { TimeStep s; s.days = 1; return s; }(),
          { { 20100315, 20100315 } } },
        { "plain numbers beyond 2^31", PlainNumber, { far, far + 4000000000LL }, far, far + 3000000000LL,
          [] { TimeStep s; s.numericStep = 2000000000; return s; }(),
          { { far, far + 2000000000LL }, { far + 2000000000LL, far + 3000000000LL } } },
        // The second step stops at the last second of the day, which is the end: that instant gets
        // a record of its own, and no step leads past it.
        { "hours up to the end of the day", TimeOfDay, { 0, 86399 }, 3600 * 20, 86399,
          [] { TimeStep s; s.hours = 2; return s; }(), { { 200000, 220000 }, { 220000, 235959 }, { 235959, 235959 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MGeoVectorData* geography =
            Build({ { { timeRange(double(c.exists[0]), double(c.exists[1]), true, true), new KRPoint(1, 1) } },
                    { { timeRange(double(c.exists[0]), double(c.exists[1]), true, true), new KRPoint(2, 2) } } },
                  "regular", c.format);
        ASSERT_TRUE(geography);
        const QString out = File(QStringLiteral("regular.shp"));
        // True as the last argument asks for regular intervals of the given step in place of the
        // times at which the data change.
        ASSERT_TRUE(geography->ExportShapefile(code, {}, out, c.start, c.end, c.step, true));
        const QJsonArray records = RunReader("python3", { Script("read_shapefile.py"), out })["records"].toArray();
        ASSERT_EQ(2 * c.records.size(), records.size());
        // All intervals of the first object come before those of the second: with three intervals,
        // the second object starts at record 3.
        for (int object = 0; object < 2; ++object) {
            for (int k = 0; k < c.records.size(); ++k) {
                const QJsonArray cells = records[object * c.records.size() + k].toArray();
                EXPECT_EQ(object, cells[0].toInt());
                // The cells are read as doubles because an int cannot hold these times. Doubles
                // are exact for whole numbers up to 2^53, far above the largest value here.
                EXPECT_EQ(c.records[k].first, qint64(cells[1].toDouble())) << k;
                EXPECT_EQ(c.records[k].second, qint64(cells[2].toDouble())) << k;
            }
        }
        // Each pass builds a geography with the same name and writes to the same path, so the old
        // one is removed before the next is built.
        controller->RemoveGeography(geography->GetId());
    }
}

TEST_F(ShapefileWriting, NamesEqualAfterTheCutAreMadeUnique)
{
    MGeoVectorData* geography =
        Build({ { { timeRange(0, 10, true, true), new KRPoint(1, 1) } } }, "names", PlainNumber);
    ASSERT_TRUE(geography);
    const TimeStamp stamp(0, 10, true, true);
    // A field name holds 10 characters, so both population names are cut to "Population". The
    // second gives up its last two letters for the suffix and becomes "Populati_1", again 10 long.
    // "ObjectId" clashes with the fixed field and has room for "_1" without a cut.
    const QList<DataId> ids = {
        AddSlices<int>(geography, "Population 2010 census", DataTypeCode::Integer, { { stamp, { 1 }, {} } }),
        AddSlices<int>(geography, "Population 2020 census", DataTypeCode::Integer, { { stamp, { 2 }, {} } }),
        AddSlices<int>(geography, "ObjectId", DataTypeCode::Integer, { { stamp, { 3 }, {} } }),
    };
    const QString out = File("names.shp");
    ASSERT_TRUE(geography->ExportShapefile(code, ids, out, 0, 10, TimeStep(), false));
    const QJsonObject read = RunReader("python3", { Script("read_shapefile.py"), out });
    QStringList names;
    for (const QJsonValue& field : read["fields"].toArray())
        names << field.toArray()[0].toString();
    EXPECT_EQ(QStringList({ "ObjectId", "Start time", "End time", "Population", "Populati_1", "ObjectId_1" }), names);
    // The values 1, 2 and 3 show that each renamed column still carries its own dataset.
    EXPECT_EQ(QJsonArray({ 0, 0, 10, 1, 2, 3 }), read["records"].toArray()[0].toArray());
}

// Every file of the export takes the mode the user's umask gives new files, as the ".shx" always did.
TEST_F(ShapefileWriting, EveryFileTakesTheModeOfTheUmask)
{
    MGeoVectorData* geography =
        Build({ { { timeRange(0, 10, true, true), new KRPoint(1, 1) } } }, "modes", PlainNumber);
    ASSERT_TRUE(geography);
    const TimeStamp stamp(0, 10, true, true);
    const QList<DataId> ids = { AddSlices<int>(geography, "count", DataTypeCode::Integer, { { stamp, { 1 }, {} } }) };
    for (const mode_t mask : { mode_t(022), mode_t(027) }) {
        // The mask belongs to the whole process. It is put back before the result is asserted,
        // because a failed ASSERT leaves the function and later tests would run under the changed
        // mask.
        const mode_t before = ::umask(mask);
        // The mask in octal is part of the name, giving modes22.shp and modes27.shp. The second
        // pass therefore creates new files and cannot meet the modes of the first.
        const QString out = File(QStringLiteral("modes%1.shp").arg(int(mask), 0, 8));
        const bool exported = geography->ExportShapefile(code, ids, out, 0, 10, TimeStep(), false);
        ::umask(before);
        ASSERT_TRUE(exported);
        for (const char* extension : { ".shp", ".shx", ".dbf" }) {
            struct stat status
            {
            };
            const QString path = ShapefileExport::Companion(out, extension);
            ASSERT_EQ(0, ::stat(QFile::encodeName(path).constData(), &status)) << qPrintable(path);
            // New files start from 0666 without the bits of the mask: 022 gives 0644 and 027 gives
            // 0640. The & 0777 drops the file type that st_mode also holds.
            EXPECT_EQ(0666 & ~mask, status.st_mode & 0777) << extension << " under umask 0" << std::oct << mask;
        }
    }
}

TEST_F(ShapefileWriting, NothingIsLeftWhenAnExportCannotFinish)
{
    // Enough polygons that the shapes and the table each pass 64 KiB.
    QVector<ObjectShapes> objects;
    // Closing the ring makes 6 vertices of the 5, so a record takes 152 bytes with its header and
    // 3000 of them take 456,000.
    for (int i = 0; i < 3000; ++i)
        objects.append({ { timeRange(0, 10, true, true),
                           new KRPolygon(QVector<QPointF> { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0.5, 2 }, { 0, 1 } }) } });
    MGeoVectorData* geography = Build(objects, "many", PlainNumber);
    ASSERT_TRUE(geography);
    // Labels of 200 characters make the table (about 700 KB) larger than the shapes (about 460 KB).
    QVector<QString> labels(3000);
    // This local list hides the file's own labels. Its column alone takes 3000 * 200 = 600,000
    // bytes of the table.
    for (int i = 0; i < labels.size(); ++i)
        labels[i] = QString(200, QLatin1Char('a' + i % 26));
    const QList<DataId> ids = { AddSlices<QString>(geography, "x", DataTypeCode::Text,
                                                   { { TimeStamp(0, 10, true, true), labels, {} } }) };
    UnwritableFolder locked(folder.path());
    enum Situation { ReadOnlyFolder, DiskFull, CancelShapes, CancelTable };
    struct Case
    {
        const char* what;
        Situation situation;
        // The file size in bytes for the two disk-full cases. 64 KiB stops the shapes; 600 KiB,
        // which is 614,400 bytes, lets the shapes pass and stops the larger table. The other cases
        // do not read it.
        qint64 limit;
        // A cancelled export expects an empty list: the user asked for it, so there is nothing to
        // warn about.
        QStringList warnings;
    } cases[] = {
        { "read-only folder", ReadOnlyFolder, 0, { "Quorvanta: Unable to create SHP file" } },
        { "disk full among the shapes", DiskFull, 64 * 1024, { "Quorvanta: Unable to write SHP file" } },
        { "disk full in the table", DiskFull, 600 * 1024, { "Quorvanta: Unable to write DBF file" } },
        { "cancel among the shapes", CancelShapes, 0, {} },
        { "cancel in the table", CancelTable, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = c.situation == ReadOnlyFolder ? locked.Path() + "/out.shp" : File("kept/out.shp");
        // The folder is made anew for each case, so that files left by one case cannot be blamed
        // on the next. The old file at the target path shows whether a failed export touches what
        // was there before.
        QDir(File("kept")).removeRecursively();
        QDir(folder.path()).mkpath("kept");
        QFile old(File("kept/out.shp"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier shapes");
        old.close();
        CapturedWarnings warnings;
        // It starts as true so that the check below passes only when the export itself has
        // returned false.
        bool written = true;
        if (c.situation == DiskFull) {
            // The limit lives in this block, around the export alone, and not around the test's
            // own file work.
            FileSizeLimit limit(c.limit);
            written = geography->ExportShapefile(code, ids, target, 0, 10, TimeStep(), false);
        } else if (c.situation == ReadOnlyFolder) {
            written = geography->ExportShapefile(code, ids, target, 0, 10, TimeStep(), false);
            EXPECT_FALSE(QFile::exists(target));
        } else {
            // The shapes take the first half of the bar, the table the second.
            ProgressCanceller canceller(c.situation == CancelShapes ? 0 : 50);
            written = geography->ExportShapefile(code, ids, target, 0, 10, TimeStep(), false);
            // One press proves that the export stopped because of the cancel and not for some
            // other reason.
            EXPECT_EQ(1, canceller.Presses());
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(c.warnings, QStringList(warnings));
        // The old file must be the sole entry: no index, table, code page or temporary file may
        // stay beside it.
        EXPECT_EQ(QStringList { "out.shp" }, Entries(File("kept")));
        QFile kept(File("kept/out.shp"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ("earlier shapes", kept.readAll());
        // The progress bar must be closed on the failing and cancelled ways out too, not just
        // after a full export.
        EXPECT_FALSE(VELT_Progress::UsingProgressBar());
    }
    locked.Restore();
    // Without interference the same export is written in full.
    CapturedWarnings warnings;
    // The same data and datasets now succeed at the path of the old file, so the failures above
    // came from the interference and not from the input.
    ASSERT_TRUE(geography->ExportShapefile(code, ids, File("kept/out.shp"), 0, 10, TimeStep(), false));
    EXPECT_EQ(QStringList(), QStringList(warnings));
    EXPECT_EQ(QStringList({ "out.cpg", "out.dbf", "out.shp", "out.shx" }), Entries(File("kept")));
}

TEST_F(ShapefileWriting, TheExportCommandWritesTheChosenShapefile)
{
    MGeoVectorData* geography =
        Build({ { { timeRange(0, 10, true, true), new KRPoint(3, 4) } } }, "chosen", PlainNumber);
    ASSERT_TRUE(geography);
    ExportCommands::GeographyChoices choices;
    choices.geography = geography;
    choices.format = QString::fromLatin1(ExportCommands::shapefileFormat);
    choices.missingValueCode = code;
    choices.path = File("chosen.shp");
    choices.startTime = 0;
    choices.endTime = 10;
    // The writer is called through a pointer that has to be set beforehand, so it is checked
    // before the call.
    ASSERT_TRUE(ExportCommands::shapefileWriter);
    ExportCommands::shapefileWriter(choices);
    const QJsonObject read = RunReader("python3", { Script("read_shapefile.py"), choices.path });
    EXPECT_EQ(QList<QPointF> { QPointF(3, 4) }, Points(read["shapes"].toArray()[0], 0));
}

TEST_F(ShapefileWriting, TheMissingCodeSizesNumericFields)
{
    // The width by hand from the digits of the whole part and the fraction, with sign and point.
    const struct
    {
        const char* code;
        int width;
        double decimal;
        // A code with a fraction gives 0 for integer fields and not its whole part: "-99.5" yields
        // 0, not -99. Text that is no number gives 0 for both kinds, and so the same width as "0".
        qint64 integer;
    } cases[] = {
        { "-9999", 7, -9999.0, -9999 }, { "-99.5", 4, -99.5, 0 }, { "-999999", 9, -999999.0, -999999 },
        { "n/a", 2, 0.0, 0 },           { "0", 2, 0.0, 0 },       { "-0.001", 6, -0.001, 0 },
    };
    for (const auto& c : cases) {
        // This local hides the file's code for the length of the loop body.
        const DBFMissingCode code(QString::fromLatin1(c.code));
        EXPECT_EQ(c.width, DBFMissingCode::DigitBudget(code.decimal)) << c.code;
        EXPECT_EQ(c.decimal, code.decimal) << c.code;
        EXPECT_EQ(c.integer, code.integer) << c.code;
    }
    // A code that is no number writes 0 in numeric fields and its text in text fields.
    MGeoVectorData* geography = Build({ { { timeRange(0, 10, true, true), new KRPoint(1, 1) } } }, "code", PlainNumber);
    ASSERT_TRUE(geography);
    const TimeStamp stamp(0, 10, true, true);
    // The {0} at the end of each slice marks the single object as missing, so 1, 1.5 and "abc"
    // must not reach the file.
    const QList<DataId> ids = {
        AddSlices<int>(geography, "n", DataTypeCode::Integer, { { stamp, { 1 }, { 0 } } }),
        AddSlices<double>(geography, "x", DataTypeCode::Decimal, { { stamp, { 1.5 }, { 0 } } }),
        AddSlices<QString>(geography, "t", DataTypeCode::Text, { { stamp, { "abc" }, { 0 } } }),
    };
    const QString out = File("code.shp");
    ASSERT_TRUE(geography->ExportShapefile(QStringLiteral("n/a"), ids, out, 0, 10, TimeStep(), false));
    const QJsonArray cells =
        RunReader("python3", { Script("read_shapefile.py"), out })["records"].toArray()[0].toArray();
    EXPECT_EQ(0, cells[3].toInt());
    EXPECT_EQ(0.0, cells[4].toDouble());
    EXPECT_EQ(QStringLiteral("n/a"), cells[5].toString());
}

TEST_F(ShapefileWriting, TheProgramsImporterReadsTheWrittenShapefileBack)
{
    const Columns columns = ReadColumns("columbus", "CRIME", "NEIG");
    MGeoVectorData* geography = Import("columbus", timeRange(jan2001, jan2003, true, false), DateOnly);
    ASSERT_TRUE(geography);
    const QList<DataId> ids = AddDatasets(geography, columns);
    const QString out = File("roundtrip.shp");
    ASSERT_TRUE(geography->ExportShapefile(code, ids, out, jan2001, jan2003, TimeStep(), false));

    ShapefileImporter importer(out);
    QString message;
    ASSERT_TRUE(importer.Open(message)) << qPrintable(message);
    ImportOptions options;
    options.geographyName = QStringLiteral("roundtrip");
    options.writeReport = false;
    options.timeFormat = PlainNumber;
    // The file's start and end times do not become the times of the new objects. Each record
    // becomes an object of its own that exists from 0 to 10, so 49 tracts over two years give 98
    // objects, and they are read at time 0 below.
    options.geographyTimeStamp = TimeStamp(0, 10, true, false);
    QList<DatasetGroup> groups;
    QList<DataId> made;
    MGeoVectorData* back = nullptr;
    ASSERT_TRUE(importer.Import(options, groups, message, made, back)) << qPrintable(message);
    ASSERT_TRUE(back);
    ASSERT_EQ(98u, back->GetObjectCount());
    // Every record's polygon is the one it was written from.
    auto rings = [](MGeoVectorData* g, unsigned object, qint64 t) {
        const Kestrels* store = g->GetKestrels();
        const KRObjectChain* chain = store->GetChainById(g->GetKestreletId(object));
        // The loader has to stay alive while the vertices are read from its object. The returned
        // cycles are copies and do not depend on it.
        HilbertTreeRecordLoader loan(store->GetRTree(), chain->GetObservation(t).second);
        QList<QList<QPointF>> cycles;
        for (const QPolygonF& ring : dynamic_cast<const KRPolygon*>(loan.GetTreeObject())->GetVertices())
            cycles << Cycle(QList<QPointF>(ring.begin(), ring.end()));
        std::sort(cycles.begin(), cycles.end(), [](const QList<QPointF>& a, const QList<QPointF>& b) {
            return std::make_pair(a.first().x(), a.first().y()) < std::make_pair(b.first().x(), b.first().y());
        });
        return cycles;
    };
    // Objects r = 8 and r = 9 both come from tract 4, whose shape is the same in both years, so
    // jan2001 serves for either.
    for (unsigned r = 0; r < 98; ++r)
        EXPECT_EQ(rings(geography, r / 2, jan2001), rings(back, r, 0)) << r;
    // The values come back as the datasets of the table's columns.
    const MVectorDataSource* source = back->GetVectorDataSource();
    // The import gives its datasets ids of its own, so the column is found by the name written to
    // the file, "crime_rate" and not "crime rate". The -1 stays if no name matches.
    int crime = -1;
    for (const DataId& id : source->GetDatasetIds())
        if (source->GetDisplayName(id) == QStringLiteral("crime_rate"))
            crime = id;
    ASSERT_GE(crime, 0);
    const MVectorDataSource* original = geography->GetVectorDataSource();
    for (unsigned r = 0; r < 98; ++r) {
        // Even objects hold the values of 2001 and odd ones those of 2002. Objects 8 and 15 come
        // from missing cells and are expected back as the plain number -9999. The tolerance allows
        // for the rounding to the field's decimals.
        const MDatum written = original->GetVectorDataValue(ids[0], 0, r / 2, r % 2 ? jan2002 : jan2001, false);
        const double read = source->GetVectorDataValue(crime, 0, r, 0, false).toDouble();
        EXPECT_NEAR(written.IsMissing() ? -9999.0 : written.toDouble(), read, 1e-6) << r;
    }
}
