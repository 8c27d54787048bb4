/*
 * Opens sample geodatabases, reads their tables, and builds geography files from them whose
 * chains, values and shapes are compared with the fixture data. The fixture class holds the open
 * geodatabase and the containers a build fills: problems, ids and the chains of each row. A test
 * opens a table, calls Build (one time range for all rows) or BuildPerRow (a range for each row),
 * and reopens the written file with Result. Because those containers are shared, a test that
 * builds more than once clears what must not carry over. The last test damages table files and
 * asks only for an orderly result.
 */
#include "AssertionText.h"
#include "GDBBuilders.h"
#include "GDBGeodatabase.h"
#include "GDBTable.h"
#include "GeographyFixtures.h"
#include "Geodatabase/GDBDefinition.h"
#include "HilbertTreeRecordLoader.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

// tests/data/geodatabase/sample.gdb is written by make_fixtures.sh there with GDAL's ogr2ogr from the
// CSV files beside it: the values expected here are those typed into the CSV files, and the field
// types those the script asks for (ogrinfo -al and "GetLayerDefinition" show the same).

namespace {
const QString kSample = TestPaths::Data(QStringLiteral("geodatabase/sample.gdb"));

// Writes each pair as "row:code" with a space between pairs: (0,1) and (1,1) become "0:1 1:1", and
// no problems give an empty string.
std::string ProblemsText(const QVector<QPair<int, int>>& problems)
{
    std::string s;
    for (const auto& p : problems)
        s += (s.empty() ? "" : " ") + std::to_string(p.first) + ":" + std::to_string(p.second);
    return s;
}

// One bracket for each row, so a row without chains still shows: {0,1,2} and {3} become "[0,1,2]
// [3]", while an empty first row gives "[] [0]".
std::string ChainsText(const QVector<QVector<int>>& rowChains)
{
    std::string s;
    for (const QVector<int>& chains : rowChains) {
        s += s.empty() ? "" : " ";
        std::string row;
        for (int c : chains)
            row += (row.empty() ? "" : ",") + std::to_string(c);
        s += "[" + row + "]";
    }
    return s;
}

class GeodatabaseBuild : public ::testing::Test
{
protected:
    // Qt's test mode moves the standard writable locations to separate test folders, which keeps
    // the user's own settings and caches out of the run.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        // The error text outlives a single test, so a text left by an earlier one would otherwise
        // show up in this one.
        Kestrels::sClearKRError();
        ASSERT_TRUE(gdb.Open(kSample)) << gdb.Error().toStdString();
    }

    std::unique_ptr<GDBTable> Table(const char* path)
    {
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. Callers therefore
        // check the pointer again before they use it.
        std::unique_ptr<GDBTable> table = gdb.OpenTable(QString::fromLatin1(path));
        EXPECT_TRUE(table) << path;
        return table;
    }

    // The default range is [0,10), closed at the start and open at the end. With idField at -1 no
    // field supplies ids, and rows are not joined into common chains.
    bool Build(GDBTable& table, Kestrels* target = nullptr, int idField = -1,
               const timeRange& range = timeRange(0, 10, true, false))
    {
        // Each build gets a new file name, out1.geo, out2.geo and so on, so a geography still open
        // from an earlier build, such as a merge target, is not written over.
        output = dir.filePath(QStringLiteral("out%1.geo").arg(++outputs)).toStdString();
        return BuildFromGeodatabase(target, true, table, output.c_str(), idField, range, chainProblems, recordProblems,
                                    ids, rowChains, false, nullptr);
    }

    // Ranges are matched to rows by position, so ranges[0] belongs to the first row.
    bool BuildPerRow(GDBTable& table, const QVector<timeRange>& ranges, int idField, Kestrels* target = nullptr)
    {
        output = dir.filePath(QStringLiteral("out%1.geo").arg(++outputs)).toStdString();
        return BuildFromGeodatabase(target, true, table, output.c_str(), idField, ranges, chainProblems, recordProblems,
                                    ids, rowChains, false, nullptr);
    }

    // Opens the file named by output, which is the one of the latest build. Call it before the
    // next build if the earlier result is still needed.
    std::unique_ptr<Kestrels> Result() const { return OpenGeography(output); }

