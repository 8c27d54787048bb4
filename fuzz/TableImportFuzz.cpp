#include "TableImportFuzz.h"

#include "FuzzInput.h"
#include "HarnessServices.h"
#include "KRPoint.h"
#include "MVectorDataSource.h"
#include "ProjectDataStore.h"
#include "TestPaths.h"
#include "VELTBuilder.h"
#include "base/WindowlessServices.h"
#include "geography/MGeoVectorData.h"
#include "importers/DBFImporter.h"
#include "importers/GaussImporter.h"
#include "importers/GeoEasImporter.h"
#include "importers/GeodatabaseImporter.h"
#include "importers/ShapefileImporter.h"
#include "importers/XLSImporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {
using MakeImporter = std::function<std::unique_ptr<VectorFileImporter>(const QString&)>;

QString Folder()
{
    static QTemporaryDir folder;
    return folder.path();
}

void WriteFile(const QString& path, const char* data, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(data, size);
}

// Three points over [0, 100] with the integer ids 1, 2, 3 in a dataset; the dataset's id.
int AddTarget(ProgramServices& controller, MGeoVectorData*& target)
{
    VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    for (int i = 1; i <= 3; ++i)
        builder.CreateChain({ new KRPoint(i, i) }, { timeRange(0, 100, true, true) }, -1);
    const QString path = Folder() + QStringLiteral("/target.geo");
    if (!builder.Finish(path.toUtf8().constData(), nullptr))
        std::abort();
    const int id = controller.AddNewVectorGeography(path, QStringLiteral("target"), QString(), DateOnly, -1, nullptr);
    target = controller.GetVectorGeography(id);
    if (!target)
        std::abort();
    MVectorDataSource* source = target->GetVectorDataSource();
    const int ids = source->NewVectorDataset(QStringLiteral("id"), 2, MVectorDataset::TimeSlice, 1);
    source->AddTimeSliceValues(ids, 0, TimeStamp(0, 100, true, true), QVector<int> { 1, 2, 3 }, QSet<int>(), true,
                               true);
    return ids;
}

// Nothing of one input may reach the next: the geographies go and the block store starts empty,
// as a new project starts.
void StartAfresh(WindowlessServices& services)
{
    services.Clear();
    ResetDataManager();
}

struct Imported
{
    bool imported = false;
    MGeoVectorData* result = nullptr;
    QList<DataId> made;
};

Imported Import(ProgramServices& controller, VectorFileImporter& importer, const ImportOptions& options)
{
    const int before = controller.GetVectorGeographies().size();
    const unsigned objects = options.existingGeo ? options.existingGeo->GetObjectCount() : 0;
    QList<DatasetGroup> groups;
    QString message;
    Imported done;
    done.imported = importer.Import(options, groups, message, done.made, done.result);
    const int after = controller.GetVectorGeographies().size();
    if (!done.imported && (message.isEmpty() || after != before))
        std::abort();
    if (!done.imported && options.existingGeo && options.existingGeo->GetObjectCount() != objects)
        std::abort();
    if (done.imported && !options.existingGeo
        && (after != before + 1 || !done.result || done.result->GetObjectCount() == 0))
        std::abort();
    return done;
}

// Opens the importer of the file at path and imports it as the table importers are used.
void CheckTable(const QString& path, const MakeImporter& make)
{
    WindowlessServices& controller = HarnessServices();
    MGeoVectorData* target = nullptr;
    const int ids = AddTarget(controller, target);
    const std::unique_ptr<VectorFileImporter> importer = make(path);
    QString message;
    if (importer->Open(message)) {
        const QVector<int> columns = importer->GetColumnIndices();
        if (columns.size() >= 2) {
            ImportOptions points;
            points.geographyName = QStringLiteral("points");
            points.xColumn = columns[0];
            points.yColumn = columns[1];
            Import(controller, *importer, points);

            ImportOptions series = points;
            series.timeStampsFromFields = true;
            series.idColumn = columns[0];
            series.startDateColumn = series.endDateColumn = columns.last();
            Import(controller, *importer, series);
        }
        ImportOptions merge;
        merge.existingGeo = target;
        merge.existingIdDs = ids;
        merge.idColumn = columns.value(0, 0);
        merge.geographyTimeStamp = TimeStamp(0, 100, true, true);
        merge.useMissingValueCode = true;
        if (!columns.isEmpty())
            Import(controller, *importer, merge);
        // Merged by row: row r goes to object r.
        merge.idColumn = -1;
        merge.existingIdDs = DataId();
        if (!columns.isEmpty())
            Import(controller, *importer, merge);
    } else if (message.isEmpty()) {
        std::abort();
    }
    StartAfresh(controller);
}

void Check(const uint8_t* data, size_t size, const QString& fileName, const MakeImporter& make)
{
    const QString path = Folder() + QLatin1Char('/') + fileName;
    WriteFile(path, reinterpret_cast<const char*>(data), qint64(size));
    CheckTable(path, make);
}

