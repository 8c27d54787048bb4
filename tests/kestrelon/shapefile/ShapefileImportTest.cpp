#include "AssertionText.h"
#include "GeographyFixtures.h"
#include "HilbertTreeRecordLoader.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "ShapeRecordReading.h"
#include "ShapeWriting.h"
#include "ShapefileBuilders.h"
#include "TestPaths.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {
struct Field
{
    const char* name;
    char type;
    int width;
    int decimals;
};

// Times handed out by the per-record callback; records in gNoTime have none. gAsked keeps the
// records it was asked about.
std::map<int, timeRange> gTimes;
std::set<int> gNoTime;
std::set<int> gAsked;
bool TimeOf(int record, timeRange& range)
{
    gAsked.insert(record);
    if (gNoTime.count(record))
        return false;
    const auto it = gTimes.find(record);
    range = it != gTimes.end() ? it->second : timeRange(0, 1, true, true);
    return true;
}

std::vector<int> gProgress;
bool Progress(int percent, const char* text)
{
    EXPECT_STREQ("Reading objects...", text);
    gProgress.push_back(percent);
    return true;
}

std::string ProblemsText(const QVector<QPair<int, int>>& problems)
{
    std::string s;
    for (const auto& p : problems)
        s += (s.empty() ? "" : " ") + std::to_string(p.first) + ":" + std::to_string(p.second);
    return s;
}

std::string KeyText(const KRDatum& d)
{
    switch (d.type) {
    case 0: return "i" + std::to_string(d.intValue);
    case 1: return "d" + QString::number(d.dblValue, 'g', 17).toStdString();
    case 2: return "s" + d.strValue;
    default: return "?";
    }
}

std::string MapText(const QMap<KRDatum, int>& map)
{
    std::string s;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        s += (s.empty() ? "" : " ") + KeyText(it.key()) + "->" + std::to_string(it.value());
    return s;
}

class ShapefileImport : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        gTimes.clear();
        gNoTime.clear();
        gAsked.clear();
        gProgress.clear();
        Kestrels::sClearKRError();
    }

    std::string Path(const char* name, const char* extension = "shp") const
    {
        return dir.filePath(QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(extension))).toStdString();
    }

    // Writes name.shp/.shx/.dbf with shapelib's own writer; cells are written as given.
    std::string Write(const char* name, int type, const std::vector<Shape>& shapes, const std::vector<Field>& fields,
                      const std::vector<std::vector<const char*>>& rows)
    {
        const std::string shp = Path(name);
        SHPHandle out = SHPCreate(shp.c_str(), type);
        WriteShapes(out, type, shapes);
        SHPClose(out);
        DBFHandle table = DBFCreate(Path(name, "dbf").c_str());
        for (const Field& f : fields)
            DBFAddNativeFieldType(table, f.name, f.type, f.width, f.decimals);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t f = 0; f < rows[r].size(); ++f)
                DBFWriteAttributeDirectly(table, int(r), int(f), const_cast<char*>(rows[r][f]));
        DBFClose(table);
        return shp;
    }

    // The per-record import without target into name.out.
    bool Import(const std::string& shp, int idField = 0, Kestrels* target = nullptr, bool newWins = true)
    {
        output = shp + ".out";
        return BuildFromShapeFile(target, newWins, shp.c_str(), output.c_str(), idField, TimeOf, chainProblems,
                                  recordProblems, ids, false, nullptr);
    }

    bool ImportOneRange(const std::string& shp, int mergeField, int fuseField, Kestrels* target = nullptr,
                        ProgressCallback progress = nullptr)
    {
        output = shp + ".out";
        return BuildFromShapeFile(target, true, shp.c_str(), output.c_str(), mergeField, fuseField,
                                  timeRange(10, 20, true, false), chainProblems, recordProblems, ids, false, progress);
    }

    std::unique_ptr<Kestrels> Result() const { return OpenGeography(output); }

    QTemporaryDir dir;
    std::string output;
    QVector<QPair<int, int>> chainProblems;
    QVector<QPair<int, int>> recordProblems;
    QMap<KRDatum, int> ids;
};

Shape Point(double x, double y) { return { { QPointF(x, y) } }; }

// A closed square ring, clockwise as shapefiles keep outer rings.
std::vector<QPointF> Square(double x, double y, double side)
{
    return { { x, y }, { x, y + side }, { x + side, y + side }, { x + side, y }, { x, y } };
}

std::vector<QPointF> Reversed(std::vector<QPointF> ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}

const std::vector<Field> kIdField { { "ID", 'C', 10, 0 } };