    // The first observation's object of the chain.
    template <typename F>
    static void WithObject(const Kestrels& geography, int chain, F&& f)
    {
        const KRObjectChain* c = geography.GetChainById(chain);
        ASSERT_TRUE(c);
        // The second member of the first observation is the record to load. The object is handed
        // to f while the loader is still in scope, so f must not keep the pointer.
        HilbertTreeRecordLoader loan(geography.GetRTree(), c->GetObservations().front().second);
        f(loan.GetTreeObject());
    }

    GDBGeodatabase gdb;
    QTemporaryDir dir;
    std::string output;
    int outputs = 0;
    QVector<QPair<int, int>> chainProblems;
    QVector<QPair<int, int>> recordProblems;
    // Object id to chain number. A test that builds into a target fills it beforehand with the
    // target's objects.
    QMap<KRDatum, int> ids;
    QVector<QVector<int>> rowChains;
};
} // namespace

TEST_F(GeodatabaseBuild, RootFeatureClassesOnly)
{
    // "nested" lies in the feature dataset "fd"; "attributes" has no shape field.
    QStringList classes = gdb.FeatureClasses();
    // Sorted so that the comparison does not depend on the order in which the classes are listed.
    classes.sort();
    EXPECT_EQ(classes.join(QLatin1Char(' ')).toStdString(), R"(\curves \lines \multipoints \points \polygons)");
    EXPECT_TRUE(gdb.OpenTable(QStringLiteral("\\fd\\nested")));
    EXPECT_FALSE(gdb.OpenTable(QStringLiteral("\\none")));

    GDBGeodatabase other;
    // Three ways to be no geodatabase: an ordinary folder, a plain file and a path that does not
    // exist. A geodatabase holding no feature class does open, and its list is empty.
    EXPECT_FALSE(other.Open(dir.path()));
    EXPECT_FALSE(other.Open(TestPaths::Data(QStringLiteral("geodatabase/points.csv"))));
    EXPECT_FALSE(other.Open(dir.filePath(QStringLiteral("missing.gdb"))));
    ASSERT_TRUE(other.Open(TestPaths::Data(QStringLiteral("geodatabase/tableonly.gdb"))));
    EXPECT_TRUE(other.FeatureClasses().isEmpty());
}

TEST_F(GeodatabaseBuild, FieldsInGeodatabaseOrderWithEsriTypes)
{
    auto table = Table("\\points");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Path().toStdString(), "\\points");
    EXPECT_EQ(table->GeometryType().toStdString(), "esriGeometryPoint");
    const char* names[] = { "SHAPE", "OBJECTID", "id", "small", "f32", "real", "name", "when", "guid", "xml" };
    // Esri field type codes in the order of the names above: 7 geometry, 6 object id, 1 integer, 0
    // small integer, 2 single, 3 double, 4 string, 5 date, 10 GUID, 12 XML.
    const int types[] = { 7, 6, 1, 0, 2, 3, 4, 5, 10, 12 };
    ASSERT_EQ(table->FieldCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(table->FieldName(i).toStdString(), names[i]);
        EXPECT_EQ(table->FieldType(i), types[i]) << names[i];
    }
    EXPECT_EQ(table->RowCount(), 4);
    Rect2D box;
    ASSERT_TRUE(table->Extent(box));
    EXPECT_EQ(box.xmin, 1);
    EXPECT_EQ(box.xmax, 7);
    EXPECT_EQ(box.ymin, 2);
    EXPECT_EQ(box.ymax, 8);
}

