// The File Geodatabase writer: the table definition as a document (checked by xmllint and against
// the formulas of its precision grid), and the feature class as GDAL's ogrinfo and R's sf read it
// back: field names, types and values in time order with nulls for missing values, dates and times
// of day, the coordinate system, a table replaced in an existing geodatabase, and the exports that
// cannot finish.

#include "GeographyExportFixture.h"

#include "CapturedWarnings.h"
#include "FileSizeLimit.h"
#include "GeographyFixtures.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "KRProjectionInfo.h"
#include "Kestrels.h"
#include "WKTParser.h"
#include "ProgressCanceller.h"
#include "UnwritableFolder.h"
#include "VELT_Progress.h"
#include "ModalAnswerer.h"
#include "base/ErrorReporting.h"
#include "base/ProcessValues.h"
#include "dialogs/ExportGeographyDlg.h"
#include "dialogs/OpenSaveGeodatabaseDlg.h"
#include "exporters/ExportCommands.h"
#include "geography/GeodatabaseExport.h"
#include "geography/GeodatabaseTableDefinition.h"
#include "velt_error.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QProgressDialog>
#include <QTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace GeographyExportTest;

namespace {

// GoogleTest takes ownership of the environment and sets it up before the first test. The constant
// exists so that the registration runs while static objects are initialised, before main.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Tag names of the direct children in document order. Text nodes and deeper elements are left out,
// so callers can compare both the set and the sequence of elements.
QStringList ChildNames(const QDomElement& parent)
{
    QStringList names;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

// Follows Fields, FieldArray, Field, Name down from the root. A missing element yields a null
// element in Qt's DOM, so a document without fields gives an empty list rather than a crash.
QStringList FieldNames(const QDomDocument& document)
{
    QStringList names;
    const QDomElement array = document.documentElement().firstChildElement("Fields").firstChildElement("FieldArray");
    for (QDomElement field = array.firstChildElement("Field"); !field.isNull();
         field = field.nextSiblingElement("Field"))
        names << field.firstChildElement("Name").text();
    return names;
}

// "name: type" of every field line of ogrinfo's summary.
QStringList SummaryFields(const QByteArray& summary)
{
    QStringList fields;
    // A word, a colon, a type and a bracketed width must follow one another, so "Geometry: Multi
    // Polygon" and "Feature Count: 98" do not match. The multiline option lets ^ match at the
    // start of each line.
    const QRegularExpression line(QStringLiteral("^(\\w+): ([A-Za-z0-9]+ \\([0-9.]+\\))"),
                                  QRegularExpression::MultilineOption);
    auto match = line.globalMatch(QString::fromUtf8(summary));
    while (match.hasNext()) {
        const auto m = match.next();
        fields << m.captured(1) + QStringLiteral(": ") + m.captured(2);
    }
    return fields;
}

// The number after "<name>" in the table definition ogrinfo shows.
double DefinitionNumber(const QByteArray& metadata, const char* name)
{
    // The content may not hold a "<", so the match stays inside a single element. An element that
    // occurs several times in the definition is read at its first place.
    const QRegularExpression element(QStringLiteral("<%1>([^<]+)</%1>").arg(QLatin1String(name)));
    const auto m = element.match(QString::fromUtf8(metadata));
    EXPECT_TRUE(m.hasMatch()) << name;
    // Without a match the captured text is empty and the result is 0. The expectation above has
    // then already failed under the element's name.
    return m.captured(1).toDouble();
}

QStringList Layers(const QString& gdb)
{
    // The names are sorted before they are returned, so expected lists are written alphabetically
    // whatever order the tables were made in.
    QStringList layers;
    const QRegularExpression line(QStringLiteral("^Layer: (\\w+)"), QRegularExpression::MultilineOption);
    auto match = line.globalMatch(QString::fromUtf8(RunText("ogrinfo", { "-ro", "-q", gdb })));
    while (match.hasNext())
        layers << match.next().captured(1);
    layers.sort();
    return layers;
}

// Stands in for the user when the exporter asks something. The hook set in SetUp notes the
// question and runs the next queued answer, which lets a test change the outside world at the
// moment of the question.
class GeodatabaseWriting : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        GeodatabaseExport::question = [this](const QString& title, const QString& text) {
            questions << title + QStringLiteral(": ") + text;
            // The answer is taken off the queue and then called, so it serves one question. With
            // no answer left the reply is false, which ends a chain of retries instead of looping
            // forever.
            return answers.isEmpty() ? false : answers.takeFirst()();
        };
    }
    void TearDown() override
    {
        // The hook captured this fixture, so it has to go before the fixture does. A later
        // question would otherwise call into a destroyed object.
        GeodatabaseExport::question = nullptr;
        Fixture::TearDown();
    }

    // Makes one object per point, in the order given, all existing over the same range. Object
    // numbers in the exported rows are therefore positions in the vector. The box is passed
    // separately because the precision grid is derived from it and not from the points.
    MGeoVectorData* Points(const QVector<QPointF>& points, const QString& name, TimeFormat format = PlainNumber,
                           const timeRange& range = timeRange(0, 10, true, true),
                           const Rect2D& box = Rect2D { -100, 100, -100, 100 })
    {
        // Each object gets a list with a single shape, valid for the whole range.
        QVector<ObjectShapes> objects;
        for (const QPointF& p : points)
            objects.append({ { range, new KRPoint(p.x(), p.y()) } });
        return Build(objects, name, format, box);
    }

    QStringList questions;
    QList<std::function<bool()>> answers;
};

} // namespace

