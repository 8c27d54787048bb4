#include "HilbertTreeRecordLoader.h"
#include "importers/ImportSteps.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "importers/ShapefileImport.h"
#include "importers/ShapefileImporter.h"
#include "TableImportFixture.h"
#include "TestPaths.h"
#include "timeRange.h"
#include "velt_error.h"
#include "VELT_Progress.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

// The shapefiles in tests/data/spdata come from Debian's r-cran-spdata (see the README there). What
// they must give is read from GDAL's ogrinfo, run here on the same files.

namespace {
// One feature as ogrinfo prints it: field name to the printed value, "(null)" for a null.
using Feature = QMap<QString, QString>;

QList<Feature> Ogrinfo(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ogrinfo"), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QList<Feature> features;
    static const QRegularExpression field(QStringLiteral("^  (\\S+) \\((\\w+)\\) = (.*)$"));
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("OGRFeature(")))
            features.append(Feature());
        const QRegularExpressionMatch m = field.match(line);
        if (m.hasMatch() && !features.isEmpty())
            features.last().insert(m.captured(1), m.captured(3));
    }
    return features;
}

class ShapefileImportTest : public TableImportFixture
{
protected:
    // A copy of the fixture's files in the test's folder; the path of its .shp.
    QString Fixture(const QString& name)
    {
        const QDir data(TestPaths::Data(QStringLiteral("spdata")));
        for (const QString& file : data.entryList({ name + QStringLiteral(".*") }))
            EXPECT_TRUE(QFile::copy(data.filePath(file), dir.filePath(file)));
        return dir.filePath(name + QStringLiteral(".shp"));
    }

    static ImportOptions NewStatic()
    {
        ImportOptions options;
        options.geographyName = QStringLiteral("imported");
        return options;
    }

    // The geometry of object i (its first observation).
    template <typename F>
    static void WithObject(MGeoVectorData* geography, unsigned i, F&& f)
    {
        const Kestrels* store = geography->GetKestrels();
        const KRObjectChain* chain = store->GetChainById(geography->GetKestreletId(i));
        ASSERT_TRUE(chain);
        HilbertTreeRecordLoader loan(store->GetRTree(), chain->GetObservations().front().second);
        f(loan.GetTreeObject());
    }

    // Every value of every column equals what ogrinfo prints, nulls missing.
    void ExpectValuesOf(const QString& layer, const QString& path, MGeoVectorData* geography,
                        ShapefileImporter& importer)
    {
        const QList<Feature> features =
            Ogrinfo({ QStringLiteral("-q"), QStringLiteral("-geom=NO"), QStringLiteral("-sql"),
                      QStringLiteral("SELECT * FROM ") + layer, path });
        ASSERT_EQ(unsigned(features.size()), geography->GetObjectCount());
        const QStringList names = importer.GetDatasetNames();
        const QVector<int> types = importer.GetDataTypes();
        for (int c = 0; c < names.size(); ++c) {
            const int dataset = Dataset(geography, names[c]);
            ASSERT_GE(dataset, 0) << names[c].toStdString();
            for (int i = 0; i < features.size(); ++i) {
                const QString expected = features[i].value(names[c]);
                const MDatum value = ValueAt(geography, dataset, i, 0);
                const std::string where =
                    (layer + QLatin1Char(' ') + names[c] + QLatin1Char(' ')).toStdString() + std::to_string(i);
                if (expected == QStringLiteral("(null)")) {
                    EXPECT_TRUE(value.IsMissing()) << where;
                } else if (types[c] == 4) {
                    EXPECT_EQ(value.toString(INT_MAX), expected) << where;
                } else {
                    ASSERT_FALSE(value.IsMissing()) << where;
                    EXPECT_DOUBLE_EQ(value.toDouble(), expected.toDouble()) << where;
                }
            }
        }
    }
};

struct PublicFile
{
    const char* name;
    unsigned objects;
    int kind; // 1 points, 2 polygons
};