// The records whose bytes all lie within a cut .shp, .shx or .dbf, counted from the file's own
// lengths: each shape record's header gives its content length in 16-bit words after the 100-byte
// file header; an index entry is 8 bytes after the same header; a table gives its header and
// record lengths in bytes 8-9 and 10-11.
int WholeRecords(const std::string& extension, const QByteArray& cut, int records)
{
    const auto* bytes = reinterpret_cast<const uchar*>(cut.constData());
    const qint64 size = cut.size();
    int whole = 0;
    if (extension == "shp") {
        for (qint64 at = 100; whole < records && at + 8 <= size; ++whole) {
            at += 8 + 2 * qint64(qFromBigEndian<qint32>(bytes + at + 4));
            if (at > size)
                break;
        }
    } else if (extension == "shx") {
        whole = size < 100 ? 0 : int(std::min<qint64>(records, (size - 100) / 8));
    } else if (size >= 12) {
        const qint64 header = qFromLittleEndian<quint16>(bytes + 8);
        const qint64 record = qFromLittleEndian<quint16>(bytes + 10);
        whole = size < header ? 0 : int(std::min<qint64>(records, (size - header) / record));
    }
    return whole;
}
} // namespace

TEST_F(ShapefileImport, PointsGroupedById)
{
    const std::string shp = Write("points", SHPT_POINT, { Point(1, 1), Point(2, 2), Point(3, 3), Point(4, 4) },
                                  kIdField, { { " 10 " }, { "20" }, { "10" }, { "" } });
    gTimes = { { 0, Range("[0,10]") }, { 1, Range("[0,5]") }, { 2, Range("[5,20]") } };
    ASSERT_TRUE(Import(shp)) << Kestrels::KRError();
    EXPECT_EQ("s10->0 s20->1", MapText(ids));
    EXPECT_EQ("3:3", ProblemsText(recordProblems)); // record 3 has a time but no id
    const auto geography = Result();
    EXPECT_EQ(GeoPoints, geography->GetGeographyType());
    // The later record wins the overlap inside a group.
    EXPECT_EQ("[0,5)=1 [5,20]=3", ValuesText(*geography, 0));
    EXPECT_EQ("[0,5]=2", ValuesText(*geography, 1));
    EXPECT_EQ("[0,20]", RangeText(geography->GetTimeBounds()));
}

TEST_F(ShapefileImport, IdKinds)
{
    const std::vector<Field> fields { { "TEXT", 'C', 8, 0 },
                                      { "WIDE", 'N', 12, 0 },
                                      { "NARROW", 'N', 8, 0 },
                                      { "RATE", 'N', 10, 2 },
                                      { "FLAG", 'L', 1, 0 } };
    const std::string shp =
        Write("kinds", SHPT_POINT, { Point(1, 1), Point(2, 2) }, fields,
              { { "12", "000123456789", "0042", "3.50", "T" }, { " 12", "7", "-8", "-1.25", "F" } });
    const struct
    {
        int field;
        const char* map;
    } cases[] = {
        { 0, "s12->0" },                 // trimmed cells fall in one group
        { 1, "s000123456789->0 s7->1" }, // N wider than 10: text
        { 2, "i-8->0 i42->1" },          // groups take chain ids in id order
        { 3, "d-1.25->0 d3.5->1" },
        { 4, "d0->0" }, // logical cells read as doubles: both 0
    };
    for (const auto& c : cases) {
        ids.clear();
        ASSERT_TRUE(Import(shp, c.field)) << c.field << Kestrels::KRError();
        EXPECT_EQ(c.map, MapText(ids)) << c.field;
    }
}

TEST_F(ShapefileImport, RecordProblems)
{
    const std::string shp =
        Write("problems", SHPT_POINT, { Point(1, 1), Point(2, 2), Point(3, 3) }, kIdField, { { "" }, { "" }, { "a" } });
    gNoTime = { 0 };
    ASSERT_TRUE(Import(shp));
    // Record 0 has no time and is reported for that alone; record 1 has a time but no id.
    EXPECT_EQ("0:0 1:3", ProblemsText(recordProblems));
}

TEST_F(ShapefileImport, RecordsBeyondTheTableHaveNoTime)
{
    // Four shapes and a table of two rows: the callback's times are those of rows, so it is never
    // asked about records 2 and 3, which are reported as without a time.
    const std::string shp = Write("short", SHPT_POINT, { Point(1, 1), Point(2, 2), Point(3, 3), Point(4, 4) }, kIdField,
                                  { { "a" }, { "b" } });
    ASSERT_TRUE(Import(shp)) << Kestrels::KRError();
    EXPECT_EQ((std::set<int> { 0, 1 }), gAsked);
    EXPECT_EQ("2:0 3:0", ProblemsText(recordProblems));
    EXPECT_EQ("sa->0 sb->1", MapText(ids));
    EXPECT_EQ(2, Result()->GetChainCount());
}