// Checks the grid for four boxes. The origin is the box's minimum less a thousandth of its side,
// and the scale is 2^53 divided by the longer side widened by 1.002. A box of 10 by 40 gives the
// origin (-0.01, -0.04) and the scale 2^53 / 40.08, because the height is the longer side.
TEST_F(GeodatabaseWriting, TheDefinitionHoldsTheStandardFieldsIndexesAndGrid)
{
    // Points spread over x 0 to 1000 and y 0 to 500: the widened box is x -1 to 1001, y -0.5 to 500.5.
    MGeoVectorData* points = Points({ { 0, 0 }, { 1000, 500 } }, "my map (2010).shp", PlainNumber,
                                    timeRange(0, 10, true, true), Rect2D { 0, 1000, 0, 500 });
    MGeoVectorData* higher =
        Points({ { 0, 0 }, { 10, 40 } }, "higher", PlainNumber, timeRange(0, 10, true, true), Rect2D { 0, 10, 0, 40 });
    // The box has no width and no height, so widening by a thousandth adds nothing. The origin
    // stays at (7, 8), and the side of one unit keeps the scale from being a division by zero.
    MGeoVectorData* one = Points({ { 7, 8 } }, "one", PlainNumber, timeRange(0, 10, true, true), Rect2D { 7, 7, 8, 8 });
    // Built without a box of its own. The expected origin of -100.2 and side of 200.4 follow from
    // a box of -100 to 100: 200 * 0.001 = 0.2 on either side.
    MGeoVectorData* polygons =
        Build({ { { timeRange(0, 10, true, true), UnitSquare(0, 0) } } }, "squares", PlainNumber);
    ASSERT_TRUE(points && higher && one && polygons);
    // Up to 2^53 a double holds whole numbers without gaps, so a coordinate counted in grid steps
    // across the longer side stays exact.
    const double two53 = 9007199254740992.0;
    struct Case
    {
        const char* what;
        MGeoVectorData* geography;
        QStringList fields;
        double xOrigin, yOrigin, xyScale;
        // Empty where the geometry has no length or area. Any other text makes the test expect the
        // two measure fields to be named in the definition.
        const char* measures;
    } cases[] = {
        { "points wider than high", points, { "OBJECTID", "SHAPE" }, -1, -0.5, two53 / 1002, "" },
        { "points higher than wide", higher, { "OBJECTID", "SHAPE" }, -0.01, -0.04, two53 / 40.08, "" },
        // One place: the box counts as one unit wide.
        { "one point", one, { "OBJECTID", "SHAPE" }, 7, 8, two53, "" },
        { "polygons",
          polygons,
          { "OBJECTID", "SHAPE", "ShapeLength", "ShapeArea" },
          -100.2,
          -100.2,
          two53 / 200.4,
          "Shape" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled by the call with the names it has used, and started empty here so that names of
        // the previous case do not count as taken.
        QSet<QString> reserved;
        const QDomDocument document = GeodatabaseTableDefinition::CreateFeatureClassDefinition(
            *c.geography->GetKestrels(), reserved, c.geography->GetName());
        EXPECT_EQ(c.fields, FieldNames(document));
        QSet<QString> upper;
        for (const QString& f : c.fields)
            upper << f.toUpper();
        // The names are reserved in upper case. That is how a data column called "objectid" can be
        // seen to clash with OBJECTID although the spelling differs.
        EXPECT_EQ(upper, reserved);
        const QDomElement root = document.documentElement();
        EXPECT_EQ(QStringLiteral("esri:DataElement"), root.tagName());
        // Counts the root's direct children, so an element that is dropped or added is noticed
        // even where no other check names it.
        EXPECT_EQ(31, ChildNames(root).size());
        // A missing element and an empty one both read as an empty text, so points pass with
        // either form.
        EXPECT_EQ(QString(c.measures).isEmpty() ? QString() : QStringLiteral("ShapeArea"),
                  root.firstChildElement("AreaFieldName").text());
        EXPECT_EQ(QString(c.measures).isEmpty() ? QString() : QStringLiteral("ShapeLength"),
                  root.firstChildElement("LengthFieldName").text());
        const QDomElement reference = root.firstChildElement("SpatialReference");
        EXPECT_EQ(QStringLiteral("esri:UnknownCoordinateSystem"), reference.attribute("xsi:type"));
        EXPECT_TRUE(reference.firstChildElement("WKT").isNull());
        EXPECT_DOUBLE_EQ(c.xOrigin, reference.firstChildElement("XOrigin").text().toDouble());
        EXPECT_DOUBLE_EQ(c.yOrigin, reference.firstChildElement("YOrigin").text().toDouble());
        const double scale = reference.firstChildElement("XYScale").text().toDouble();
        // The margin is relative because the scale is near 10^13 and has been through decimal
        // text.
        EXPECT_NEAR(c.xyScale, scale, c.xyScale * 1e-14);
        // The tolerance is ten grid steps. For the first case one step is 1002 / 2^53, about
        // 1.1e-13, so the tolerance is about 1.1e-12.
        EXPECT_NEAR(10 / c.xyScale, reference.firstChildElement("XYTolerance").text().toDouble(),
                    1e-14 * 10 / c.xyScale);
        // xmllint takes the document as well-formed XML.
        const QString file = File(QStringLiteral("definition.xml"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(document.toByteArray(1));
        // Closing writes out what QFile still buffers. The other process would otherwise read a
        // file that is short or empty.
        out.close();
        RunText("xmllint", { "--noout", file });
    }

    // The remaining checks look at one document in detail, the one whose geography has a name that
    // is not legal for a table.
    QSet<QString> reserved;
    QDomDocument document =
        GeodatabaseTableDefinition::CreateFeatureClassDefinition(*points->GetKestrels(), reserved, points->GetName());
    const QDomElement root = document.documentElement();
    // Each character that may not stand in a table name becomes one underscore: the space and the
    // "(" give two, and so do the ")" and the ".".
    for (const char* element : { "Name", "AliasName" })
        EXPECT_EQ(QStringLiteral("my_map__2010__shp"), root.firstChildElement(element).text()) << element;
    EXPECT_EQ(QStringLiteral("\\Quorvanta\\my_map__2010__shp"), root.firstChildElement("CatalogPath").text());
    QDomElement array = root.firstChildElement("Fields").firstChildElement("FieldArray");
    QDomElement objectId = array.firstChildElement("Field");
    QDomElement shape = objectId.nextSiblingElement("Field");
    // The order of the elements is compared as well as their presence. The two fields differ in
    // one place: OBJECTID has Editable where SHAPE has GeometryDef.
    EXPECT_EQ(QStringList({ "Name", "Type", "IsNullable", "Length", "Precision", "Scale", "Required", "Editable",
                            "AliasName", "ModelName" }),
              ChildNames(objectId));
    EXPECT_EQ(QStringLiteral("false"), objectId.firstChildElement("IsNullable").text());
    EXPECT_EQ(QStringList({ "Name", "Type", "IsNullable", "Length", "Precision", "Scale", "Required", "GeometryDef",
                            "AliasName", "ModelName" }),
              ChildNames(shape));
    // The shape index holds its own copy of the whole geometry definition.
    const QDomElement index =
        root.firstChildElement("Indexes").firstChildElement("IndexArray").lastChildElement("Index");
    EXPECT_EQ(QStringLiteral("FDO_SHAPE"), index.firstChildElement("Name").text());
    const QDomElement copied =
        index.firstChildElement("Fields").firstChildElement("FieldArray").firstChildElement("Field");
    // Qt's DOM handles refer to shared nodes. If the index held the same node as the field, the
    // new text would show up there too, so altering one and reading the other proves that the copy
    // is deep.
    shape.firstChildElement("GeometryDef").firstChildElement("GeometryType").firstChild().setNodeValue("changed");
    EXPECT_EQ(QStringLiteral("esriGeometryPoint"),
              copied.firstChildElement("GeometryDef").firstChildElement("GeometryType").text());
    EXPECT_FALSE(copied.firstChildElement("GeometryDef").firstChildElement("SpatialReference").isNull());
}

TEST_F(GeodatabaseWriting, AnInternalErrorLeavesNothingBehind)
{
    // A mixed store fails before anything is built.
    VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(0, 10, true, true)), nullptr, nullptr);
    // A point object and a polygon object in one store are what makes its type GeoMixed, which the
    // assertion below confirms before the definition is asked for.
    AddChains(builder, { { { timeRange(0, 10, true, true), new KRPoint(1, 1) } },
                         { { timeRange(0, 10, true, true), UnitSquare(2, 2) } } });
    const QString path = File("mixed.geo");
    ASSERT_TRUE(builder.Finish(path.toUtf8().constData(), nullptr));
    const std::unique_ptr<Kestrels> mixed = OpenGeography(path.toStdString());
    ASSERT_EQ(GeoMixed, mixed->GetGeographyType());
    QSet<QString> reserved;
    // The failure marker after the call is reached only if nothing is thrown. An exception of
    // another type is not caught here and fails the test through GoogleTest.
    try {
        GeodatabaseTableDefinition::CreateFeatureClassDefinition(*mixed, reserved, "mixed");
        ADD_FAILURE() << "no error";
    } catch (const velt_error& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("Mixed object-type export not supported"));
    }
    // The refusal comes before any field name is reserved, so a caller could go on using the same
    // set.
    EXPECT_TRUE(reserved.isEmpty());
    // An error after the geodatabase was made (a dataset the geography does not have) removes it.
    MGeoVectorData* geography = Points({ { 1, 1 } }, "points");
    ASSERT_TRUE(geography);
    QStringList errors;
    // The handler is global to the process, so the former one is kept and put back after the
    // export.
    const ErrorReporting::ExceptionDialog shown = ErrorReporting::exceptionDialog;
    ErrorReporting::exceptionDialog = [&](const QString& message, const QString&, const QString&) {
        errors << message;
    };
    // The id belongs to no dataset of this geography. The export reports the error through the
    // handler and returns false instead of letting an exception out.
    EXPECT_FALSE(
        geography->ExportGeodatabase(QString(), { DataId(12345) }, File("failed.gdb"), 0, 10, TimeStep(), false));
    // Restored before the next assertion, since a failing ASSERT returns from the test at once and
    // would leave behind a handler that refers to the local list.
    ErrorReporting::exceptionDialog = shown;
    ASSERT_EQ(1, errors.size());
    EXPECT_TRUE(errors[0].endsWith("exporting the geodatabase.  We apologize for any inconvenience."))
        << qPrintable(errors[0]);
    // The geodatabase is a folder, so its absence means that all the files already made in it are
    // gone.
    EXPECT_FALSE(QFileInfo::exists(File("failed.gdb")));
}