TEST_F(ShapefileImportTest, PublicShapefilesAsOgrinfoReadsThem)
{
    for (const PublicFile& file : { PublicFile { "columbus", 49, 2 }, PublicFile { "NY8_utm18", 281, 2 },
                                    PublicFile { "boston_tracts", 506, 2 }, PublicFile { "baltim", 211, 1 } }) {
        SCOPED_TRACE(file.name);
        const QString layer = QString::fromLatin1(file.name);
        const QString path = Fixture(layer);
        ShapefileImporter importer(path);
        QString message;
        ASSERT_TRUE(Run(importer, NewStatic(), message)) << message.toStdString();
        EXPECT_EQ(importer.GetGeographyType(), file.kind);
        ASSERT_TRUE(created);
        ASSERT_EQ(created->GetObjectCount(), file.objects);
        EXPECT_TRUE(created->IsStatic());

        if (file.kind == 2) {
            const QList<Feature> shapes = Ogrinfo(
                { QStringLiteral("-q"), QStringLiteral("-geom=NO"), QStringLiteral("-dialect"),
                  QStringLiteral("SQLite"), QStringLiteral("-sql"),
                  QStringLiteral("SELECT ST_Area(geometry) AS A, ST_NPoints(geometry) AS NV FROM ") + layer, path });
            ASSERT_EQ(unsigned(shapes.size()), file.objects);
            for (int i = 0; i < shapes.size(); ++i) {
                WithObject(created, unsigned(i), [&](const TreeObject* object) {
                    const auto* polygon = dynamic_cast<const KRPolygon*>(object);
                    ASSERT_TRUE(polygon) << i;
                    EXPECT_NEAR(polygon->GetArea(), shapes[i].value("A").toDouble(),
                                1e-9 * std::max(1.0, shapes[i].value("A").toDouble()))
                        << i;
                    // ogrinfo counts each ring's closing vertex, which the stored rings leave out.
                    int vertices = 0;
                    for (const QPolygonF& ring : polygon->GetVertices())
                        vertices += ring.size() + 1;
                    EXPECT_EQ(vertices, shapes[i].value("NV").toInt()) << i;
                });
            }
        }
        ExpectValuesOf(layer, path, created, importer);
    }
}

TEST_F(ShapefileImportTest, ProjectionFileGivesTheCoordinateSystem)
{
    ShapefileImporter importer(Fixture(QStringLiteral("NY8_utm18")));
    QString message;
    ASSERT_TRUE(Run(importer, NewStatic(), message)) << message.toStdString();
    // ogrinfo -so: PROJCS["WGS_1984_UTM_Zone_18N", GEOGCS["GCS_WGS_1984", ...]].
    const KRProjectionInfo projection = created->GetKestrels()->GetProjectionSettings();
    EXPECT_TRUE(projection.GetProjectedCSName().contains(QStringLiteral("UTM")))
        << projection.GetProjectedCSName().toStdString();
    EXPECT_TRUE(projection.GetGeographicCSName().contains(QStringLiteral("WGS")))
        << projection.GetGeographicCSName().toStdString();
}

TEST_F(ShapefileImportTest, OpenNamesTableAndColumns)
{
    EXPECT_EQ(ShapefileImporter::TableName(QStringLiteral("data/roads.Shp")), QStringLiteral("data/roads.DBF"));
    EXPECT_EQ(ShapefileImporter::TableName(QStringLiteral("data/roads.dat")), QStringLiteral("data/roads.dat"));
    // The shape types of the ESRI white paper.
    for (int type : { 1, 8, 21, 28 })
        EXPECT_EQ(ShapefileImporter::GeographyKindOf(type), 1) << type;
    EXPECT_EQ(ShapefileImporter::GeographyKindOf(3), 3);
    EXPECT_EQ(ShapefileImporter::GeographyKindOf(25), 2);
    for (int type : { 0, 11, 13, 15, 18, 31 })
        EXPECT_EQ(ShapefileImporter::GeographyKindOf(type), 0) << type;

    QString message;
    ShapefileImporter noTable(dir.filePath(QStringLiteral("none.shp")));
    EXPECT_FALSE(noTable.Open(message));
    EXPECT_EQ(message, QStringLiteral("Couldn't find associated dbf file"));
    EXPECT_FALSE(noTable.IsValid());

    // columbus: ogrinfo -so lists AREA, PERIMETER as Real, the next four as integers (all within 32 bits).
    ShapefileImporter columbus(Fixture(QStringLiteral("columbus")));
    ASSERT_TRUE(columbus.Open(message)) << message.toStdString();
    EXPECT_EQ(columbus.GetDatasetNames().mid(0, 6),
              (QStringList { "AREA", "PERIMETER", "COLUMBUS_", "COLUMBUS_I", "POLYID", "NEIG" }));
    EXPECT_EQ(columbus.GetDataTypes().mid(0, 6), (QVector<int> { 1, 1, 2, 2, 2, 2 }));
    EXPECT_EQ(columbus.GetColumnIndices().size(), 20);
    EXPECT_EQ(columbus.GetFormatCode(), 1);
    EXPECT_TRUE(columbus.HasGeometry());
}