// Imports the opened file of shapes as a new geography with one stamp for every object and with
// stamps from its first and last fields, then merges it by its first field into what the first
// import made.
void ImportShapes(VectorFileImporter& importer)
{
    WindowlessServices& controller = HarnessServices();
    const QVector<int> columns = importer.GetColumnIndices();
    ImportOptions shapes;
    shapes.geographyName = QStringLiteral("shapes");
    shapes.geographyTimeStamp = TimeStamp(0, 100, true, true);
    const Imported first = Import(controller, importer, shapes);
    if (!columns.isEmpty()) {
        // Objects whose stamps come from fields are chains by id, as the import dialog always sets.
        ImportOptions dated = shapes;
        dated.timeStampsFromFields = true;
        dated.idColumn = columns.first();
        dated.startDateColumn = columns.first();
        dated.endDateColumn = columns.last();
        Import(controller, importer, dated);
    }
    if (first.imported && !first.made.isEmpty() && !columns.isEmpty()) {
        ImportOptions merge;
        merge.existingGeo = first.result;
        merge.existingIdDs = first.made.first();
        merge.idColumn = columns.first();
        merge.geographyTimeStamp = TimeStamp(100, 200, true, true);
        Import(controller, importer, merge);
    }
    StartAfresh(controller);
}
} // namespace

int FuzzGeoEasImport(const uint8_t* data, size_t size)
{
    Check(data, size, QStringLiteral("input.dat"),
          [](const QString& path) { return std::make_unique<GeoEasImporter>(path); });
    return 0;
}

int FuzzDbfImport(const uint8_t* data, size_t size)
{
    Check(data, size, QStringLiteral("input.dbf"),
          [](const QString& path) { return std::make_unique<DBFImporter>(path); });
    return 0;
}

int FuzzGaussImport(const uint8_t* data, size_t size)
{
    // Input with the line %%QVPART%% is a header file (before it) and its data file (after it);
    // other input is a data file that carries its own header.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const QByteArray separator("%%QVPART%%\n");
    const int split = bytes.indexOf(separator);
    const QString header = Folder() + QStringLiteral("/input.DHT");
    QFile::remove(header);
    QByteArray rows = bytes;
    if (split >= 0) {
        WriteFile(header, bytes.constData(), split);
        rows = bytes.mid(split + separator.size());
    }
    Check(reinterpret_cast<const uint8_t*>(rows.constData()), size_t(rows.size()), QStringLiteral("input.dat"),
          [](const QString& path) { return std::make_unique<GaussImporter>(path); });
    return 0;
}

int FuzzXlsImport(const uint8_t* data, size_t size)
{
    Check(data, size, QStringLiteral("input.xls"),
          [](const QString& path) { return std::make_unique<XLSImporter>(path); });
    return 0;
}

int FuzzShapefileImport(const uint8_t* data, size_t size)
{
    HarnessServices();
    // The main file, its index, its table and its projection.
    const QVector<QByteArray> parts = FuzzInput::Split(FuzzInput::Bytes(data, size), 4);
    const QString base = Folder() + QStringLiteral("/input");
    const char* suffixes[] = { ".shp", ".shx", ".dbf", ".prj" };
    for (int i = 0; i < 4; ++i) {
        QFile::remove(base + QLatin1String(suffixes[i]));
        if (i < 3 || !parts[i].isEmpty())
            WriteFile(base + QLatin1String(suffixes[i]), parts[i].constData(), parts[i].size());
    }
    ShapefileImporter importer(base + QStringLiteral(".shp"));
    QString message;
    if (importer.Open(message))
        ImportShapes(importer);
    else if (message.isEmpty())
        std::abort();
    return 0;
}

int FuzzGeodatabaseImport(const uint8_t* data, size_t size)
{
    HarnessServices();
    // The fixture geodatabase with the table of its first feature class (the points) and that
    // table's row index replaced by the input's two parts. Only that class is imported: the other
    // classes' tables never change, so importing them again would only repeat the same work.
    const QVector<QByteArray> parts = FuzzInput::Split(FuzzInput::Bytes(data, size), 2);
    const QString folder = FuzzInput::FixtureCopy(TestPaths::Data(QStringLiteral("geodatabase/sample.gdb")));
    const QString table = QDir(folder).filePath(QStringLiteral("a00000009"));
    WriteFile(table + QStringLiteral(".gdbtable"), parts[0].constData(), parts[0].size());
    WriteFile(table + QStringLiteral(".gdbtablx"), parts[1].constData(), parts[1].size());
    GeodatabaseImporter importer(folder);
    QString message;
    if (!importer.Open(message)) {
        if (message.isEmpty())
            std::abort();
        return 0;
    }
    const QString points = QStringLiteral("\\points");
    // The class's shape type comes from the catalog, which the input leaves alone: a points class
    // left out of the list is one whose table could not be read, and the open says so.
    if (!importer.GetFeatureClasses().contains(points)
        && !importer.GetRefusedFeatureClasses().startsWith(QStringLiteral("The feature class points was left out: ")))
        std::abort();
    if (importer.GetFeatureClasses().contains(points) && importer.SelectFeatureClass(points))
        ImportShapes(importer);
    return 0;
}