// Writes 49 tracts over two years and has two independent readers check them. Values change at the
// start of 2002, so a tract gives two rows, 98 in all, with the 49 rows of 2001 first.
TEST_F(GeodatabaseWriting, TractsReadBackByGdalAndR)
{
    // A reader that is not installed fails the test rather than skipping it, and the message names
    // the script that sets it up.
    for (const char* program : { "Rscript", "ogrinfo" })
        ASSERT_FALSE(QStandardPaths::findExecutable(program).isEmpty()) << program << " (scripts/setup-deps.sh)";
    MGeoVectorData* geography = Import("columbus", timeRange(jan2001, jan2003, true, false), DateOnly);
    ASSERT_TRUE(geography);
    const Columns c = ReadColumns("columbus", "CRIME", "NEIG");
    ASSERT_EQ(49, c.decimal.size());
    const QVector<double>& crime = c.decimal;
    const QVector<int>& neig = c.integer;
    // The end is left out, so the first instant of 2002 belongs to the second stamp alone and the
    // two do not overlap.
    const TimeStamp y2001(jan2001, jan2002, true, false);
    const TimeStamp y2002(jan2002, jan2003, true, false);
    // The longest label, "periphery", has nine characters, which is where the width in "label:
    // String (9.0)" comes from. The other label carries a letter outside ASCII to test the
    // encoding.
    QVector<QString> labels(49);
    for (int i = 0; i < 49; ++i)
        labels[i] = i % 2 ? QString::fromUtf8("Zürich") : QStringLiteral("periphery");
    // Object 4 has no crime rate in 2001, object 7 no value at all in 2002.
    const QList<DataId> ids = {
        AddSlices<double>(geography, "crime rate", DataTypeCode::Decimal,
                          { { y2001, crime, { 4 } }, { y2002, crime, { 7 } } }),
        AddSlices<int>(geography, "NEIG", DataTypeCode::Integer, { { y2001, neig, {} }, { y2002, neig, { 7 } } }),
        AddSlices<QString>(geography, "label", DataTypeCode::Text, { { y2001, labels, {} }, { y2002, labels, { 7 } } }),
    };
    const QString gdb = File("out.gdb");
    CapturedWarnings warnings;
    // A text for missing values is given, yet the checks below expect nulls: in a geodatabase a
    // missing value is not written as -9999.
    ASSERT_TRUE(geography->ExportGeodatabase(QStringLiteral("-9999"), ids, gdb, jan2001, jan2003, TimeStep(), false));
    EXPECT_EQ(QStringList(), QStringList(warnings));

    const QByteArray summary = RunText("ogrinfo", { "-ro", "-so", gdb, "columbus" });
    EXPECT_TRUE(summary.contains("Geometry: Multi Polygon")) << summary.constData();
    EXPECT_TRUE(summary.contains("Feature Count: 98")) << summary.constData();
    EXPECT_TRUE(summary.contains("FID Column = OBJECTID")) << summary.constData();
    EXPECT_TRUE(summary.contains("Geometry Column = SHAPE")) << summary.constData();
    // The shape's measures come first, then object and times, then the datasets in the order of
    // the id list. OBJECTID and SHAPE are not among the field lines because ogrinfo reports them
    // as the FID and geometry columns.
    EXPECT_EQ(QStringList({ "ShapeLength: Real (0.0)", "ShapeArea: Real (0.0)", "ObjId: Integer (0.0)",
                            "StartTime: DateTime (0.0)", "EndTime: DateTime (0.0)", "crime_rate: Real (0.0)",
                            "NEIG: Integer (0.0)", "label: String (9.0)" }),
              SummaryFields(summary));
    // The stored definition carries the grid of the formulas: columbus's box widened by a thousandth.
    const QByteArray metadata = RunText("ogrinfo", { "-ro", gdb, "-sql", "GetLayerDefinition columbus" });
    const RectInT box = geography->GetKestrels()->GetBoundingRect();
    const double width = box.xmax - box.xmin;
    const double height = box.ymax - box.ymin;
    // Worked out here again from the geography's own box, so an error in the exporter's formula
    // cannot cancel itself out.
    const double scale = 9007199254740992.0 / std::max(width * 1.002, height * 1.002);
    EXPECT_NEAR(box.xmin - 0.001 * width, DefinitionNumber(metadata, "XOrigin"), 1e-9 * width);
    EXPECT_NEAR(box.ymin - 0.001 * height, DefinitionNumber(metadata, "YOrigin"), 1e-9 * height);
    EXPECT_NEAR(scale, DefinitionNumber(metadata, "XYScale"), scale * 1e-12);
    EXPECT_NEAR(10 / scale, DefinitionNumber(metadata, "XYTolerance"), 1e-12 * 10 / scale);

    // R's sf: rows by time, then object; nulls for missing values; areas as the input's.
    const QJsonObject sf = RunReader("Rscript", { Script("read_features.R"), gdb, "columbus" });
    const QJsonObject input =
        RunReader("Rscript", { Script("read_features.R"), TestPaths::Data("spdata/columbus.shp") });
    EXPECT_EQ(QStringLiteral("ShapeLength,ShapeArea,ObjId,StartTime,EndTime,crime_rate,NEIG,label"),
              sf["names"].toVariant().toStringList().join(QLatin1Char(',')));
    // Values are held by column and then by row: 1 is ShapeArea, 2 ObjId, 3 and 4 the times, 5 the
    // crime rate, 6 NEIG and 7 the label.
    const QJsonArray columns = sf["columns"].toArray();
    ASSERT_EQ(8, columns.size());
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 49; ++i) {
            // Rows go by year and then by tract, so tract 7 in 2002 is row 1 * 49 + 7 = 56.
            const int r = k * 49 + i;
            SCOPED_TRACE(r);
            EXPECT_EQ(i, columns[2].toArray()[r].toInt());
            EXPECT_EQ(k == 0 ? QStringLiteral("2001-01-01 00:00:00") : QStringLiteral("2002-01-01 00:00:00"),
                      columns[3].toArray()[r].toString());
            EXPECT_EQ(k == 0 ? QStringLiteral("2002-01-01 00:00:00") : QStringLiteral("2003-01-01 00:00:00"),
                      columns[4].toArray()[r].toString());
            // The gaps differ by column: the crime rate is null in rows 4 and 56, the other two in
            // row 56 alone. A null that spread to a neighbouring column or row would be caught.
            const bool missingCrime = (k == 0 && i == 4) || (k == 1 && i == 7);
            const bool missingRest = k == 1 && i == 7;
            if (missingCrime)
                EXPECT_TRUE(columns[5].toArray()[r].isNull());
            else
                EXPECT_DOUBLE_EQ(crime[i], columns[5].toArray()[r].toDouble());
            if (missingRest) {
                EXPECT_TRUE(columns[6].toArray()[r].isNull());
                EXPECT_TRUE(columns[7].toArray()[r].isNull());
            } else {
                EXPECT_EQ(neig[i], columns[6].toArray()[r].toInt());
                EXPECT_EQ(labels[i], columns[7].toArray()[r].toString());
            }
            const double area = input["areas"].toArray()[i].toDouble();
            // Coordinates are snapped to the precision grid of about 2^-53 of the box.
            EXPECT_NEAR(area, sf["areas"].toArray()[r].toDouble(), area * 1e-9);
            // This is the area stored in the ShapeArea field, while the line above takes the area
            // R computes from the stored shape.
            EXPECT_NEAR(area, columns[1].toArray()[r].toDouble(), area * 1e-9);
        }
    }
}