TEST_F(ShapefileImport, MultiPointRecords)
{
    const std::string shp =
        Write("multi", SHPT_MULTIPOINT, { { { QPointF(1, 1), QPointF(2, 2), QPointF(3, 3) } }, { { QPointF(5, 5) } } },
              kIdField, { { "a" }, { "b" } });
    ASSERT_TRUE(Import(shp));
    // A record of several points cannot be one observation: it is reported, not cut to its first point.
    EXPECT_EQ("0:1", ProblemsText(recordProblems));
    EXPECT_EQ("[0,1]=5", ValuesText(*Result(), ids.value(KRDatum("b"))));

    // With one range every point becomes a chain; the record's id maps to the last of them.
    ids.clear();
    recordProblems.clear();
    ASSERT_TRUE(ImportOneRange(shp, -1, -1));
    EXPECT_EQ("i0->2 i1->3", MapText(ids));
    const auto geography = Result();
    EXPECT_EQ(4, geography->GetChainCount());
    EXPECT_EQ("[10,20)=1", ValuesText(*geography, 0));
    EXPECT_EQ("[10,20)=3", ValuesText(*geography, 2));
}

TEST_F(ShapefileImport, LinesAndPolygonsKeepTheirVertices)
{
    // A two-part line; a polygon of two squares, the first with a hole.
    const Shape line { { { 0, 0 }, { 3, 4 } }, { { 10, 10 }, { 10, 12 }, { 11, 12 } } };
    const std::string lines = Write("lines", SHPT_ARC, { line }, kIdField, { { "a" } });
    ASSERT_TRUE(Import(lines));
    auto geography = Result();
    EXPECT_EQ(GeoLines, geography->GetGeographyType());
    {
        const HilbertTree* tree = geography->GetRTree();
        const int id = geography->GetChainById(0)->GetObservations().front().second;
        HilbertTreeRecordLoader loan(tree, id);
        const auto* object = dynamic_cast<const KRLine*>(loan.GetTreeObject());
        ASSERT_TRUE(object);
        // ogrinfo -al on this file: MULTILINESTRING ((0 0,3 4),(10 10,10 12,11 12)), length 5 + 2 + 1.
        EXPECT_EQ(QList<QVector<QPointF>>({ { { 0, 0 }, { 3, 4 } }, { { 10, 10 }, { 10, 12 }, { 11, 12 } } }),
                  object->GetVertices());
        EXPECT_DOUBLE_EQ(8.0, object->Length());
    }

    const Shape polygon { Square(0, 0, 4), Reversed(Square(1, 1, 1)), Square(10, 0, 2) };
    const std::string polygons = Write("polygons", SHPT_POLYGON, { polygon }, kIdField, { { "a" } });
    ids.clear();
    ASSERT_TRUE(Import(polygons));
    geography = Result();
    EXPECT_EQ(GeoPolygons, geography->GetGeographyType());
    const HilbertTree* tree = geography->GetRTree();
    const int id = geography->GetChainById(0)->GetObservations().front().second;
    HilbertTreeRecordLoader loan(tree, id);
    const auto* object = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
    ASSERT_TRUE(object);
    // Hand-worked (and ogrinfo's OGR_GEOM_AREA): 16 - 1 + 4 = 19; three rings of four corners each.
    EXPECT_DOUBLE_EQ(19.0, object->GetArea());
    const QList<QPolygonF> rings = object->GetVertices();
    ASSERT_EQ(3, rings.size());
    for (const QPolygonF& ring : rings)
        EXPECT_EQ(4, ring.size());
    const Rect2D box = object->GetObjectBounds();
    EXPECT_EQ(std::vector<double>({ 0, 12, 0, 4 }), std::vector<double>({ box.xmin, box.xmax, box.ymin, box.ymax }));
}

TEST_F(ShapefileImport, RingClosureAndSimplicity)
{
    std::vector<QPointF> nearlyClosed = Square(0, 0, 4);
    nearlyClosed.back().rx() += 1e-13;
    std::vector<QPointF> open = Square(10, 0, 4);
    open.back().rx() += 1e-11;
    // A bow tie crosses itself.
    const std::vector<QPointF> bowTie { { 20, 0 }, { 22, 2 }, { 22, 0 }, { 20, 2 }, { 20, 0 } };
    const std::string shp = Write("rings", SHPT_POLYGON, { { nearlyClosed }, { open }, { bowTie } }, kIdField,
                                  { { "a" }, { "b" }, { "c" } });
    ASSERT_TRUE(Import(shp));
    EXPECT_EQ("1:1", ProblemsText(recordProblems));
    EXPECT_EQ("2:2", ProblemsText(chainProblems)); // chain 2 (id "c") holds a polygon that is not simple
    EXPECT_EQ("sa->0 sb->1 sc->2", MapText(ids));
    const auto geography = Result();
    EXPECT_EQ(1, geography->GetChainById(0)->GetObservations().size());
    EXPECT_EQ(0, geography->GetChainById(1)->GetObservations().size());
    EXPECT_EQ(1, geography->GetChainById(2)->GetObservations().size());
}

