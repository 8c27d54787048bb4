#include "TableImportFuzz.h"

#include "Controller.h"
#include "DBFImporter.h"
#include "FuzzController.h"
#include "GaussImporter.h"
#include "GeoEasImporter.h"
#include "KRPoint.h"
#include "MGeoVectorData.h"
#include "MVectorDataSource.h"
#include "VELTBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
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
int AddTarget(Controller& controller, MGeoVectorData*& target)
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

void Import(Controller& controller, VectorFileImporter& importer, const ImportOptions& options)
{
    const int before = controller.GetVectorGeographies().size();
    const unsigned objects = options.existingGeo ? options.existingGeo->GetObjectCount() : 0;
    QList<DatasetGroup> groups;
    QString message;
    QList<DataId> made;
    MGeoVectorData* result = nullptr;
    const bool imported = importer.Import(options, groups, message, made, result);
    const int after = controller.GetVectorGeographies().size();
    if (!imported && (message.isEmpty() || after != before))
        std::abort();
    if (!imported && options.existingGeo && options.existingGeo->GetObjectCount() != objects)
        std::abort();
    if (imported && !options.existingGeo && (after != before + 1 || !result || result->GetObjectCount() == 0))
        std::abort();
}

void Check(const uint8_t* data, size_t size, const QString& fileName, const MakeImporter& make)
{
    Controller& controller = FuzzController();
    const QString path = Folder() + QLatin1Char('/') + fileName;
    WriteFile(path, reinterpret_cast<const char*>(data), qint64(size));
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
    // Nothing of one input may reach the next.
    controller.MarkProjectClean();
    controller.commandNew();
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