// A definition is outside input too: one nested far deeper than any writer goes is read as one that
// does not parse (the table keeps GDAL's own field list), without the DOM parser recursing per level.
TEST(GeodatabaseDefinition, DeepDefinitionsAreRefusedBeforeTheDomParser)
{
    // Writes all opening tags and then as many closing ones, so the text is well formed at any
    // depth and only the depth can cause a refusal: nested(2) is "<a><a></a></a>".
    auto nested = [](int depth) {
        QString text;
        for (int i = 0; i < depth; ++i)
            text += QStringLiteral("<a>");
        for (int i = 0; i < depth; ++i)
            text += QStringLiteral("</a>");
        return text;
    };
    // The limit itself is still accepted and one level more is not. The last case is shallow but
    // has mismatched tags, so it is refused for its syntax.
    EXPECT_TRUE(GDBDefinitionParsable(nested(kDeepestDefinition)));
    EXPECT_FALSE(GDBDefinitionParsable(nested(kDeepestDefinition + 1)));
    EXPECT_FALSE(GDBDefinitionParsable(nested(300000)));
    EXPECT_FALSE(GDBDefinitionParsable(QStringLiteral("<a><b></a>")));
}

TEST_F(GeodatabaseBuild, RowValuesWithNulls)
{
    auto table = Table("\\points");
    ASSERT_TRUE(table);
    struct Row
    {
        qint64 oid;
        const char* id;
        const char* small;
        const char* f32;
        const char* real;
        const char* name;
        const char* when;
    };
    // "-" for a null; dates as yyyymmdd/hhmmss.
    const Row rows[] = { { 1, "1", "10", "1.5", "2.25", "alpha", "20010315/0" },
                         { 2, "2", "-", "2.5", "-", "beta", "20010315/93000" },
                         { 3, "-", "30", "-", "3.75", "-", "-" },
                         { 4, "2", "-4", "-0.5", "1e+10", "gamma", "19991231/235905" } };
    // Null is tested before the kind, so a null reads "-" in a field of any type. Times are plain
    // integers without leading zeros: half past nine in the morning is 93000 and midnight is 0.
    // Ten significant digits turn 1e10 into "1e+10".
    auto text = [&](int field) {
        const GDBFieldValue v = table->Value(field);
        if (v.null)
            return std::string("-");
        switch (v.kind) {
        case GDBSmallInteger:
        case GDBInteger: return std::to_string(v.integer);
        case GDBSingle:
        case GDBDouble: return QString::number(v.real, 'g', 10).toStdString();
        case GDBString: return v.text.toStdString();
        case GDBDate: return std::to_string(v.date) + "/" + std::to_string(v.time);
        default: return std::string("?");
        }
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(table->Next());
        SCOPED_TRACE(row.oid);
        EXPECT_EQ(table->OID(), row.oid);
        // Field 0 is the shape and field 1 the object id, so the values typed into the CSV start
        // at field 2.
        EXPECT_EQ(text(2), row.id);
        EXPECT_EQ(text(3), row.small);
        EXPECT_EQ(text(4), row.f32);
        EXPECT_EQ(text(5), row.real);
        EXPECT_EQ(text(6), row.name);
        EXPECT_EQ(text(7), row.when);
        // Object ids, shapes, GUIDs and XML read as null whatever the row holds.
        for (int field : { 0, 1, 8, 9 })
            EXPECT_TRUE(table->Value(field).null) << field;
    }
    // Next returns false at the end of the rows, and Failed tells that end from a read error.
    // After Restart the first row comes again.
    EXPECT_FALSE(table->Next());
    EXPECT_FALSE(table->Failed());
    table->Restart();
    ASSERT_TRUE(table->Next());
    EXPECT_EQ(table->OID(), 1);
}