TEST_F(ShapefileImport, ObjectsBeyondTheHeaderBox)
{
    const std::string shp = Write("bounds", SHPT_POINT, { Point(100, 1), Point(1000, 2), Point(500, 3) }, kIdField,
                                  { { "a" }, { "b" }, { "c" } });
    // The headers' x maximum (bytes 52-59 of .shp and .shx) lowered by a relative 1e-14, then 1e-12,
    // below the point at 1000.
    for (const auto& c : { std::make_pair(1e-14, ""), std::make_pair(1e-12, "1:4") }) {
        for (const char* extension : { "shp", "shx" }) {
            QFile file(QString::fromStdString(Path("bounds", extension)));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const double xmax = 1000 * (1 - c.first);
            quint64 bits;
            std::memcpy(&bits, &xmax, 8);
            qToLittleEndian(bits, bytes.data() + 52);
            file.seek(0);
            file.write(bytes);
        }
        recordProblems.clear();
        ids.clear();
        ASSERT_TRUE(Import(shp)) << Kestrels::KRError();
        EXPECT_EQ(c.second, ProblemsText(recordProblems)) << c.first;
    }
}

TEST_F(ShapefileImport, CoordinateSystemFromPrj)
{
    const std::string shp = Write("crs", SHPT_POINT, { Point(1, 1) }, kIdField, { { "a" } });
    QFile prj(QString::fromStdString(Path("crs", "prj")));
    ASSERT_TRUE(prj.open(QIODevice::WriteOnly));
    // The text GDAL writes for EPSG 4326 (gdalsrsinfo -o wkt1 EPSG:4326).
    prj.write(
        "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],"
        "AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
        "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],AUTHORITY[\"EPSG\",\"4326\"]]");
    prj.close();
    ASSERT_TRUE(Import(shp));
    EXPECT_EQ("WGS 84", Result()->GetProjectionSettings().GetGeographicCSName());

    // A text that does not parse leaves the default description and no error.
    ASSERT_TRUE(prj.open(QIODevice::WriteOnly | QIODevice::Truncate));
    prj.write("GEOGCS[\"broken\",");
    prj.close();
    ASSERT_TRUE(Import(shp));
    EXPECT_STREQ("", Kestrels::KRError());
    EXPECT_EQ(KRProjectionInfo().GetGeographicCSName(), Result()->GetProjectionSettings().GetGeographicCSName());
    EXPECT_EQ(KRProjectionInfo().GetGeographicCS(), Result()->GetProjectionSettings().GetGeographicCS());
}

TEST_F(ShapefileImport, OpeningFailures)
{
    const std::string shp = Write("open", SHPT_POINT, { Point(1, 1), Point(2, 2) }, kIdField, { { "a" }, { "b" } });
    Write("empty", SHPT_POINT, {}, kIdField, {});
    // shapelib finds upper.shp for the name upper.Shp; the import still refuses that ending.
    QFile::copy(QString::fromStdString(shp), QString::fromStdString(Path("upper", "shp")));
    QFile::copy(QString::fromStdString(Path("open", "shx")), QString::fromStdString(Path("upper", "shx")));
    QFile::copy(QString::fromStdString(Path("open", "dbf")), QString::fromStdString(Path("upper", "dbf")));
    const struct
    {
        std::string path;
        int field;
        const char* error;
    } cases[] = {
        { Path("absent"), 0, "Shape file could not be opened." },
        { Path("empty"), 0, "Shape file contains no objects." },
        { Path("upper", "Shp"), 0, "DBF file could not be opened." },
        { shp, 1, "Invalid object id field" },
        { shp, -1, "Invalid object id field" },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Import(c.path, c.field)) << c.path;
        EXPECT_STREQ(c.error, Kestrels::KRError()) << c.path;
    }
    gNoTime = { 0, 1 };
    EXPECT_FALSE(Import(shp));
    EXPECT_STREQ("No valid objects", Kestrels::KRError());
}