// Illegal characters become underscores, a leading digit gets one in front, and a name already
// taken gets a number. "rate A" and "rate-A" both turn into rate_A, so the second is rate_A_2.
TEST_F(GeodatabaseWriting, FieldNamesAreMadeLegalAndUnique)
{
    MGeoVectorData* geography = Points({ { 1, 1 } }, "names");
    ASSERT_TRUE(geography);
    const TimeStamp stamp(0, 10, true, true);
    // The column "objid" differs from the standard ObjId in case alone and still has to give way,
    // as objid_2. The "ü" is one character though two bytes in UTF-8, so it becomes a single
    // underscore.
    const QList<DataId> ids = {
        AddSlices<int>(geography, "rate A", DataTypeCode::Integer, { { stamp, { 1 }, {} } }),
        AddSlices<int>(geography, "rate-A", DataTypeCode::Integer, { { stamp, { 2 }, {} } }),
        AddSlices<int>(geography, "2010 pop", DataTypeCode::Integer, { { stamp, { 3 }, {} } }),
        AddSlices<int>(geography, "objid", DataTypeCode::Integer, { { stamp, { 4 }, {} } }),
        AddSlices<int>(geography, QString::fromUtf8("Zürich"), DataTypeCode::Integer, { { stamp, { 5 }, {} } }),
    };
    const QString gdb = File("names.gdb");
    ASSERT_TRUE(geography->ExportGeodatabase(QString(), ids, gdb, 0, 10, TimeStep(), false));
    // Plain-number times are doubles.
    EXPECT_EQ(QStringList({ "ObjId: Integer (0.0)", "StartTime: Real (0.0)", "EndTime: Real (0.0)",
                            "rate_A: Integer (0.0)", "rate_A_2: Integer (0.0)", "_2010_pop: Integer (0.0)",
                            "objid_2: Integer (0.0)", "Z_rich: Integer (0.0)" }),
              SummaryFields(RunText("ogrinfo", { "-ro", "-so", gdb, "names" })));
}

