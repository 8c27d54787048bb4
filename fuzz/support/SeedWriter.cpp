// Writes seed inputs for every harness with the project's own writers into <folder>/<harness>/:
// small geographies of points, lines and polygons, their trees, block stores in each form, a
// headless project, geography records, value records and shapefile triples written by shapelib.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DataManager.h"
#include "FuzzInput.h"
#include "HeadlessAPI.h"
#include "HilbertTree.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ProjectDataStore.h"
#include "ShapeWriting.h"
#include "VELTBuilder.h"
#include "ValueBlockRecord.h"
#include "VersionNumbers.h"
#include "WeightRowsRecord.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
// Root of the seed folders; main sets it before the first Seed call, as a default QDir means the
// current directory.
QDir gOut;

void Seed(const char* harness, const char* name, const QByteArray& bytes)
{
    gOut.mkpath(QLatin1String(harness));
    FuzzInput::WriteFile(gOut.filePath(QStringLiteral("%1/%2").arg(QLatin1String(harness), QLatin1String(name))),
                         bytes);
}

// Leaves the stream at Qt's default version, as the harnesses do when they read, so seeds and
// harnesses should come from the same Qt.
QByteArray Written(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    write(out);
    return bytes;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The four corners without repeating the first: Square(2, 1) gives (2,1), (3,1), (3,2), (2,2).
QVector<QPointF> Square(double x, double y) { return { { x, y }, { x + 1, y }, { x + 1, y + 1 }, { x, y + 1 } }; }

// A geography file of the given kind of object: three chains, one of them observed twice.
QString WriteGeography(const QString& path, int kind)
{
    // The bounds must hold whatever make and the chains below produce: the farthest coordinate is
    // 7, from polygon 3, and the latest time is 100.
    VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    // The return type is spelled out because the branches return pointers to different classes,
    // from which a lambda cannot deduce a common one.
    auto make = [kind](int i) -> TreeObject* {
        if (kind == 0)
            return new KRPoint(i + 0.5, 2 * i + 0.5);
        if (kind == 1)
            return new KRLine(QVector<QPointF> { { double(i), 0 }, { i + 1.0, 1 }, { i + 2.0, 0 } });
        return new KRPolygon(Square(2 * i, i));
    };
    // The chain observed twice: its two ranges meet at 10, where the flags differ, false at the
    // end of the first and true at the start of the second.
    builder.CreateChain({ make(0), make(1) }, { timeRange(0, 10, true, false), timeRange(10, 20, true, true) }, -1);
    builder.CreateChain({ make(2) }, { timeRange(0, 100, true, true) }, -1);
    // Starts and ends at 5, which covers a range of no length.
    builder.CreateChain({ make(3) }, { timeRange(5, 5, true, true) }, -1);
    builder.Finish(QFile::encodeName(path).constData(), nullptr);
    return path;
}

std::unique_ptr<Kestrels> OpenGeography(const QString& path)
{
    // The file and the stream are locals that end with this call; only the geography goes back to
    // the caller.
    auto geography = std::make_unique<Kestrels>();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    geography->Open(in, nullptr);
    return geography;
}

void GeographySeeds(const QDir& scratch)
{
    // The position in this list is the kind passed to WriteGeography, so the order must stay
    // points, lines, polygons.
    const char* kinds[] = { "points", "lines", "polygons" };
    for (int kind = 0; kind < 3; ++kind) {
        const QString path = WriteGeography(scratch.filePath(QLatin1String(kinds[kind])), kind);
        Seed("geography", kinds[kind], FileBytes(path));
        const std::unique_ptr<Kestrels> geography = OpenGeography(path);
        // A geography may come without a tree; then it gets a geography seed but no tree seed.
        if (geography->GetRTree()) {
            // The tree harness's first byte past the version list reads the current layout.
            Seed("tree", kinds[kind], QByteArray(1, char(0xFF)) + Written([&](QDataStream& out) {
                                          geography->GetRTree()->Save(out, nullptr);
                                      }));
        }
    }
}

void BlockStoreSeeds(const QDir& scratch)
{
    DataManager store;
    store.SetTemporaryFolder(scratch.path());
    store.OpenTemporaryFile();
    QVector<int> order;
    order.append(store.AddBlock(QByteArray("first block")));
    order.append(store.AddBlock(QByteArray(300, 'x')));
    order.append(store.AddBlock(QByteArray()));
    // takeLast drops the empty block's id from order as the block is deleted, so the builder form
    // below names just the two remaining blocks, while the store has handed out three ids.
    store.DeleteBlock(order.takeLast());
    // The harness takes the first byte modulo 3 as the form: 0 for RestoreData, 1 for the plain
    // project stream, 2 for the compressed one. The byte must match the call that writes the rest.
    Seed("blockstore", "builder-form",
         QByteArray(1, 0) + Written([&](QDataStream& out) { store.SaveData(nullptr, out, order); }));
    Seed("blockstore", "project-plain",
         QByteArray(1, 1) + Written([&](QDataStream& out) { store.SaveProjectData(out, false); }));
    Seed("blockstore", "project-compressed",
         QByteArray(1, 2) + Written([&](QDataStream& out) { store.SaveProjectData(out, true); }));
}

// A vector geography of the point file with a series dataset, as the program keeps one.
MVectorData* VectorGeography(const QString& geographyPath)
{
    auto* geography = new MVectorData(QStringLiteral("points"), DateAndTime, QString());
    // release gives up the unique_ptr's hold, so the opened geography is not destroyed at the end
    // of this statement.
    geography->Initialize(OpenGeography(geographyPath).release(), true);
    MVectorDataSource* source = geography->GetVectorDataSource();
    const int id = source->NewVectorDataset(QStringLiteral("values"), 1, MVectorDataset::TimeSeries, 1, QString());
    // One series for each of the three chains WriteGeography makes, with the values 1.5, 2.5 and
    // 3.5 over the same time range.
    for (int i = 0; i < 3; ++i) {
        QMap<TimeStamp, double> series;
        series.insert(TimeStamp(0, 50, true, true), 1.5 + i);
        source->GetVectorDataset(id)->SetTimeSeriesData(i, 0, series, false);
    }
    return geography;
}

void ProjectAndRecordSeeds(const QDir& scratch)
{
    // A local whose address goes into the C interface, so the interface has to be set back to null
    // before this function returns.
    ControllerBase controller;
    ProjectDataManager().SetCacheBudget(8 * 1024 * 1024);
    ResetDataManager();
    InitializeCInterface(&controller);
    const QString points = WriteGeography(scratch.filePath(QStringLiteral("project-points")), 0);
    MVectorData* vector = VectorGeography(points);
    // The controller's map is keyed by the geography's own id, so the key is read from the object
    // and not chosen here.
    controller.GetGeoData().insert(vector->GetId(), vector);
    auto* raster = new MRasterData(QStringLiteral("grid"), TimeStamp(0, 100, true, true), DateAndTime, QString());
    raster->Initialize(2, 3, QRectF(0, 0, 3, 2));
    controller.GetGeoData().insert(raster->GetId(), raster);

    const QString project = scratch.filePath(QStringLiteral("seed.project"));
    VELT_SaveProject(project);
    // Read back from disk because VELT_SaveProject writes to a path; the project harness likewise
    // puts its input into a file before loading.
    Seed("project", "two-geographies", FileBytes(project));
    // The record harness: a version byte past the list reads the current layout; then the kind.
    Seed("georecords", "vector",
         QByteArray(1, char(0xFF)) + QByteArray(1, 0) + Written([&](QDataStream& out) { vector->SaveToStream(out); }));
    Seed("georecords", "raster",
         QByteArray(1, char(0xFF)) + QByteArray(1, 1) + Written([&](QDataStream& out) { raster->SaveToStream(out); }));
    // Comes after the record seeds, which still use vector and raster, and before the interface
    // loses its controller.
    VELT_UnloadProject();
    InitializeCInterface(nullptr);
    ResetDataManager();
}

// A leading byte tells the record kinds apart: 0 to 2 are slices of int, double and text, 3 to 5
// are series in the same order, 6 is weight rows and 8 is an object.
void ValueRecordSeeds()
{
    using namespace ValueBlockRecord;
    const QVector<qint32> ints { 1, -2, 3 };
    // The element types matter here: the writers are called with the container, so qint32, double
    // and QString each give a record of their own type.
    const QVector<double> doubles { 0.5, -1e300, 2 };
    const QVector<QString> texts { QStringLiteral("a"), QString(), QStringLiteral("long text") };
    // Position 1 holds -2, -1e300 and the null string in the three lists above, and the same set
    // follows each slice.
    const QSet<int> missing { 1 };
    Seed("valuerecords", "slice-int", QByteArray(1, 0) + Written([&](QDataStream& o) {
                                          WriteSlice(o, ints);
                                          WriteMissingSet(o, missing);
                                      }));
    Seed("valuerecords", "slice-double", QByteArray(1, 1) + Written([&](QDataStream& o) {
                                             WriteSlice(o, doubles);
                                             WriteMissingSet(o, missing);
                                         }));
    Seed("valuerecords", "slice-text", QByteArray(1, 2) + Written([&](QDataStream& o) {
                                           WriteSlice(o, texts);
                                           WriteMissingSet(o, missing);
                                       }));
    // Two ranges that meet at 10 with different flags there, used as the times of the series and
    // as the keys of the weight rows.
    const TimeStamp a(0, 10, true, false);
    const TimeStamp b(10, 20, true, true);
    Seed("valuerecords", "series-int", QByteArray(1, 3) + Written([&](QDataStream& o) {
                                           WriteSeries(o, QVector<QPair<TimeStamp, qint32>> { { a, 1 }, { b, 2 } });
                                       }));
    Seed("valuerecords", "series-double",
         QByteArray(1, 4) + Written([&](QDataStream& o) {
             WriteSeries(o, QVector<QPair<TimeStamp, double>> { { a, 1.5 }, { b, 2.5 } });
         }));
    Seed("valuerecords", "series-text",
         QByteArray(1, 5)
             + Written(
                 [&](QDataStream& o) {
        WriteSeries(o, QVector<QPair<TimeStamp, QString>> { { a, QStringLiteral("x") }, { b, QStringLiteral("y") } });
               }));
    WeightRowsRecord::RowsByTime rows;
    // Two default-made entries at the first time and one at the second, so the row count differs
    // between times.
    rows.insert(a, QVector<egoNeighbors>(2));
    rows.insert(b, QVector<egoNeighbors>(1));
    Seed("valuerecords", "weight-rows",
         QByteArray(1, 6) + Written([&](QDataStream& o) { WeightRowsRecord::Save(o, rows); }));
    KRPoint point(1.5, -2);
    KRLine line(QVector<QPointF> { { 0, 0 }, { 1, 1 }, { 2, 0 } });
    // A unit square and, as a second ring, a triangle that lies wholly inside it.
    KRPolygon polygon(QList<QPolygonF> { QPolygonF(Square(0, 0)),
                                         QPolygonF(QVector<QPointF> { { 0.25, 0.25 }, { 0.5, 0.25 }, { 0.5, 0.5 } }) },
                      -1);
    // The point, the line and the polygon share byte 8, so that byte alone does not tell which
    // object follows.
    Seed("valuerecords", "object-point", QByteArray(1, 8) + Written([&](QDataStream& o) { point.SaveToStream(o); }));
    Seed("valuerecords", "object-line", QByteArray(1, 8) + Written([&](QDataStream& o) { line.SaveToStream(o); }));
    Seed("valuerecords", "object-polygon",
         QByteArray(1, 8) + Written([&](QDataStream& o) { polygon.SaveToStream(o); }));
}

// A shapefile triple of the type with the shapes, and one text field of ids.
QByteArray Shapefile(const QDir& scratch, const char* name, int type, const std::vector<Shape>& shapes,
                     const QByteArray& prj)
{
    const QByteArray base = QFile::encodeName(scratch.filePath(QLatin1String(name)));
    SHPHandle shp = SHPCreate((base + ".shp").constData(), type);
    WriteShapes(shp, type, shapes);
    // Shapelib completes the headers on closing, so both handles must be closed before the files
    // are read below.
    SHPClose(shp);
    DBFHandle dbf = DBFCreate((base + ".dbf").constData());
    DBFAddField(dbf, "ID", FTString, 8, 0);
    for (int s = 0; s < int(shapes.size()); ++s)
        DBFWriteStringAttribute(dbf, s, 0, QByteArray::number(s % 2 + 1).constData());
    DBFClose(dbf);
    // The order must be that of the harness's extension list: shp, shx, dbf, prj. An empty last
    // part makes the harness remove its .prj file.
    return FuzzInput::Join({ FileBytes(QString::fromLocal8Bit(base + ".shp")),
                             FileBytes(QString::fromLocal8Bit(base + ".shx")),
                             FileBytes(QString::fromLocal8Bit(base + ".dbf")), prj });
}

void ShapefileSeeds(const QDir& scratch)
{
    const QByteArray wgs84(
        "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
        "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
    std::vector<Shape> points, lines, polygons;
    for (int i = 0; i < 4; ++i) {
        points.push_back({ { QPointF(i, 2 * i) } });
        // Each line shape has two separate parts, the second a vertical piece from y 5 to 6 that
        // does not touch the first.
        lines.push_back({ { QPointF(i, 0), QPointF(i + 1, 1), QPointF(i + 2, 0) }, { QPointF(i, 5), QPointF(i, 6) } });
        // Shapefile rings repeat their first vertex and run clockwise when outer, counterclockwise
        // when holes, so the two lists turn opposite ways. For i = 1 the ring spans x 2 to 3 and
        // the hole 2.25 to 2.75.
        const std::vector<QPointF> ring {
            { 2.0 * i, 0 }, { 2.0 * i, 1 }, { 2.0 * i + 1, 1 }, { 2.0 * i + 1, 0 }, { 2.0 * i, 0 }
        };
        const std::vector<QPointF> hole {
            { 2.0 * i + 0.25, 0.25 }, { 2.0 * i + 0.75, 0.25 }, { 2.0 * i + 0.75, 0.75 }, { 2.0 * i + 0.25, 0.25 }
        };
        polygons.push_back({ ring, hole });
    }
    // The same triples serve the library's shapefile reader and the program's import of them.
    for (const char* harness : { "shapefile", "shapefileimport" }) {
        Seed(harness, "points", Shapefile(scratch, "points", SHPT_POINT, points, wgs84));
        // The lines go without a projection, which covers the case of no .prj file.
        Seed(harness, "lines", Shapefile(scratch, "lines", SHPT_ARC, lines, QByteArray()));
        Seed(harness, "polygons", Shapefile(scratch, "polygons", SHPT_POLYGON, polygons, wgs84));
    }
    Seed("wkt", "wgs84", wgs84);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    FuzzInput::Prepare();
    gOut = QDir(QString::fromLocal8Bit(argv[1]));
    // Makes the output folder itself, with its parents, when it does not exist yet.
    gOut.mkpath(QStringLiteral("."));
    // The scratch folder is a QTemporaryDir and is removed at exit, so only what Seed writes below
    // gOut remains.
    const QDir scratch(FuzzInput::ScratchFolder());
    GeographySeeds(scratch);
    BlockStoreSeeds(scratch);
    ProjectAndRecordSeeds(scratch);
    ValueRecordSeeds();
    ShapefileSeeds(scratch);
    return 0;
}