TEST_F(ShapefileImportTest, AMainFileThatIsNoShapefileSaysWhy)
{
    // Beside each, a genuine table of the same name, so that only the main file is wrong.
    const QString table = Fixture(QStringLiteral("columbus")).replace(QStringLiteral(".shp"), QStringLiteral(".dbf"));
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        { "notes", QByteArray("id,value,comment\n").append(QByteArray("1,2,measured in the field\n").repeated(8)),
          "notes.shp is not a shapefile: it does not begin with the shapefile file code 9994." },
        { "short", QByteArray("\x00\x00\x27\x0a", 4) + QByteArray(40, '\0'),
          "short.shp holds 44 bytes, fewer than the 100 bytes of a shapefile's header." },
        { "empty", QByteArray(), "empty.shp holds 0 bytes, fewer than the 100 bytes of a shapefile's header." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".shp"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        ASSERT_TRUE(QFile::copy(table, dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".dbf"))));
        ShapefileImporter importer(path);
        QString message;
        EXPECT_FALSE(importer.Open(message));
        EXPECT_EQ(message, QStringLiteral("Couldn't open shapefile\n") + QString::fromLatin1(c.reason));
        EXPECT_FALSE(importer.IsValid());
    }
}

TEST_F(ShapefileImportTest, ConvertKRDatumTable)
{
    // Hand-worked: toward zero, the leading digits, and the shortest text of 15 significant digits.
    EXPECT_EQ(ShapefileImporter::ConvertKRDatum(0, KRDatum(-2.7)).intValue, -2);
    EXPECT_EQ(ShapefileImporter::ConvertKRDatum(0, KRDatum("12abc")).intValue, 12);
    EXPECT_EQ(ShapefileImporter::ConvertKRDatum(0, KRDatum("99999999999")).intValue, INT_MAX);
    EXPECT_EQ(ShapefileImporter::ConvertKRDatum(2, KRDatum(1234.5)).strValue, "1234.5");
    EXPECT_EQ(ShapefileImporter::ConvertKRDatum(2, KRDatum(3.0)).strValue, "3");
    EXPECT_EQ(ShapefileImporter::ConvertKRDatum(2, KRDatum(-17)).strValue, "-17");
    EXPECT_DOUBLE_EQ(ShapefileImporter::ConvertKRDatum(1, KRDatum("2.5e3")).dblValue, 2500.0);
    EXPECT_EQ(ShapefileImporter::ConvertKRDatum(7, KRDatum(1)).type, KRDatum().type);
}

TEST_F(ShapefileImportTest, RecordStampsBelongToTheImportInUse)
{
    ShapefileImporter::RecordStamps stamps;
    stamps.stamps = { TimeStamp(5, 5, false, false), TimeStamp(0, 10, true, false), TimeStamp() };
    stamps.invalid = { 2 };
    ShapefileImporter::RecordStampsInUse inUse(stamps);
    timeRange range;
    ASSERT_TRUE(ShapefileImporter::GetObjectTimeStamp(0, range));
    EXPECT_EQ(range.closedEnds, 255); // equal ends whatever the flags
    ASSERT_TRUE(ShapefileImporter::GetObjectTimeStamp(1, range));
    EXPECT_EQ(range.closedEnds, 240);
    EXPECT_FALSE(ShapefileImporter::GetObjectTimeStamp(2, range));
    EXPECT_THROW(ShapefileImporter::GetObjectTimeStamp(3, range), velt_error);
}