TEST_F(ShapefileImport, DamagedFilesAreRefused)
{
    const std::vector<Shape> squares { { Square(0, 0, 1) }, { Square(2, 0, 1) }, { Square(4, 0, 1) } };
    auto fresh = [&](const char* name) {
        return Write(name, SHPT_POLYGON, squares, kIdField, { { "a" }, { "b" }, { "c" } });
    };
    auto rewrite = [](const std::string& path, const std::function<void(QByteArray&)>& change) {
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadOnly);
        QByteArray bytes = file.readAll();
        file.close();
        change(bytes);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    };

    const std::string cut = fresh("cut");
    rewrite(cut, [](QByteArray& b) { b.chop(40); });
    EXPECT_FALSE(Import(cut));
    EXPECT_STREQ("Shape file is damaged.", Kestrels::KRError());

    const std::string pastEnd = fresh("pastend");
    // The index's last entry (big-endian offset in 16-bit words) points far past the shapes.
    rewrite(Path("pastend", "shx"), [](QByteArray& b) { qToBigEndian<qint32>(100000, b.data() + b.size() - 8); });
    EXPECT_FALSE(Import(pastEnd));
    EXPECT_TRUE(std::strcmp("Shape file is damaged.", Kestrels::KRError()) == 0
                || std::strcmp("Shape file could not be opened.", Kestrels::KRError()) == 0)
        << Kestrels::KRError();

    const std::string badTable = fresh("badtable");
    // A record length (bytes 10-11) too short for the id field.
    rewrite(Path("badtable", "dbf"), [](QByteArray& b) {
        b[10] = 4;
        b[11] = 0;
    });
    EXPECT_FALSE(Import(badTable));
    EXPECT_TRUE(std::strcmp("DBF file is damaged.", Kestrels::KRError()) == 0
                || std::strcmp("DBF file could not be opened.", Kestrels::KRError()) == 0)
        << Kestrels::KRError();

    const std::string shortTable = fresh("shorttable");
    rewrite(Path("shorttable", "dbf"), [](QByteArray& b) { b.chop(12); });
    EXPECT_FALSE(Import(shortTable));
    EXPECT_STREQ("DBF file is damaged.", Kestrels::KRError());

    // Every cut of the shapes, the index or the table either fails with one of the import's error
    // texts or imports exactly the records that are whole in the cut file.
    const std::set<std::string> errorTexts { "Shape file could not be opened.",
                                             "Shape file contains no objects.",
                                             "Shape file is damaged.",
                                             "DBF file could not be opened.",
                                             "DBF file is damaged.",
                                             "No valid objects" };
    const char* const idTexts[] = { "sa->0", "sb->1", "sc->2" };
    const std::string good = fresh("good");
    int imports = 0;
    for (const char* extension : { "shp", "shx", "dbf" }) {
        QFile file(QString::fromStdString(Path("good", extension)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        for (int n = 0; n < bytes.size(); n += 7) {
            const std::string name = std::string("cut") + extension + std::to_string(n);
            fresh(name.c_str());
            const QByteArray cutBytes = bytes.left(n);
            QFile part(QString::fromStdString(Path(name.c_str(), extension)));
            ASSERT_TRUE(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
            part.write(cutBytes);
            part.close();
            chainProblems.clear();
            recordProblems.clear();
            ids.clear();
            Kestrels::sClearKRError();
            const std::string where = std::string(extension) + " cut to " + std::to_string(n) + " bytes";
            if (!Import(Path(name.c_str()))) {
                EXPECT_EQ(1u, errorTexts.count(Kestrels::KRError())) << where << ": " << Kestrels::KRError();
                continue;
            }
            ++imports;
            const int whole = WholeRecords(extension, cutBytes, int(squares.size()));
            std::string expectedIds;
            for (int r = 0; r < whole; ++r)
                expectedIds += (r ? " " : "") + std::string(idTexts[r]);
            EXPECT_EQ(expectedIds, MapText(ids)) << where;
            // Records that are not whole may be reported; a whole one must not be.
            for (const auto& problem : recordProblems)
                EXPECT_LE(whole, problem.first) << where << ": " << ProblemsText(recordProblems);
            EXPECT_EQ("", ProblemsText(chainProblems)) << where;
            const auto geography = Result();
            ASSERT_EQ(whole, geography->GetChainCount()) << where;
            for (int r = 0; r < whole; ++r)
                EXPECT_EQ("[0,1]=" + std::to_string(2 * r), ValuesText(*geography, r)) << where; // square at x = 2r
        }
    }
    // The table cut just before its end-of-file mark still holds every record.
    EXPECT_LE(1, imports);
}

TEST_F(ShapefileImport, AddingToATarget)
{
    const std::string first = Write("first", SHPT_POINT, { Point(1, 1), Point(2, 2) }, kIdField, { { "a" }, { "b" } });
    gTimes = { { 0, Range("[0,10]") }, { 1, Range("[0,10]") } };
    ASSERT_TRUE(Import(first));
    auto target = Result();
    ASSERT_EQ("sa->0 sb->1", MapText(ids));

    // "a" is known and gets a new observation that wins its overlap; "c" is new; every record of
    // the known "b" is refused, so its chain stays as it was.
    const std::string second =
        Write("second", SHPT_POINT, { Point(5, 5), Point(6, 6), Point(7, 7) }, kIdField, { { "a" }, { "" }, { "c" } });
    gTimes = { { 0, Range("[5,20]") }, { 2, Range("[0,3]") } };
    recordProblems.clear();
    ASSERT_TRUE(Import(second, 0, target.get(), true)) << Kestrels::KRError();
    EXPECT_EQ("1:3", ProblemsText(recordProblems));
    EXPECT_EQ("sa->0 sb->1 sc->2", MapText(ids));
    const auto merged = Result();
    EXPECT_EQ("[0,5)=1 [5,20]=5", ValuesText(*merged, 0));
    EXPECT_EQ("[0,10]=2", ValuesText(*merged, 1));
    EXPECT_EQ("[0,3]=7", ValuesText(*merged, 2));

    // A known id whose only record is refused is skipped with its problem, not an internal error.
    const std::string third =
        Write("third", SHPT_MULTIPOINT, { { { QPointF(1, 1), QPointF(2, 2) } } }, kIdField, { { "b" } });
    recordProblems.clear();
    EXPECT_TRUE(Import(third, 0, merged.get(), true)) << Kestrels::KRError();
    EXPECT_EQ("0:1", ProblemsText(recordProblems));
    EXPECT_EQ("[0,10]=2", ValuesText(*Result(), 1));

    QMap<KRDatum, int> none;
    ids = none;
    EXPECT_EQ("No objects in target geography", AssertionCondition([&] { Import(first, 0, target.get()); }));
}

TEST_F(ShapefileImport, OneRangeWithFusedGroups)
{
    const std::vector<Field> fields { { "ZONE", 'N', 4, 0 } };
    const std::string shp = Write(
        "fuse", SHPT_POLYGON, { { Square(0, 0, 1) }, { Square(5, 5, 1) }, { Square(2, 0, 1) }, { Square(4, 0, 1) } },
        fields, { { "7" }, { "3" }, { "7" }, { "7" } });
    ASSERT_TRUE(ImportOneRange(shp, -1, 0));
    // Without a target a group's id is the number of its first record: group 3 is record 1
    // (chain 0), group 7 records 0, 2 and 3 fused (chain 1).
    EXPECT_EQ("i0->1 i1->0", MapText(ids));
    const auto geography = Result();
    ASSERT_EQ(2, geography->GetChainCount());
    const HilbertTree* tree = geography->GetRTree();
    const int id = geography->GetChainById(1)->GetObservations().front().second;
    {
        HilbertTreeRecordLoader loan(tree, id);
        const auto* fused = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
        ASSERT_TRUE(fused);
        EXPECT_EQ(3, fused->GetVertices().size());
        EXPECT_DOUBLE_EQ(3.0, fused->GetArea());
        EXPECT_EQ(0, fused->GetVertices()[0].boundingRect().left());
        EXPECT_EQ(2, fused->GetVertices()[1].boundingRect().left());
        EXPECT_EQ(4, fused->GetVertices()[2].boundingRect().left());
    }
    EXPECT_EQ("[10,20)", RangeText(geography->GetChainById(1)->GetObservations().front().first));

    EXPECT_FALSE(ImportOneRange(shp, -1, 1));
    EXPECT_STREQ("Invalid fuse-object id field", Kestrels::KRError());
}

TEST_F(ShapefileImport, OneRangeIntoATarget)
{
    const std::vector<Field> fields { { "CODE", 'N', 12, 0 }, { "NAME", 'C', 8, 0 } };
    const std::string first =
        Write("base", SHPT_POINT, { Point(1, 1), Point(2, 2) }, fields, { { "000123456789", "a" }, { "7", "b" } });
    ASSERT_TRUE(ImportOneRange(first, -1, -1));
    auto target = Result();
    // Without a target the ids are record numbers; the caller maps its own ids for the next import.
    ids.clear();
    ids.insert(KRDatum("000123456789"), 0);
    ids.insert(KRDatum("7"), 1);

    const std::string second = Write("more", SHPT_POINT, { Point(5, 5), Point(6, 6), Point(8, 8) }, fields,
                                     { { "000123456789", "c" }, { "42", "d" }, { "", "e" } });
    ASSERT_TRUE(ImportOneRange(second, 0, -1, target.get())) << Kestrels::KRError();
    // A wide numeric merge column gives text ids: the first record joins chain 0 and wins its range,
    // 42 is new, the third has no id.
    EXPECT_EQ("2:3", ProblemsText(recordProblems));
    EXPECT_EQ("s000123456789->0 s42->2 s7->1", MapText(ids));
    const auto merged = Result();
    EXPECT_EQ("[10,20)=5", ValuesText(*merged, 0));
    EXPECT_EQ("[10,20)=2", ValuesText(*merged, 1));
    EXPECT_EQ("[10,20)=6", ValuesText(*merged, 2));

    EXPECT_FALSE(ImportOneRange(second, 5, -1, target.get()));
    EXPECT_STREQ("Invalid merge id field", Kestrels::KRError());
}

TEST_F(ShapefileImport, OneRangeProgressFollowsRecordNumbers)
{
    std::vector<Shape> points;
    std::vector<std::vector<const char*>> rows;
    for (int i = 0; i < 200; ++i) {
        // shapelib's writer takes a first point at (0, 0) for an unset header box, so none is there.
        points.push_back(Point(i + 1, i + 1));
        rows.push_back({ "x" });
    }
    const std::string shp = Write("many", SHPT_POINT, points, kIdField, rows);
    ASSERT_TRUE(ImportOneRange(shp, -1, -1, nullptr, Progress));
    EXPECT_EQ("", ProblemsText(recordProblems));
    ASSERT_EQ(200u, gProgress.size());
    EXPECT_EQ(75, gProgress[150]);

    // Every record without an object: no chain at all.
    const std::string nothing =
        Write("nothing", SHPT_POLYGON, { { { { 0, 0 }, { 1, 1 }, { 0, 1 } } } }, kIdField, { { "x" } });
    EXPECT_FALSE(ImportOneRange(nothing, -1, -1));
    EXPECT_STREQ("No valid objects were found", Kestrels::KRError());
}

TEST(ShapefileIds, ConvertDatum)
{
    const struct
    {
        int kind;
        KRDatum value;
        const char* text;
    } cases[] = {
        // Doubles as text keep 15 significant digits without trailing zeros, as printf's %.15g
        // writes them, so that 7.25 matches the text id "7.25".
        { 2, KRDatum(7.25), "s7.25" },  { 2, KRDatum(123456789.5), "s123456789.5" },
        { 2, KRDatum(3.0), "s3" },      { 2, KRDatum(-42), "s-42" },
        { 0, KRDatum(-3.7), "i-3" },    // cut toward zero
        { 0, KRDatum("42abc"), "i42" }, // the leading number, as atoi reads it
        { 1, KRDatum(5), "d5" },        { 1, KRDatum(" 2.5e1x"), "d25" },
        { 0, KRDatum(9), "i9" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, KeyText(ConvertDatum(c.kind, c.value))) << c.text;
    EXPECT_EQ(-1, ConvertDatum(5, KRDatum(1)).type);
}

namespace {
// Copies a triple of the damaged shapefiles into the folder and returns its .shp path.
std::string DamagedCopy(const QTemporaryDir& dir, const char* name)
{
    for (const char* extension : { "shp", "shx", "dbf" }) {
        const QString file = QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(extension));
        QFile::copy(TestPaths::Data(QStringLiteral("bad-shapefiles/")) + file, dir.filePath(file));
    }
    return dir.filePath(QStringLiteral("%1.shp").arg(QLatin1String(name))).toStdString();
}

std::string BoxText(const Rect2D& box)
{
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(box.xmin).arg(box.ymin).arg(box.xmax).arg(box.ymax).toStdString();
}
} // namespace

TEST_F(ShapefileImport, NonFiniteCoordinatesGiveAClearResult)
{
    // The records as GDAL's ogrinfo and a plain reading of the record headers show them. A record
    // with a NaN coordinate is refused as having no object (1); a header box with a NaN is replaced
    // by the box of the records that can be read. Before, these crashed (a double delete) or let the
    // line's "Bad line" escape.
    const struct
    {
        const char* name;
        bool oneRange;
        const char* error; // empty when the import succeeds
        const char* problems;
        int objects;
        const char* box;
    } cases[] = {
        { "nan-point-x", false, "", "0:1", 2, "(1,1)-(5,4)" },
        { "nan-point-x", true, "", "0:1", 2, "(1,1)-(5,4)" },
        { "nan-index-box", false, "", "", 3, "(1,1)-(5,4)" },
        { "nan-index-box", true, "", "", 3, "(1,1)-(5,4)" },
        // Records 0 and 1 share the id "1" and the time: the later one wins.
        { "nan-index-box-small", false, "", "", 2, "(1,1)-(5,4)" },
        { "nan-index-box-small", true, "", "", 3, "(1,1)-(5,4)" },
        // Record 0's shape type is no type at all; the box is that of record 1, (5,5)-(6,7).
        { "nan-index-box-lines", true, "", "0:1", 1, "(5,5)-(6,7)" },
        // Record 1 is a null shape, so nothing is left; groups go in id order (".25TPRO\"G", "0.00F").
        { "nan-line-vertex", false, "Import canceled", "1:1 0:1", 0, "" },
        { "nan-line-vertex", true, "No valid objects were found", "0:1 1:1", 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.oneRange ? " over one range" : " per record"));
        recordProblems.clear();
        ids.clear();
        Kestrels::sClearKRError();
        const std::string shp = DamagedCopy(dir, c.name);
        const bool built = c.oneRange ? ImportOneRange(shp, 0, -1) : Import(shp);
        EXPECT_EQ(c.problems, ProblemsText(recordProblems));
        if (*c.error) {
            EXPECT_FALSE(built);
            EXPECT_STREQ(c.error, Kestrels::KRError());
            continue;
        }
        ASSERT_TRUE(built) << Kestrels::KRError();
        const auto geography = Result();
        EXPECT_EQ(c.objects, geography->GetObjectCount());
        EXPECT_EQ(c.box, BoxText(geography->GetBoundingRect().Space()));
    }
}

TEST_F(ShapefileImport, PolygonsOfSingleVertexParts)
{
    // A part of one vertex is closed on itself and leaves an empty ring once its closing vertex is
    // dropped. A record of nothing else yields no object (1) in both imports instead of a polygon
    // without a box; beside a square ring it changes nothing of the square.
    const Shape single { { QPointF(3, 3) } };
    const Shape twoSingles { { QPointF(1, 1) }, { QPointF(2, 2) } };
    const Shape squareAndSingle { Square(0, 0, 4), { QPointF(1, 1) } };
    const std::string shp = Write("singles", SHPT_POLYGON, { single, twoSingles, squareAndSingle }, kIdField,
                                  { { "a" }, { "b" }, { "c" } });
    for (const bool oneRange : { false, true }) {
        SCOPED_TRACE(oneRange ? "over one range" : "per record");
        recordProblems.clear();
        chainProblems.clear();
        ids.clear();
        ASSERT_TRUE(oneRange ? ImportOneRange(shp, -1, -1) : Import(shp)) << Kestrels::KRError();
        EXPECT_EQ("0:1 1:1", ProblemsText(recordProblems));
        const auto geography = Result();
        EXPECT_EQ(1, geography->GetObjectCount());
        EXPECT_EQ("(0,0)-(4,4)", BoxText(geography->GetBoundingRect().Space()));
    }
}

TEST_F(ShapefileImport, RefusedRecordsLeaveTheTargetAsItWas)
{
    const std::string first =
        Write("first", SHPT_POINT, { Point(1, 1), Point(2, 2) }, { { "ID", 'C', 10, 0 } }, { { "10" }, { "12" } });
    ASSERT_TRUE(Import(first));
    const std::string targetPath = output;
    auto target = Result();
    const std::string before = ValuesText(*target, 0) + " | " + ValuesText(*target, 1);

    // Record 0 (id "10") has a NaN x: chain 0 keeps what it had; chain 1 (id "12") gets the point
    // (5, 4) over [5,6], and the new id "1" the point (2, 3) as chain 2.
    gTimes = { { 2, Range("[5,6]") } };
    ASSERT_TRUE(Import(DamagedCopy(dir, "nan-point-x"), 0, target.get(), true)) << Kestrels::KRError();
    EXPECT_EQ("0:1", ProblemsText(recordProblems));
    EXPECT_EQ("s1->2 s10->0 s12->1", MapText(ids));
    const auto merged = Result();
    EXPECT_EQ("[0,1]=1", ValuesText(*merged, 0));
    EXPECT_EQ("[0,1]=2 [5,6]=5", ValuesText(*merged, 1));
    EXPECT_EQ("[0,1]=2", ValuesText(*merged, 2));
    EXPECT_EQ(before, ValuesText(*target, 0) + " | " + ValuesText(*target, 1));
    EXPECT_EQ(before, ValuesText(*OpenGeography(targetPath), 0) + " | " + ValuesText(*OpenGeography(targetPath), 1));
}