TEST(GeodatabaseIdValue, EachFieldKindAsTheBuilderKeysIt)
{
    // Fills every member with a different value whatever the kind, so a key taken from the wrong
    // member shows: 42, 2.5, the text or the day.
    auto value = [](int kind, bool null = false) {
        GDBFieldValue v;
        v.kind = kind;
        v.null = null;
        v.integer = 42;
        v.real = 2.5;
        v.text = QStringLiteral("Ä7");
        v.date = 20010315;
        v.time = 93000;
        return v;
    };
    struct Case
    {
        GDBFieldValue value;
        int type; // -1 missing, 0 integer, 1 double, 2 text
        std::string shown;
    };
    // A date keys by its day alone; text keeps its UTF-8 bytes.
    const Case cases[] = { { value(GDBSmallInteger), 0, "42" },
                           { value(GDBInteger), 0, "42" },
                           { value(GDBSingle), 1, "2.5" },
                           { value(GDBDouble), 1, "2.5" },
                           { value(GDBString), 2,
                             "\xC3\x84"
                             "7" },
                           { value(GDBDate), 0, "20010315" },
                           { value(GDBInteger, true), -1, "" },
                           { value(GDBString, true), -1, "" },
                           { value(GDBGuid), -1, "" },
                           { value(GDBObjectId), -1, "" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.kind);
        const KRDatum id = GDBIdValue(c.value);
        // Must hold before the next step, which picks the member to print by this type.
        ASSERT_EQ(id.type, c.type);
        const std::string shown = c.type == 0   ? std::to_string(id.intValue)
                                  : c.type == 1 ? QString::number(id.dblValue).toStdString()
                                  : c.type == 2 ? id.strValue
                                                : std::string();
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(GeodatabaseBuild, PointsEachRowItsOwnChain)
{
    auto table = Table("\\points");
    ASSERT_TRUE(table);
    ASSERT_TRUE(Build(*table)) << Kestrels::KRError();
    // Without an id field the chains are numbered in row order, one for each point.
    EXPECT_EQ(ChainsText(rowChains), "[0] [1] [2] [3]");
    EXPECT_EQ(ProblemsText(recordProblems), "");
    auto geography = Result();
    ASSERT_EQ(geography->GetChainCount(), 4);
    const double xs[] = { 1, 3, 5, 7 };
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(ValuesText(*geography, rowChains[row][0]), "[0,10)=" + std::to_string(int(xs[row])));
        WithObject(*geography, rowChains[row][0], [&](const TreeObject* object) {
            const auto* point = dynamic_cast<const KRPoint*>(object);
            ASSERT_TRUE(point);
            // The fixture's y is one more than its x, so the point of row 2, shown as 5, has a
            // ymin of 6.
            EXPECT_EQ(point->GetObjectBounds().ymin, xs[row] + 1);
        });
    }
    // The definition's coordinate system (WGS 84 / UTM zone 17N as the script asks).
    EXPECT_TRUE(geography->GetProjectionSettings().GetWKTString().contains(QStringLiteral("WGS_1984_UTM_Zone_17N")));
}

TEST_F(GeodatabaseBuild, MultipointsKeepEveryPoint)
{
    auto table = Table("\\multipoints");
    ASSERT_TRUE(table);
    ASSERT_TRUE(Build(*table)) << Kestrels::KRError();
    // Every point becomes a chain of its own: the three points of the first row take chains 0 to 2
    // and the single point of the second takes chain 3.
    EXPECT_EQ(ChainsText(rowChains), "[0,1,2] [3]");
    auto geography = Result();
    EXPECT_EQ(ValuesText(*geography, 0), "[0,10)=10");
    EXPECT_EQ(ValuesText(*geography, 1), "[0,10)=11");
    EXPECT_EQ(ValuesText(*geography, 2), "[0,10)=13");
    EXPECT_EQ(ValuesText(*geography, 3), "[0,10)=20");
}

TEST_F(GeodatabaseBuild, LinesAndPolygonsWithHolesAndParts)
{
    auto lines = Table("\\lines");
    ASSERT_TRUE(lines);
    ASSERT_TRUE(Build(*lines)) << Kestrels::KRError();
    auto geography = Result();
    // Parts and their vertices as the CSV gives them.
    const char* parts[] = { "3", "2 3" };
    // Each text lists the vertex counts of a line's parts, so "2 3" is a line of two parts with
    // two and three vertices.
    for (int row = 0; row < 2; ++row) {
        WithObject(*geography, rowChains[row][0], [&](const TreeObject* object) {
            const auto* line = dynamic_cast<const KRLine*>(object);
            ASSERT_TRUE(line);
            std::string counts;
            for (const QVector<QPointF>& part : line->GetVertices())
                counts += (counts.empty() ? "" : " ") + std::to_string(part.size());
            EXPECT_EQ(counts, parts[row]);
        });
    }

    auto polygons = Table("\\polygons");
    ASSERT_TRUE(polygons);
    ASSERT_TRUE(Build(*polygons)) << Kestrels::KRError();
    // Reopened after the second build, because output now names the polygon file and the geography
    // held so far is still the one of the lines.
    geography = Result();
    // 10 x 10 less its 2 x 2 hole; two 5 x 5 parts; a 10 x 10 square.
    const double areas[] = { 96, 50, 100 };
    // Holes and further parts both count as rings: the square with a hole has two, and so has the
    // polygon of two parts.
    const int rings[] = { 2, 2, 1 };
    for (int row = 0; row < 3; ++row) {
        WithObject(*geography, rowChains[row][0], [&](const TreeObject* object) {
            const auto* polygon = dynamic_cast<const KRPolygon*>(object);
            ASSERT_TRUE(polygon);
            EXPECT_NEAR(polygon->GetArea(), areas[row], 1e-9) << row;
            EXPECT_EQ(polygon->GetVertices().size(), rings[row]) << row;
        });
    }
}

TEST_F(GeodatabaseBuild, CurvesAreReported)
{
    auto table = Table("\\curves");
    ASSERT_TRUE(table);
    ASSERT_TRUE(Build(*table)) << Kestrels::KRError();
    // The curved row is reported with code 4 and gets no chain, but the build still succeeds. Row
    // 1 is then the first to make a chain and takes number 0.
    EXPECT_EQ(ProblemsText(recordProblems), "0:4");
    EXPECT_EQ(ChainsText(rowChains), "[] [0]");
}

TEST_F(GeodatabaseBuild, PolygonsOfSingleVertexParts)
{
    // onevertex.gdb (make_fixtures.sh): a polygon of one part of one vertex, one of two such parts,
    // and a 10 x 10 square beside such a part. A part of one vertex is closed on itself and leaves
    // an empty ring once its closing vertex is dropped: a row of nothing else yields no object in
    // both builds, and beside the square such a part changes nothing of the square.
    GDBGeodatabase singles;
    ASSERT_TRUE(singles.Open(TestPaths::Data(QStringLiteral("geodatabase/onevertex.gdb"))))
        << singles.Error().toStdString();
    std::unique_ptr<GDBTable> table = singles.OpenTable(QStringLiteral("\\polygons"));
    ASSERT_TRUE(table);
    // Found by name. The check after the loop matters because BuildPerRow refuses a field of -1,
    // which would hide what this test is about.
    int idField = -1;
    for (int f = 0; f < table->FieldCount(); ++f) {
        if (table->FieldName(f) == QLatin1String("id"))
            idField = f;
    }
    ASSERT_GE(idField, 0);
    for (const bool perRow : { false, true }) {
        SCOPED_TRACE(perRow ? "per row" : "over one range");
        // Both passes must be judged on their own output, and an id kept from the first must not
        // lead the second to an old chain.
        recordProblems.clear();
        chainProblems.clear();
        ids.clear();
        rowChains.clear();
        // One range for each of the three rows, equal to Build's default, so both kinds of build
        // must give the same result.
        const QVector<timeRange> ranges(3, timeRange(0, 10, true, false));
        ASSERT_TRUE(perRow ? BuildPerRow(*table, ranges, idField) : Build(*table)) << Kestrels::KRError();
        EXPECT_EQ(ProblemsText(recordProblems), "0:1 1:1");
        EXPECT_EQ(ChainsText(rowChains), "[] [] [0]");
        const auto geography = Result();
        EXPECT_EQ(geography->GetObjectCount(), 1);
        // Any vertex left over outside the square would widen this box, even if the area stayed at
        // 100.
        const Rect2D box = geography->GetBoundingRect().Space();
        EXPECT_EQ(box.xmin, 0);
        EXPECT_EQ(box.xmax, 10);
        EXPECT_EQ(box.ymin, 0);
        EXPECT_EQ(box.ymax, 10);
        WithObject(*geography, 0, [](const TreeObject* object) {
            const auto* polygon = dynamic_cast<const KRPolygon*>(object);
            ASSERT_TRUE(polygon);
            EXPECT_NEAR(polygon->GetArea(), 100, 1e-9);
        });
    }
}

TEST_F(GeodatabaseBuild, IntoATargetById)
{
    auto table = Table("\\points");
    ASSERT_TRUE(table);
    ASSERT_TRUE(Build(*table)) << Kestrels::KRError();
    auto target = Result();
    // The target's objects 1 and 2 are rows 0 and 1.
    ids.clear();
    // The keys are integers like the values of field 2, "id", which the build below uses to find
    // the chain of each row.
    ids.insert(KRDatum(1), rowChains[0][0]);
    ids.insert(KRDatum(2), rowChains[1][0]);
    // The new range [5,20) cuts the old [0,10) at 5. Row 0 has id 1 and extends chain 0. Rows 1
    // and 3 both have id 2 and the same range, so chain 1 first gets 3 and then 7 over it, which
    // is reported as 3:3. Chain 2 is named by no row and keeps [0,10)=5.
    ASSERT_TRUE(Build(*table, target.get(), 2, timeRange(5, 20, true, false))) << Kestrels::KRError();
    // Row 2 (object id 3) has a null id; row 3 carries id 2 again and wins the overlap with row 1.
    EXPECT_EQ(ProblemsText(recordProblems), "3:3");
    EXPECT_EQ(ChainsText(rowChains), "[0] [1] [] [1]");
    auto merged = Result();
    EXPECT_EQ(ValuesText(*merged, 0), "[0,5)=1 [5,20)=1");
    EXPECT_EQ(ValuesText(*merged, 1), "[0,5)=3 [5,20)=7");
    EXPECT_EQ(ValuesText(*merged, 2), "[0,10)=5");

    // Text ids against the target's integer keys are converted; an id field out of range is refused.
    EXPECT_FALSE(Build(*table, target.get(), 10));
    EXPECT_STREQ(Kestrels::KRError(), "Invalid object id field");
    QMap<KRDatum, int> none;
    ids = none;
    // A target with an empty id map is a broken precondition: it raises an assertion, whose text
    // is compared here, where a bad field index makes the build return false with an error text.
    EXPECT_EQ("No objects in target geography", AssertionCondition([&] { Build(*table, target.get(), 2); }));
}

TEST_F(GeodatabaseBuild, PerRowRangesMatchEqualIds)
{
    auto table = Table("\\points");
    ASSERT_TRUE(table);
    // Row 0 ends before it starts; rows 1 and 3 share id 2 and make one chain; row 2 has no id.
    const QVector<timeRange> ranges { timeRange(10, 0, true, true), timeRange(0, 10, true, true),
                                      timeRange(0, 1, true, true), timeRange(5, 20, true, true) };
    // Row 1 gives chain 0 the value 3 over [0,10], and row 3 gives it 7 over [5,20]. The later row
    // wins the overlap, so the first piece ends just before 5 and becomes [0,5). Row 2 has a null
    // id and is skipped without a report.
    ASSERT_TRUE(BuildPerRow(*table, ranges, 2)) << Kestrels::KRError();
    EXPECT_EQ(ProblemsText(recordProblems), "0:0 3:3");
    EXPECT_EQ(ChainsText(rowChains), "[] [0] [] [0]");
    EXPECT_EQ(ValuesText(*Result(), 0), "[0,5)=3 [5,20]=7");

    // A row beyond the list has no range.
    recordProblems.clear();
    ids.clear();
    // mid(1, 2) leaves two ranges, which now belong to rows 0 and 1. Rows 2 and 3 get code 0, the
    // same as a range that ends before it starts. Row 2 is reported this time although its id is
    // null.
    ASSERT_TRUE(BuildPerRow(*table, ranges.mid(1, 2), 2)) << Kestrels::KRError();
    EXPECT_EQ(ProblemsText(recordProblems), "2:0 3:0");
    // Build accepts -1 as "no id field", but a build with a range for each row needs one.
    EXPECT_FALSE(BuildPerRow(*table, ranges, -1));
    EXPECT_STREQ(Kestrels::KRError(), "Invalid object id field");
}

TEST_F(GeodatabaseBuild, TableWithoutSpatialReferenceIsRefused)
{
    auto table = Table("\\attributes");
    ASSERT_TRUE(table);
    EXPECT_FALSE(Build(*table));
    EXPECT_STREQ(Kestrels::KRError(), "Couldn't parse table definition");
    // The build stops at the definition, before any row has been given an entry.
    EXPECT_TRUE(rowChains.isEmpty());
}

// Cut and mutated table files of a copy: every step ends in a result, never a crash.
TEST_F(GeodatabaseBuild, DamagedTablesEndInAResult)
{
    // A fixed seed gives the same damage on every run, so a failing case can be repeated.
    std::mt19937 random(20261217);
    // The catalog, the table of definitions and the user tables with their indexes.
    QStringList files;
    for (const QString& name :
         QDir(kSample).entryList({ QStringLiteral("*.gdbtable"), QStringLiteral("*.gdbtablx") })) {
        // Skips the leading letter and reads the next eight characters as a hexadecimal table
        // number: a0000000a.gdbtable is table 10. Tables other than 1, 4 and those from 9 on are
        // left whole.
        const int number = name.mid(1, 8).toInt(nullptr, 16);
        if (number == 1 || number == 4 || number >= 9)
            files.append(name);
    }
    ASSERT_FALSE(files.isEmpty());
    const QString folder = dir.filePath(QStringLiteral("x.gdb"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The whole geodatabase is copied, so that the sample stays untouched and each case differs
    // from it in a single file.
    for (const QString& file : QDir(kSample).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(kSample).filePath(file), QDir(folder).filePath(file)));
    int refusals = 0;
    int cases = 0;
    for (const QString& name : files) {
        QFile original(QDir(kSample).filePath(name));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        // Cuts the file to its first 40 bytes, to half, and by just its last byte. The two
        // variants added below keep the length and overwrite up to eight bytes at random places.
        QVector<QByteArray> variants { bytes.left(40), bytes.left(bytes.size() / 2), bytes.left(bytes.size() - 1) };
        for (int m = 0; m < 2; ++m) {
            QByteArray mutated = bytes;
            // The isEmpty test keeps the remainder below from dividing by zero.
            for (int k = 0; k < 8 && !mutated.isEmpty(); ++k)
                mutated[int(random() % unsigned(mutated.size()))] = char(random() & 0xFF);
            variants.append(mutated);
        }
        for (const QByteArray& variant : variants) {
            SCOPED_TRACE(name.toStdString() + " " + std::to_string(variant.size()));
            ++cases;
            // A failed ASSERT in here leaves only the lambda, not the test.
            auto write = [&](const QByteArray& content) {
                QFile file(QDir(folder).filePath(name));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(content);
            };
            write(variant);
            // Puts the whole file back on every way out of this pass, including the continue
            // below, so damage does not add up over the cases. It is declared before the damaged
            // geodatabase and so is destroyed after it, when the file is no longer in use by that
            // object.
            struct Restore
            {
                std::function<void()> back;
                ~Restore() { back(); }
            } restore { [&] { write(bytes); } };
            GDBGeodatabase damaged;
            // A refusal is a valid outcome here and is only counted.
            if (!damaged.Open(folder)) {
                ++refusals;
                continue;
            }
            for (const QString& path : damaged.FeatureClasses()) {
                std::unique_ptr<GDBTable> table = damaged.OpenTable(path);
                if (!table) {
                    ++refusals;
                    continue;
                }
                // Names are read just to run the code on damaged data; there is nothing to compare
                // them with.
                for (int f = 0; f < table->FieldCount(); ++f)
                    table->FieldName(f);
                rowChains.clear();
                recordProblems.clear();
                // Cleared so that a text left by an earlier case cannot satisfy the check below.
                Kestrels::sClearKRError();
                // The build may succeed or fail on damaged data, but a failure must leave an error
                // text.
                if (!Build(*table)) {
                    EXPECT_STRNE(Kestrels::KRError(), "") << path.toStdString();
                }
                // Rows are read whether or not the build succeeded, and their values are not
                // compared.
                while (table->Next())
                    for (int f = 0; f < table->FieldCount(); ++f)
                        table->Value(f);
            }
        }
    }
    // If no case were refused, the damage would probably not have reached the reader at all. The
    // number of cases is printed on failure.
    EXPECT_GT(refusals, 0) << cases;
}