TEST_F(ShapefileImportTest, ReportTexts)
{
    QStringList ids;
    for (int i = 1; i <= 11; ++i)
        ids.append(QString::number(i));
    EXPECT_EQ(ImportSteps::UnmatchedText(ids),
              QStringLiteral("11 ids could not be matched to existing ids:\n\"1\", \"2\", \"3\", \"4\", \"5\", \"6\", "
                             "\"7\", \"8\", \"9\", \"10\", ..."));
    EXPECT_EQ(ImportSteps::UnmatchedText({ "a" }), QStringLiteral("\"a\" could not be matched to any existing ids."));

    QVector<QPair<int, int>> many;
    for (int i = 0; i < 30; ++i)
        many.append(qMakePair(i, 1));
    const QString text = ShapefileImport::ProblemText({ qMakePair(0, 2) }, many);
    EXPECT_TRUE(text.contains(QStringLiteral("DBF row 2. Problem: Invalid shape object\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("DBF row 23. Problem: Invalid shape object\n(Full list not displayed)\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("DBF row 24.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Table row 1. Problem: Self-intersecting polygon\n")));
}
// textids.shp (tests/data/shapeimport/make_fixtures.py): ids "1", "2", "-9999", "9" and blank with VAL
// 10 to 50, a logical field, NAME.
class ShapefileMergeTest : public ShapefileImportTest
{
protected:
    QString TextIds()
    {
        const QDir data(TestPaths::Data(QStringLiteral("shapeimport")));
        for (const char* suffix : { ".shp", ".shx", ".dbf" })
            EXPECT_TRUE(QFile::copy(data.filePath(QStringLiteral("textids") + QLatin1String(suffix)),
                                    dir.filePath(QStringLiteral("textids") + QLatin1String(suffix))));
        return dir.filePath(QStringLiteral("textids.shp"));
    }

    // A merge by the ID field over [200, 300], after the target's [0, 100].
    ImportOptions Merge(MGeoVectorData* target) const
    {
        ImportOptions options = MergeAsData(target, 0);
        options.geographyTimeStamp = TimeStamp(200, 300, true, true);
        options.useMissingValueCode = true;
        options.missingValueCode = QStringLiteral("-9999");
        options.mergeByName = true;
        return options;
    }

    // A new geography of textids' objects by their ID, each observed at the plain number of its VAL.
    static ImportOptions StampsFromVal()
    {
        ImportOptions options = NewStatic();
        options.timeStampsFromFields = true;
        options.timeFormat = PlainNumber;
        options.idColumn = 0;                                // ID
        options.startTimeColumn = options.endTimeColumn = 1; // VAL
        return options;
    }

    // The values of the dataset at the time over every object, missing ones left out.
    static QList<double> Values(MGeoVectorData* geography, int dataset, qint64 time)
    {
        QList<double> values;
        for (unsigned o = 0; o < geography->GetObjectCount(); ++o) {
            const MDatum v = ValueAt(geography, dataset, int(o), time);
            if (!v.IsMissing())
                values.append(v.toDouble());
        }
        std::sort(values.begin(), values.end());
        return values;
    }
};

TEST_F(ShapefileMergeTest, TextIdsMergeByNameWithoutTheMissingCode)
{
    MGeoVectorData* target = Target();
    MVectorDataSource* source = target->GetVectorDataSource();
    const int val = source->NewVectorDataset(QStringLiteral("val"), 2, MVectorDataset::TimeSlice, 1);
    ShapefileImporter importer(TextIds());
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    // The logical field OK (field 2) leaves a gap.
    EXPECT_EQ(importer.GetColumnIndices(), (QVector<int> { 0, 1, 3 }));
    EXPECT_EQ(importer.GetDataTypes(), (QVector<int> { 4, 2, 4 }));
    ASSERT_TRUE(Import(importer, Merge(target), message)) << message.toStdString();
    EXPECT_EQ(created, target);
    // Text ids compare with the integer ids as numbers: "1" and "2" join objects 0 and 1, "9" and
    // "-9999" get objects of their own, the blank id none.
    EXPECT_EQ(target->GetObjectCount(), 5u);
    EXPECT_EQ(Values(target, val, 250), (QList<double> { 10, 20, 40 }));
    EXPECT_EQ(ValueAt(target, val, 0, 250).toDouble(), 10.0);
    EXPECT_EQ(ValueAt(target, val, 1, 250).toDouble(), 20.0);
    EXPECT_TRUE(ValueAt(target, val, 2, 250).IsMissing());
    EXPECT_EQ(Dataset(target, "VAL"), -1); // merged into "val", no new dataset beside it
    EXPECT_GE(Dataset(target, "NAME"), 0);
    EXPECT_TRUE(warnings.join("|").contains(QStringLiteral("Some objects couldn't be imported or contain errors.")))
        << warnings.join("|").toStdString();
    EXPECT_TRUE(Logged(QStringLiteral("Merged shapefile, textids.shp, with target (id dataset = id).")))
        << LogText().toStdString();
    EXPECT_TRUE(Logged(QStringLiteral("DBF row 6. Problem: Missing object id"))) << LogText().toStdString();
    EXPECT_TRUE(
        source->GetLongDescription(val).contains(QStringLiteral("Merged with DBF column(s) (VAL) in textids.dbf")));
    EXPECT_TRUE(source->GetShortDescription(Dataset(target, "NAME")).endsWith(QLatin1Char('\n')));
}

TEST_F(ShapefileMergeTest, CancelDuringValuesRemovesTheNewDatasets)
{
    MGeoVectorData* target = Target();
    MVectorDataSource* source = target->GetVectorDataSource();
    ShapefileImporter importer(TextIds());
    QString message;
    ASSERT_TRUE(importer.Open(message));
    VELT_Progress box("Import", "Importing file...", "Cancel");
    // The problem warning comes after the build and before the values: cancel there.
    ImportPrompts::warning = [](const QString&, const QString&) { VELT_Progress::RequestCancel(); };
    const Kestrels* store = target->GetKestrels();
    const unsigned objects = target->GetObjectCount();
    const int nextDataset = source->GetNextDatasetId();
    EXPECT_FALSE(Import(importer, Merge(target), message));
    EXPECT_EQ(message, QStringLiteral("File import was canceled"));
    EXPECT_EQ(source->GetDatasetIds().size(), 1); // the id dataset only
    // The project saves the next dataset number: the datasets made and removed give theirs back.
    EXPECT_EQ(source->GetNextDatasetId(), nextDataset);
    EXPECT_TRUE(Logged(QStringLiteral("File import canceled"))) << LogText().toStdString();
    // Nothing was merged: the geography keeps its own geometry.
    EXPECT_EQ(target->GetKestrels(), store);
    EXPECT_EQ(target->GetObjectCount(), objects);
}

TEST_F(ShapefileMergeTest, CancelledNewGeographyIsNotAdded)
{
    ShapefileImporter importer(TextIds());
    QString message;
    ASSERT_TRUE(importer.Open(message));
    VELT_Progress box("Import", "Importing file...", "Cancel");
    VELT_Progress::RequestCancel();
    ImportOptions options = NewStatic();
    EXPECT_FALSE(Import(importer, options, message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(created, nullptr);
    EXPECT_TRUE(controller->GetVectorGeographies().isEmpty());
}

// A table of fewer rows than the file has shapes: a shape without a row has no time stamp and is
// reported so, the shapes with rows import as they stand.
TEST_F(ShapefileMergeTest, ShapesBeyondTheTableRowsHaveNoTimeStamp)
{
    const QString shp = TextIds();
    QFile table(dir.filePath(QStringLiteral("textids.dbf")));
    ASSERT_TRUE(table.open(QIODevice::ReadWrite));
    QByteArray bytes = table.readAll();
    // The first three of the five rows: the record count is the 32-bit little-endian value at byte
    // 4, the header and record lengths the 16-bit ones at bytes 8 and 10.
    ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 5u);
    const int header = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const int record = qFromLittleEndian<quint16>(bytes.constData() + 10);
    qToLittleEndian<quint32>(3u, bytes.data() + 4);
    bytes.truncate(header + 3 * record);
    bytes.append('\x1a');
    ASSERT_TRUE(table.resize(0));
    table.write(bytes);
    table.close();

    ShapefileImporter importer(shp);
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    const ImportOptions options = StampsFromVal();
    ASSERT_TRUE(Import(importer, options, message)) << message.toStdString();
    ASSERT_TRUE(created);
    // The rows' ids "1", "2" and "-9999" (no missing-value code in use), each an object.
    EXPECT_EQ(created->GetObjectCount(), 3u);
    // Problem rows count from 2 (the report's own numbering): shapes 3 and 4 are rows 5 and 6.
    EXPECT_TRUE(Logged(QStringLiteral("DBF row 5. Problem: Invalid time stamp"))) << LogText().toStdString();
    EXPECT_TRUE(Logged(QStringLiteral("DBF row 6. Problem: Invalid time stamp"))) << LogText().toStdString();
    EXPECT_FALSE(Logged(QStringLiteral("DBF row 4. Problem"))) << LogText().toStdString();
}

// A record whose shape the builder leaves out (tests/data/bad-shapefiles/nan-point-x: record 0's x
// is NaN) takes no object, and every later record's values stay with its own shape. Expected
// values as ogrinfo prints the file: record 1 is POINT (2 3) with ID "1", NUM 4, RATE 1.25;
// record 2 is POINT (5 4) with ID "12", NUM 11, RATE 2.50; record 0 has NUM -3, RATE 0.00.
TEST_F(ShapefileImportTest, AShapeLeftOutByTheBuilderTakesNoValuesOfTheRecordsAfterIt)
{
    const QDir data(TestPaths::Data(QStringLiteral("bad-shapefiles")));
    for (const char* suffix : { ".shp", ".shx", ".dbf" })
        ASSERT_TRUE(QFile::copy(data.filePath(QStringLiteral("nan-point-x") + QLatin1String(suffix)),
                                dir.filePath(QStringLiteral("nan-point-x") + QLatin1String(suffix))));
    ShapefileImporter importer(dir.filePath(QStringLiteral("nan-point-x.shp")));
    QString message;
    ASSERT_TRUE(Run(importer, NewStatic(), message)) << message.toStdString();
    ASSERT_TRUE(created);
    ASSERT_EQ(created->GetObjectCount(), 2u);
    const int num = Dataset(created, QStringLiteral("NUM"));
    const int rate = Dataset(created, QStringLiteral("RATE"));
    const int id = Dataset(created, QStringLiteral("ID"));
    ASSERT_GE(num, 0);
    ASSERT_GE(rate, 0);
    ASSERT_GE(id, 0);
    const struct
    {
        QPointF at;
        double num;
        double rate;
        const char* id;
    } records[] = { { QPointF(2, 3), 4, 1.25, "1" }, { QPointF(5, 4), 11, 2.5, "12" } };
    for (unsigned o = 0; o < created->GetObjectCount(); ++o) {
        SCOPED_TRACE(o);
        QPointF at;
        WithObject(created, o, [&](const TreeObject* object) {
            const auto* point = dynamic_cast<const KRPoint*>(object);
            ASSERT_TRUE(point);
            at = *point;
        });
        const auto record =
            std::find_if(std::begin(records), std::end(records), [&](const auto& r) { return r.at == at; });
        ASSERT_NE(record, std::end(records)) << at.x() << " " << at.y();
        EXPECT_EQ(ValueAt(created, num, int(o), 0).toDouble(), record->num);
        EXPECT_EQ(ValueAt(created, rate, int(o), 0).toDouble(), record->rate);
        EXPECT_EQ(ValueAt(created, id, int(o), 0).toString(INT_MAX), QString::fromLatin1(record->id));
    }
}

// The missing-value code leaves out a record only through the time fields the format reads: a plain
// number reads no dates, whose unread places must not count as the code -1. textids' VAL is 10 to 50
// over the ids "1", "2", "-9999", "9" and a blank one, which the builder always leaves out.
TEST_F(ShapefileMergeTest, TheMissingValueCodeIsLookedForInTheReadTimeFieldsOnly)
{
    const struct
    {
        const char* code;
        unsigned objects;
    } cases[] = { { "-1", 4 }, { "30", 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QFile::remove(dir.filePath(QStringLiteral("textids.shp")));
        QFile::remove(dir.filePath(QStringLiteral("textids.shx")));
        QFile::remove(dir.filePath(QStringLiteral("textids.dbf")));
        ShapefileImporter importer(TextIds());
        QString message;
        ASSERT_TRUE(importer.Open(message)) << message.toStdString();
        ImportOptions options = StampsFromVal();
        options.useMissingValueCode = true;
        options.missingValueCode = QString::fromLatin1(c.code);
        ASSERT_TRUE(Import(importer, options, message)) << message.toStdString();
        ASSERT_TRUE(created);
        EXPECT_EQ(created->GetObjectCount(), c.objects);
    }
}

// Damaged shapefiles end in a message or a partial import, never a crash or hang, and a failed merge
// leaves the target as it was.
TEST_F(ShapefileMergeTest, DamagedFilesEndInAMessage)
{
    struct Damage
    {
        const char* name;
        std::function<void(QByteArray& shp, QByteArray& shx, QByteArray& dbf)> apply;
    };
    const QList<Damage> damages {
        { "short shp", [](QByteArray& shp, QByteArray&, QByteArray&) { shp.truncate(150); } },
        { "shp header only", [](QByteArray& shp, QByteArray&, QByteArray&) { shp.truncate(100); } },
        { "shx past the end",
          [](QByteArray&, QByteArray& shx, QByteArray&) {
        // Record 3's offset (in 16-bit words, big-endian) far beyond the file.
        shx[100 + 3 * 8] = char(0x7f);
         } },
        { "too few dbf records",
          [](QByteArray&, QByteArray&, QByteArray& dbf) {
        const int header = int(uchar(dbf[8])) | int(uchar(dbf[9])) << 8;
        const int record = int(uchar(dbf[10])) | int(uchar(dbf[11])) << 8;
        dbf.truncate(header + 2 * record);
         } },
        { "empty dbf", [](QByteArray&, QByteArray&, QByteArray& dbf) { dbf.truncate(10); } },
        };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        QTemporaryDir folder;
        const QDir data(TestPaths::Data(QStringLiteral("spdata")));
        QByteArray parts[3];
        const char* suffixes[3] = { ".shp", ".shx", ".dbf" };
        for (int i = 0; i < 3; ++i) {
            QFile file(data.filePath(QStringLiteral("columbus") + suffixes[i]));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            parts[i] = file.readAll();
        }
        damage.apply(parts[0], parts[1], parts[2]);
        for (int i = 0; i < 3; ++i) {
            QFile file(folder.filePath(QStringLiteral("damaged") + suffixes[i]));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(parts[i]);
        }
        ShapefileImporter importer(folder.filePath(QStringLiteral("damaged.shp")));
        QString message;
        const int before = controller->GetVectorGeographies().size();
        if (!importer.Open(message)) {
            EXPECT_FALSE(message.isEmpty());
            continue;
        }
        const bool imported = Import(importer, NewStatic(), message);
        if (!imported) {
            EXPECT_FALSE(message.isEmpty());
            EXPECT_EQ(controller->GetVectorGeographies().size(), before);
        } else {
            EXPECT_LE(created->GetObjectCount(), 49u);
        }
    }
}
} // namespace

// A header that declares more records than its file holds is a damaged table, found before the
// import sizes its own tables by that count.
TEST_F(ShapefileImportTest, ATableDeclaringMoreRecordsThanItsFileHoldsIsDamaged)
{
    const QString shp = Fixture(QStringLiteral("columbus"));
    const QString table = dir.filePath(QStringLiteral("columbus.dbf"));
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The record count is the 32-bit little-endian value at byte 4: 49 in the fixture.
    ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 49u);
    qToLittleEndian<quint32>(0x30000004u, bytes.data() + 4);
    file.seek(0);
    file.write(bytes);
    file.close();

    ShapefileImporter importer(shp);
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    const int id = importer.GetDatasetNames().indexOf(QStringLiteral("POLYID"));
    const int date = importer.GetDatasetNames().indexOf(QStringLiteral("NEIG"));
    ASSERT_GE(id, 0);
    ASSERT_GE(date, 0);
    ImportOptions options = NewStatic();
    options.timeStampsFromFields = true;
    options.timeFormat = DateOnly;
    options.idColumn = id;
    options.startDateColumn = date;
    options.endDateColumn = date;
    const int before = controller->GetVectorGeographies().size();
    EXPECT_FALSE(Import(importer, options, message));
    EXPECT_EQ(message, QStringLiteral("DBF file is damaged."));
    EXPECT_EQ(controller->GetVectorGeographies().size(), before);
}