// Writes one point per time format and matches the times in ogrinfo's text, where dates appear as
// DateTime and plain numbers as Real.
TEST_F(GeodatabaseWriting, TimesAreWrittenAsDates)
{
    // Times count seconds: 94049 days of 86400 seconds make this value, which puts day 0 on 14
    // September 1752.
    const qint64 mar15 = 8125833600LL; // 15 March 2010, Python's datetime
    // 46800 + 300 + 20 = 47120 seconds, that is 13:05:20.
    const qint64 afternoon = 13 * 3600 + 5 * 60 + 20;
    // Too large for a 32-bit integer but exact in a double, so neighbouring values must still read
    // back as different numbers.
    const qint64 far = 4398046511104LL; // 2^42
    struct Case
    {
        const char* what;
        TimeFormat format;
        qint64 start, end;
        // These are regular expressions, hence the escaped brackets. The line break that ends the
        // plain numbers makes sure no further digit or fraction follows.
        QString startText, endText;
    } cases[] = {
        { "a date", DateOnly, mar15, mar15 + 86400, "\\(DateTime\\) = 2010/03/15 00:00:00",
          "\\(DateTime\\) = 2010/03/16 00:00:00" },
        { "a date and time", DateAndTime, mar15 + afternoon, mar15 + afternoon + 60,
          "\\(DateTime\\) = 2010/03/15 13:05:20", "\\(DateTime\\) = 2010/03/15 13:06:20" },
        // The date part of a time of day is day 0 of the format's calendar. GDAL reads a time before
        // 1970 from its fraction of a day rounded up to the next second (the half second of
        // 13:05:20.000000000004 as well), so the start reads as 13:05:21 and the end as 13:05:22.
        { "a time of day", TimeOfDay, afternoon, afternoon + 1, "\\(DateTime\\) = 1899/12/30 13:05:2[01]",
          "\\(DateTime\\) = 1899/12/30 13:05:2[12]" },
        { "plain numbers beyond 2^31", PlainNumber, far, far + 1, "\\(Real\\) = 4398046511104\n",
          "\\(Real\\) = 4398046511105\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MGeoVectorData* geography =
            Points({ { 1, 1 } }, "times", c.format, timeRange(double(c.start), double(c.end), true, false));
        ASSERT_TRUE(geography);
        // The formats differ from case to case, so their numbers give each case a geodatabase of
        // its own.
        const QString gdb = File(QStringLiteral("times%1.gdb").arg(int(c.format)));
        // With no datasets chosen the row consists of the standard fields, which is all this test
        // reads.
        ASSERT_TRUE(geography->ExportGeodatabase(QString(), {}, gdb, c.start, c.end, TimeStep(), false));
        const QString rows = QString::fromUtf8(RunText("ogrinfo", { "-ro", "-al", "-q", gdb }));
        EXPECT_TRUE(rows.contains(QRegularExpression("StartTime " + c.startText))) << qPrintable(rows);
        EXPECT_TRUE(rows.contains(QRegularExpression("EndTime " + c.endText))) << qPrintable(rows);
        // The cases share the name "times", so the geography is removed before the next one is
        // built. The pointer must not be used after this.
        controller->RemoveGeography(geography->GetId());
    }
}

// Exports into one geodatabase several times and checks that a table is replaced under its own
// name while the others stay. The second half does the same while a lock file is present.
TEST_F(GeodatabaseWriting, AnExistingGeodatabaseKeepsItsOtherTables)
{
    MGeoVectorData* first = Points({ { 1, 1 }, { 2, 2 } }, "Counties 1990");
    MGeoVectorData* second = Points({ { 3, 3 } }, "roads");
    ASSERT_TRUE(first && second);
    const QString gdb = File("shared.gdb");
    ASSERT_TRUE(first->ExportGeodatabase(QString(), {}, gdb, 0, 10, TimeStep(), false));
    ASSERT_TRUE(second->ExportGeodatabase(QString(), {}, gdb, 0, 10, TimeStep(), false));
    // The same table goes in a second time. Two features afterwards, not four, show that it was
    // replaced and not appended to.
    ASSERT_TRUE(first->ExportGeodatabase(QString(), {}, gdb, 0, 10, TimeStep(), false));
    EXPECT_EQ(QStringList({ "Counties_1990", "roads" }), Layers(gdb));
    EXPECT_TRUE(RunText("ogrinfo", { "-ro", "-so", gdb, "Counties_1990" }).contains("Feature Count: 2"));

    // Another program holds the geodatabase: the question is asked until it lets go or the user stops.
    const QString lock = gdb + QStringLiteral("/_gdb.host.1234.5678.sr.lock");
    // The file is closed when the function returns but stays on disk, so the geodatabase counts as
    // held until the file is removed.
    auto hold = [&] {
        QFile f(lock);
        return f.open(QIODevice::WriteOnly);
    };
    // The question and the warning are compared as whole texts, spaces and commas included, so a
    // change of wording in the exporter has to be repeated here.
    const QString inUse = QStringLiteral("Geodatabase error: The selected geodatabase is in use and could not be "
                                         "overwritten.\nTry exporting again?");
    const QString notDeleted = QStringLiteral("Geodatabase error: The feature class table, roads,  could not be "
                                              "deleted from the selected geodatabase");
    // Each case queues the answers and gives the number of questions they lead to. An answer of
    // true makes the exporter try again, and false makes it give up.
    struct Case
    {
        const char* what;
        QList<std::function<bool()>> answers;
        bool written;
        int questions;
        QStringList warnings;
    } cases[] = {
        { "cancel at once", { [] { return false; } }, false, 1, { notDeleted } },
        { "retry once the other program let go", { [&] { return QFile::remove(lock); } }, true, 1, {} },
        { "retry, then cancel", { [] { return true; }, [] { return false; } }, false, 2, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lock is made anew for each case, because the cases before it have removed theirs.
        ASSERT_TRUE(hold());
        questions.clear();
        answers = c.answers;
        CapturedWarnings warnings;
        EXPECT_EQ(c.written, second->ExportGeodatabase(QString(), {}, gdb, 0, 10, TimeStep(), false));
        EXPECT_EQ(c.questions, questions.size());
        for (const QString& q : questions)
            EXPECT_EQ(inUse, q);
        EXPECT_EQ(c.warnings, QStringList(warnings));
        // Does nothing if the answer has already removed the file. Otherwise the lock goes here,
        // before the tables are listed.
        QFile::remove(lock);
        // "roads" is there in all three cases: a refused replacement keeps the old table.
        EXPECT_EQ(QStringList({ "Counties_1990", "roads" }), Layers(gdb));
    }
}

// Each case stops the export in a different way. A geodatabase that was new must be gone
// afterwards, and one that existed must hold its old table and no part of the new one.
TEST_F(GeodatabaseWriting, NothingIsLeftWhenAnExportCannotFinish)
{
    QVector<QPointF> many;
    for (int i = 0; i < 3000; ++i)
        many << QPointF(i % 100, i / 100);
    // The points form a grid of 100 columns and 30 rows, well inside the default box.
    MGeoVectorData* geography = Points(many, "many");
    MGeoVectorData* other = Points({ { 1, 1 } }, "other");
    ASSERT_TRUE(geography && other);
    // The labels make the table large: 3000 texts of 200 letters are 600,000 characters, far more
    // than the 262,144 bytes the disk-full cases allow for a file.
    QVector<QString> labels(3000);
    for (int i = 0; i < labels.size(); ++i)
        labels[i] = QString(200, QLatin1Char('a' + i % 26));
    const QList<DataId> ids = { AddSlices<QString>(geography, "label", DataTypeCode::Text,
                                                   { { TimeStamp(0, 10, true, true), labels, {} } }) };
    UnwritableFolder locked(folder.path());
    const QString existing = File("existing.gdb");
    // Made before any case runs, so that it holds the table "other", whose survival the cases on
    // an existing geodatabase check.
    ASSERT_TRUE(other->ExportGeodatabase(QString(), {}, existing, 0, 10, TimeStep(), false));
    enum Situation { Plain, DiskFull, Cancel, CancelRows };
    struct Case
    {
        const char* what;
        QString target;
        Situation situation;
        // An empty text means that no warning may appear, as when the user cancels.
        QString warning; // its start
        // Compared in the cases that write into the existing geodatabase. For the others the check
        // is that the target does not exist.
        QStringList layersAfter;
    } cases[] = {
        { "a folder that takes no files",
          locked.Path() + "/new.gdb",
          Plain,
          "Geodatabase error: The geodatabase could not be created (error code -1)\nTry exporting again",
          {} },
        { "a disk that fills up, new geodatabase",
          File("full.gdb"),
          DiskFull,
          "Geodatabase error: The feature class could not be written",
          {} },
        { "a disk that fills up, existing geodatabase",
          existing,
          DiskFull,
          "Geodatabase error: The feature class could not be written",
          { "other" } },
        { "cancel while the rows are gathered, new geodatabase", File("cancelled.gdb"), Cancel, QString(), {} },
        { "cancel while the rows are gathered, existing geodatabase", existing, Cancel, QString(), { "other" } },
        { "cancel among the rows, new geodatabase", File("cancelled.gdb"), CancelRows, QString(), {} },
        { "cancel among the rows, existing geodatabase", existing, CancelRows, QString(), { "other" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedWarnings warnings;
        bool written = true;
        if (c.situation == DiskFull) {
            // The limit lasts as long as this block, so it is lifted before the layers are read
            // back.
            FileSizeLimit limit(256 * 1024);
            written = geography->ExportGeodatabase(QString(), ids, c.target, 0, 10, TimeStep(), false);
        } else if (c.situation == Cancel) {
            ProgressCanceller canceller(0);
            written = geography->ExportGeodatabase(QString(), ids, c.target, 0, 10, TimeStep(), false);
            // One press has to be enough. This also shows that the cancel happened at all and that
            // the export did not fail for some other reason.
            EXPECT_EQ(1, canceller.Presses());
        } else if (c.situation == CancelRows) {
            // Pressed once the dialog tells of the rows, some of them already in the table.
            int presses = 0;
            QTimer timer;
            // The timer fires whenever the export lets Qt handle events, so the condition is
            // tested again and again while the rows go in.
            QObject::connect(&timer, &QTimer::timeout, [&] {
                QProgressDialog* dialog = VELT_Progress::Dialog();
                // There may be no dialog yet, hence the null check. The label tells the writing of
                // rows from the gathering before it, and a value of 10 or more means that some
                // rows are already written. The counter keeps the request to a single press.
                if (presses == 0 && dialog && dialog->labelText() == QLatin1String("Exporting to geodatabase...")
                    && dialog->value() >= 10) {
                    VELT_Progress::RequestCancel();
                    ++presses;
                }
            });
            timer.start(0);
            written = geography->ExportGeodatabase(QString(), ids, c.target, 0, 10, TimeStep(), false);
            EXPECT_EQ(1, presses);
        } else {
            written = geography->ExportGeodatabase(QString(), ids, c.target, 0, 10, TimeStep(), false);
        }
        EXPECT_FALSE(written);
        // A cancel is the user's own wish and passes in silence, while a failure gives exactly one
        // warning.
        if (c.warning.isEmpty())
            EXPECT_EQ(QStringList(), QStringList(warnings));
        else {
            ASSERT_EQ(1, warnings.size());
            EXPECT_TRUE(warnings[0].startsWith(c.warning)) << qPrintable(warnings[0]);
        }
        if (c.target == existing)
            EXPECT_EQ(c.layersAfter, Layers(existing));
        else
            EXPECT_FALSE(QFileInfo::exists(c.target));
        // The progress display must be closed on each of these ways out, or the next case would
        // start with it still in use.
        EXPECT_FALSE(VELT_Progress::UsingProgressBar());
    }
    locked.Restore();
    // After all the failed attempts the same geodatabase still takes the same export, so none of
    // them left a lock or half a table in the way.
    ASSERT_TRUE(geography->ExportGeodatabase(QString(), ids, existing, 0, 10, TimeStep(), false));
    EXPECT_EQ(QStringList({ "many", "other" }), Layers(existing));
}

// Calls the writer that the export command uses, with the choices the dialog would hand over, and
// without opening a dialog.
TEST_F(GeodatabaseWriting, TheExportCommandWritesTheChosenGeodatabase)
{
    MGeoVectorData* geography = Points({ { 3, 4 } }, "chosen");
    ASSERT_TRUE(geography);
    ExportCommands::GeographyChoices choices;
    choices.geography = geography;
    choices.format = QStringLiteral("Geodatabase");
    choices.path = File("chosen.gdb");
    choices.startTime = 0;
    choices.endTime = 10;
    // The writer is a replaceable hook. Calling it while it is unset would end the program or
    // throw, so the test stops here first.
    ASSERT_TRUE(ExportCommands::geodatabaseWriter);
    ExportCommands::geodatabaseWriter(choices);
    // The table takes its name from the geography, and the path decides where the geodatabase
    // goes.
    EXPECT_EQ(QStringList { "chosen" }, Layers(choices.path));
}

TEST_F(GeodatabaseWriting, TheCoordinateSystemReachesTheTable)
{
    MGeoVectorData* geography = Import("NY8_utm18", timeRange(jan2001, jan2002, true, false), DateOnly);
    ASSERT_TRUE(geography);
    const QString gdb = File("ny8.gdb");
    ASSERT_TRUE(geography->ExportGeodatabase(QString(), {}, gdb, jan2001, jan2002, TimeStep(), false));
    const QByteArray summary = RunText("ogrinfo", { "-ro", "-so", gdb, "NY8_utm18" });
    // One row per tract: a single year and no datasets leave no time at which anything changes.
    EXPECT_TRUE(summary.contains("Feature Count: 281")) << summary.constData();
    // The tracts' .prj names WGS 84 / UTM zone 18N without EPSG codes: the table keeps its text.
    EXPECT_TRUE(summary.contains("UTM zone 18N") || summary.contains("UTM_Zone_18N")) << summary.constData();
    // The summary shows GDAL's reading of the coordinate system. The definition shows the text as
    // it was stored, under the name the .prj uses.
    const QByteArray definition = RunText("ogrinfo", { "-ro", gdb, "-sql", "GetLayerDefinition NY8_utm18" });
    EXPECT_TRUE(definition.contains(":ProjectedCoordinateSystem\"")) << definition.constData();
    EXPECT_TRUE(definition.contains("<WKT>PROJCS[\"WGS_1984_UTM_Zone_18N\"")) << definition.constData();
}

// Sets the coordinate system on one geography and looks at the reference built from it, without
// writing a geodatabase. The case with no system comes last, after two that had one, so a leftover
// setting would show.
TEST_F(GeodatabaseWriting, TheSpatialReferenceTypeFollowsTheCoordinateSystem)
{
    MGeoVectorData* geography = Points({ { 1, 1 }, { 2, 2 } }, "crs");
    ASSERT_TRUE(geography);
    // The WKT texts as GDAL writes them for the EPSG codes, with their authorities.
    struct Case
    {
        const char* what;
        const char* epsg;
        const char* type;
        const char* wkid;
    } cases[] = {
        { "projected with its code", "EPSG:32618", "esri:ProjectedCoordinateSystem", "32618" },
        { "geographic with its code", "EPSG:4326", "esri:GeographicCoordinateSystem", "4326" },
        { "none", nullptr, "esri:UnknownCoordinateSystem", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object without text or parsed values stands for an unknown coordinate system.
        KRProjectionInfo projection;
        if (c.epsg) {
            // The program's reader of WKT takes no AXIS elements; they say nothing about the type.
            const QByteArray wkt = QString::fromUtf8(RunText("gdalsrsinfo", { "-o", "wkt1", "--single-line", c.epsg }))
                                       .trimmed()
                                       .remove(QRegularExpression(QStringLiteral(",AXIS\\[[^\\]]*\\]")))
                                       .toUtf8();
            // The settings take both the text and its parsed form. The assertion makes sure the
            // text was understood, since a failed parse would otherwise look like a wrong type
            // further down.
            WKTInfo info;
            QString error;
            ASSERT_TRUE(ParseWKTString(wkt.constData(), info, error)) << qPrintable(error);
            projection.SetWKTString(QString::fromUtf8(wkt));
            projection.SetWKTInfo(info);
        }
        geography->GetKestrels()->SetProjectionSettings(projection);
        QSet<QString> reserved;
        const QDomDocument document =
            GeodatabaseTableDefinition::CreateFeatureClassDefinition(*geography->GetKestrels(), reserved, "crs");
        const QDomElement reference = document.documentElement().firstChildElement("SpatialReference");
        EXPECT_EQ(QString(c.type), reference.attribute("xsi:type"));
        // Without a system the WKID element may be missing or empty, as both read as an empty
        // text.
        EXPECT_EQ(c.wkid ? QString(c.wkid) : QString(), reference.firstChildElement("WKID").text());
        EXPECT_EQ(c.epsg != nullptr, !reference.firstChildElement("WKT").isNull());
        // The extent and the feature class carry copies of the same reference.
        EXPECT_EQ(reference.attribute("xsi:type"), document.documentElement()
                                                       .firstChildElement("Extent")
                                                       .firstChildElement("SpatialReference")
                                                       .attribute("xsi:type"));
    }
}

// Two objects in three intervals would make six rows. The second point does not exist in the first
// interval, so five remain, ordered by start and then by object.
TEST_F(GeodatabaseWriting, RegularIntervalsGoInTimeOrderThenByObject)
{
    // The second point exists from 5 on: it has no row for the interval starting at 0.
    MGeoVectorData* geography = Build({ { { timeRange(0, 10, true, true), new KRPoint(1, 1) } },
                                        { { timeRange(5, 10, true, true), new KRPoint(2, 2) } } },
                                      "order", PlainNumber);
    ASSERT_TRUE(geography);
    TimeStep step;
    step.numericStep = 5;
    const QString gdb = File("order.gdb");
    // The final true asks for regular intervals of the given step, where the other exports pass
    // false and an empty step.
    ASSERT_TRUE(geography->ExportGeodatabase(QString(), {}, gdb, 0, 10, step, true));
    // Intervals [0, 5), [5, 10) and the instant [10, 10], by hand.
    const QString rows = QString::fromUtf8(RunText("ogrinfo", { "-ro", "-al", "-q", gdb }));
    QStringList read;
    // ogrinfo prints one field per line, so the \s+ between the fields has to span line breaks.
    // The three fields must also follow one another directly.
    const QRegularExpression row(QStringLiteral("ObjId \\(Integer\\) = (\\d+)\\s+StartTime \\(Real\\) = (\\d+)\\s+"
                                                "EndTime \\(Real\\) = (\\d+)"));
    auto match = row.globalMatch(rows);
    while (match.hasNext()) {
        const auto m = match.next();
        // An entry reads object:start-end, so "1:5-10" is the second point from 5 to 10.
        read << QStringLiteral("%1:%2-%3").arg(m.captured(1), m.captured(2), m.captured(3));
    }
    EXPECT_EQ(QStringList({ "0:0-5", "0:5-10", "1:5-10", "0:10-10", "1:10-10" }), read) << qPrintable(rows);
}

TEST_F(GeodatabaseWriting, ManyRowsComeBackInOrderWithTheirValues)
{
    // Thousands of rows, far more than the writer holds at once: every row in time order, then by
    // object, with its own value. v is i / 2 in [0, 5), missing for every seventh object, and -i
    // in [5, 10], which also holds the instant 10.
    const int count = 3000;
    QVector<QPointF> points;
    QVector<double> first(count);
    QVector<double> second(count);
    // Objects 3, 10, 17 and so on. Their values are filled in all the same, so the empty cells
    // expected below come from this set and not from the numbers.
    QSet<int> missing;
    for (int i = 0; i < count; ++i) {
        points << QPointF(i % 100, i / 100);
        first[i] = i / 2.0;
        // The sign is applied to the integer, so object 0 holds a plain 0 and prints as "0", not
        // "-0".
        second[i] = -i;
        if (i % 7 == 3)
            missing.insert(i);
    }
    MGeoVectorData* geography = Points(points, "many");
    ASSERT_TRUE(geography);
    const QList<DataId> ids = { AddSlices<double>(
        geography, "v", DataTypeCode::Decimal,
        { { TimeStamp(0, 5, true, false), first, missing }, { TimeStamp(5, 10, true, true), second, {} } }) };
    TimeStep step;
    step.numericStep = 5;
    const QString gdb = File("many.gdb");
    ASSERT_TRUE(geography->ExportGeodatabase(QString(), ids, gdb, 0, 10, step, true));
    // The first line of ogr2ogr's CSV is its header. With three starts of 3000 objects the list
    // has 9001 lines.
    QStringList expected { QStringLiteral("ObjId,StartTime,v") };
    for (const int start : { 0, 5, 10 }) {
        for (int i = 0; i < count; ++i) {
            // Object 9 reads 4.5 at start 0 and -9 at 5 and 10. Object 10 is empty at 0, because
            // 10 % 7 is 3, and -10 afterwards.
            const QString v = start > 0             ? QString::number(-i)
                              : missing.contains(i) ? QString()
                                                    : QString::number(i / 2.0);
            expected << QStringLiteral("%1,%2,%3").arg(i).arg(start).arg(v);
        }
    }
    // GDAL writes to standard output under the name /vsistdout/. The last line break would add an
    // empty entry, which is skipped, and carriage returns are taken out so that the lines compare
    // on any platform.
    const QStringList read =
        QString::fromUtf8(RunText("ogr2ogr", { "-f", "CSV", "-lco", "STRING_QUOTING=IF_NEEDED", "/vsistdout/", gdb,
                                               "-select", "ObjId,StartTime,v" }))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .replaceInStrings(QStringLiteral("\r"), QString());
    // Has to hold before the loop, which indexes both lists with the same number.
    ASSERT_EQ(expected.size(), read.size());
    for (int r = 0; r < read.size(); ++r)
        ASSERT_EQ(expected[r].toStdString(), read[r].toStdString()) << "row " << r;
}

TEST_F(GeodatabaseWriting, EachRowHasTheShapeOfItsObjectAtItsTime)
{
    // Squares that grow from side 1 to side 2 at time 5, over intervals of 1: 16,500 rows, several
    // batches of records read together, the grown shapes read while earlier rows go in. Every row
    // must carry its own object's square of its own time, the one shape an object keeps over
    // several rows included. Square i has its lower left corner at (x, y) = (4 (i mod 40) - 80,
    // 4 (i div 40) - 80), so its rows read back as the box from (x, y) to (x + s, y + s) with the
    // area s * s: s = 1 in [0, 1) .. [4, 5), s = 2 in [5, 6) .. [9, 10) and at the instant 10.
    const int count = 1500;
    // Four corners are given without repeating the first. The repeated fifth vertex checked below
    // belongs to the closed ring that is read back.
    auto square = [](double x, double y, double side) {
        return new KRPolygon(QVector<QPointF> { { x, y }, { x + side, y }, { x + side, y + side }, { x, y + side } });
    };
    QVector<ObjectShapes> objects;
    for (int i = 0; i < count; ++i) {
        // Square 83 has its corner at (4 * 3 - 80, 4 * 2 - 80) = (-68, -72). The corners are 4
        // apart and the sides at most 2, so no two squares touch and a wrong object's shape cannot
        // pass for the right one.
        const double x = 4 * (i % 40) - 80;
        // The division by 40 is done in integers on purpose: it gives the row of the square.
        const double y = 4 * (i / 40) - 80;
        objects.append(
            { { timeRange(0, 5, true, false), square(x, y, 1) }, { timeRange(5, 10, true, true), square(x, y, 2) } });
    }
    MGeoVectorData* geography = Build(objects, "growing", PlainNumber);
    ASSERT_TRUE(geography);
    TimeStep step;
    step.numericStep = 1;
    const QString gdb = File("growing.gdb");
    ASSERT_TRUE(geography->ExportGeodatabase(QString(), {}, gdb, 0, 10, step, true));
    const QStringList read = QString::fromUtf8(RunText("ogr2ogr", { "-f", "CSV", "-lco", "GEOMETRY=AS_WKT", "-lco",
                                                                    "STRING_QUOTING=IF_NEEDED", "/vsistdout/", gdb,
                                                                    "-select", "ObjId,StartTime,ShapeArea" }))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .replaceInStrings(QStringLiteral("\r"), QString());
    // Eleven starts, 0 to 10, of 1500 squares and the header line: 16,501.
    ASSERT_EQ(1 + 11 * count, read.size());
    // Accepts a polygon with or without the MULTI prefix. The text up to the first closing bracket
    // is the ring, followed by object, start and area.
    const QRegularExpression row(QStringLiteral("^\"(MULTI)?POLYGON \\(+([^)]*)\\)+\",(\\d+),(\\d+),(.+)$"));
    const QRegularExpression number(QStringLiteral("-?[0-9.]+(e[-+]?[0-9]+)?"));
    int r = 1;
    for (int start = 0; start <= 10; ++start) {
        for (int i = 0; i < count; ++i, ++r) {
            SCOPED_TRACE(read[r].toStdString());
            const auto m = row.match(read[r]);
            ASSERT_TRUE(m.hasMatch());
            EXPECT_EQ(i, m.captured(3).toInt());
            EXPECT_EQ(start, m.captured(4).toInt());
            const double side = start < 5 ? 1 : 2;
            // The areas 1 and 4 are compared exactly, whereas the coordinates below are given a
            // margin because the precision grid may move them slightly.
            EXPECT_EQ(side * side, m.captured(5).toDouble());
            // The ring: five vertices, the first repeated, spanning the square's box.
            QVector<double> xs, ys;
            auto numbers = number.globalMatch(m.captured(2));
            // The ring's numbers alternate, so those at even places are x and those at odd places
            // y.
            for (int k = 0; numbers.hasNext(); ++k)
                (k % 2 ? ys : xs) << numbers.next().captured(0).toDouble();
            // Also guards the lines below, where the smallest and largest elements are
            // dereferenced and an empty list would have none.
            ASSERT_EQ(5, xs.size());
            ASSERT_EQ(5, ys.size());
            const double x = 4 * (i % 40) - 80;
            const double y = 4 * (i / 40) - 80;
            EXPECT_NEAR(x, *std::min_element(xs.begin(), xs.end()), 1e-9);
            EXPECT_NEAR(x + side, *std::max_element(xs.begin(), xs.end()), 1e-9);
            EXPECT_NEAR(y, *std::min_element(ys.begin(), ys.end()), 1e-9);
            EXPECT_NEAR(y + side, *std::max_element(ys.begin(), ys.end()), 1e-9);
        }
    }
}

// Goes the user's whole way: the menu action opens the export dialog, its OK opens the chooser,
// and the geodatabase appears in the last folder used.
TEST_F(GeodatabaseWriting, FileExportGeographyWritesTheChosenGeodatabase)
{
    MGeoVectorData* geography = Import("columbus", timeRange(jan2001, jan2002, true, false), DateOnly);
    ASSERT_TRUE(geography);
    // The chooser is given a bare name below, so this process-wide folder decides where the
    // geodatabase lands.
    ProcessValues::lastFolder = folder.path();
    // The export dialog with the geodatabase format, and the geodatabase chooser with a new name.
    QStringList shown;
    // The export dialog is the active modal window again once the chooser it opened has closed; it
    // is answered once, as a user clicks OK once.
    QList<QPointer<QWidget>> answered;
    // Has to exist before the action is triggered, because the trigger returns only after the
    // dialogs have closed.
    ModalAnswerer answerer([&](QWidget* modal) {
        if (answered.contains(modal))
            return;
        answered << modal;
        shown << QString::fromLatin1(modal->metaObject()->className());
        if (auto* dialog = qobject_cast<ExportGeographyDlg*>(modal)) {
            auto* format = dialog->findChild<QComboBox*>(QStringLiteral("exportFormatComboBox"));
            format->setCurrentIndex(format->findText(QStringLiteral("Geodatabase")));
            // Setting the index in code does not emit activated, which Qt sends for a user's
            // choice. It is emitted by hand so that the dialog reacts as it does to a click.
            emit format->activated(format->currentIndex());
            // The click is queued so that this callback returns first. Clicked directly, the
            // button would open the chooser from inside the callback, which could then not answer
            // it.
            QMetaObject::invokeMethod(dialog->findChild<QPushButton*>(QStringLiteral("OKButton")), "click",
                                      Qt::QueuedConnection);
        } else if (auto* chooser = qobject_cast<OpenSaveGeodatabaseDlg*>(modal)) {
            chooser->filenameLineEdit->setText(QStringLiteral("menu.gdb"));
            QMetaObject::invokeMethod(chooser->OKButton, "click", Qt::QueuedConnection);
        } else {
            // An unexpected dialog is dismissed so that the test does not hang. Its class name is
            // already in the list and fails the comparison below.
            static_cast<QDialog*>(modal)->reject();
        }
    });
    ASSERT_TRUE(Action("Geography") && Action("Geography")->isEnabled());
    Action("Geography")->trigger();
    // Checks the order of the dialogs and that nothing else, such as a message box, came up.
    EXPECT_EQ(QStringList({ "ExportGeographyDlg", "OpenSaveGeodatabaseDlg" }), shown);
    const QString gdb = File("menu.gdb");
    EXPECT_EQ(QStringList { "columbus" }, Layers(gdb));
    // One year without datasets gives one row for each of the 49 tracts.
    EXPECT_TRUE(RunText("ogrinfo", { "-ro", "-so", gdb, "columbus" }).contains("Feature Count: 49"));
}