namespace {
// A merge that fails part way through its file leaves the target geography as it was saved: its
// geometry, datasets, values and texts, byte for byte.
TEST_F(ShapefileMergeTest, FailedMergeLeavesTheSavedProjectUnchanged)
{
    ShapefileImporter original(Fixture(QStringLiteral("columbus")));
    QString message;
    ASSERT_TRUE(Run(original, NewStatic(), message)) << message.toStdString();
    MGeoVectorData* target = created;
    const int polyId = Dataset(target, "POLYID");
    ASSERT_GE(polyId, 0);
    const int idField = original.GetDatasetNames().indexOf(QStringLiteral("POLYID"));
    ASSERT_GE(idField, 0);
    const QList<DataId> datasetsBefore = target->GetVectorDataSource()->GetDatasetIds();
    // The geography's own record in the project file: its store, datasets, values and texts.
    const auto Saved = [](MGeoVectorData* geography) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        EXPECT_TRUE(geography->SaveToStream(out));
        return bytes;
    };
    const QByteArray before = Saved(target);
    ASSERT_EQ(before, Saved(target)) << "saving is not repeatable";
    const QByteArray projectBefore = SavedProject();

    struct Damage
    {
        const char* name;
        const char* suffix;
        std::function<void(QByteArray&)> apply;
    };
    const QList<Damage> damages {
        { "dbf short of records", ".dbf",
          [](QByteArray& dbf) {
        const int header = int(uchar(dbf[8])) | int(uchar(dbf[9])) << 8;
        const int record = int(uchar(dbf[10])) | int(uchar(dbf[11])) << 8;
        dbf.truncate(header + 20 * record + record / 2); // 20 whole records of 49, then half of one
         } },
        { "shp cut inside its shapes", ".shp", [](QByteArray& shp) { shp.truncate(shp.size() / 2); } },
        };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        QTemporaryDir folder;
        const QDir data(TestPaths::Data(QStringLiteral("spdata")));
        for (const char* suffix : { ".shp", ".shx", ".dbf" }) {
            QFile file(data.filePath(QStringLiteral("columbus") + QLatin1String(suffix)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray bytes = file.readAll();
            if (qstrcmp(suffix, damage.suffix) == 0)
                damage.apply(bytes);
            QFile copy(folder.filePath(QStringLiteral("damaged") + QLatin1String(suffix)));
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(bytes);
        }
        ShapefileImporter importer(folder.filePath(QStringLiteral("damaged.shp")));
        ImportOptions options;
        options.existingGeo = target;
        options.existingIdDs = polyId;
        options.idColumn = idField;
        if (importer.Open(message)) {
            EXPECT_FALSE(Import(importer, options, message));
        }
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(target->GetVectorDataSource()->GetDatasetIds(), datasetsBefore);
        EXPECT_EQ(target->GetObjectCount(), 49u);
        EXPECT_EQ(Saved(target), before);
        // The project differs only by the failure's line in its log.
        EXPECT_EQ(SavedProject().size() > projectBefore.size(), LogText().contains(QStringLiteral("Import failed")));
    }
}
} // namespace
