/*
 * Opens a File Geodatabase folder read-only through GDAL, lists its feature classes by catalog
 * path and hands out tables to read. The dataset sits in a shared pointer that every table opened
 * here also holds, so Close() gives up only this object's share and tables still in use keep the
 * dataset open. Catalog paths are read on first need and kept in layer order; FeatureClasses() and
 * OpenTable() use a position in that list as GDAL's layer index.
 */
#include "GDBGeodatabase.h"
#include "Geodatabase/GDBHandles.h"

#include <QFileInfo>

#include <cpl_error.h>

#include <mutex>

GDALQuiet::GDALQuiet()
{
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Clears GDAL's last error so that Failed() speaks only of calls made since; a guard made
    // inside another one also wipes what the outer one has seen.
    CPLErrorReset();
}

GDALQuiet::~GDALQuiet() { CPLPopErrorHandler(); }

bool GDALQuiet::Failed()
{
    const CPLErr type = CPLGetLastErrorType();
    return type == CE_Failure || type == CE_Fatal;
}

QString GDALQuiet::LastError() { return QString::fromUtf8(CPLGetLastErrorMsg()); }

namespace {
void RegisterDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

bool IsRootPath(const QString& path)
{
    // "\Roads" passes; "\Transport\Roads" has two backslashes and does not, so FeatureClasses()
    // leaves out classes below another container.
    return path.startsWith(QLatin1Char('\\')) && path.count(QLatin1Char('\\')) == 1;
}
} // namespace

GDBGeodatabase::GDBGeodatabase() = default;

GDBGeodatabase::~GDBGeodatabase() = default;

bool GDBGeodatabase::Open(const QString& folder)
{
    Close();
    mError.clear();
    // The driver also opens single table files and archives; a geodatabase is a folder.
    if (!QFileInfo(folder).isDir()) {
        mError = QStringLiteral("Not a folder");
        return false;
    }
    RegisterDrivers();
    GDALQuiet quiet;
    const char* const drivers[] = { "OpenFileGDB", nullptr };
    GDALDatasetH dataset =
        GDALOpenEx(folder.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!dataset) {
        mError = GDALQuiet::LastError();
        return false;
    }
    // The last holder may be a table that outlives this object, so the closing call silences GDAL
    // for itself.
    mDataset = std::shared_ptr<void>(dataset, [](void* handle) {
        GDALQuiet quiet;
        GDALClose(handle);
    });
    return true;
}

bool GDBGeodatabase::IsOpen() const { return mDataset != nullptr; }

void GDBGeodatabase::Close()
{
    mDataset.reset();
    mCatalogPaths.clear();
    mCatalogRead = false;
}

const QStringList& GDBGeodatabase::CatalogPaths() const
{
    if (!mCatalogRead && mDataset) {
        GDALQuiet quiet;
        const int count = GDALDatasetGetLayerCount(mDataset.get());
        for (int i = 0; i < count; ++i) {
            OGRLayerH layer = GDALDatasetGetLayer(mDataset.get(), i);
            // A layer that cannot be fetched still adds an empty path; without it, later paths
            // would stand at the wrong layer index.
            mCatalogPaths.append(layer ? GDBCatalogPath(GDBLayerDefinition(mDataset.get(), layer), layer) : QString());
        }
        mCatalogRead = true;
    }
    return mCatalogPaths;
}

QString GDBGeodatabase::Error() const { return mError; }

QStringList GDBGeodatabase::FeatureClasses() const
{
    QStringList classes;
    if (!mDataset)
        return classes;
    const QStringList& paths = CatalogPaths();
    GDALQuiet quiet;
    for (int i = 0; i < paths.size(); ++i) {
        OGRLayerH layer = GDALDatasetGetLayer(mDataset.get(), i);
        if (!layer || OGR_L_GetGeomType(layer) == wkbNone)
            continue;
        if (IsRootPath(paths[i]))
            classes.append(paths[i]);
    }
    return classes;
}

std::unique_ptr<GDBTable> GDBGeodatabase::OpenTable(const QString& path)
{
    mError.clear();
    if (!mDataset) {
        mError = QStringLiteral("The geodatabase is not open");
        return nullptr;
    }
    const QStringList& paths = CatalogPaths();
    GDALQuiet quiet;
    for (int i = 0; i < paths.size(); ++i) {
        OGRLayerH layer = GDALDatasetGetLayer(mDataset.get(), i);
        if (!layer || paths[i].compare(path, Qt::CaseInsensitive) != 0)
            continue;
        // A table whose files are missing or damaged fails on its first row already.
        OGR_L_ResetReading(layer);
        if (OGRFeatureH first = OGR_L_GetNextFeature(layer))
            OGR_F_Destroy(first);
        // An empty table yields no row either, so only a reported error counts as failure. The row
        // read here is not lost, as GDBTable's constructor starts the reading over.
        if (GDALQuiet::Failed()) {
            mError = GDALQuiet::LastError();
            if (mError.isEmpty())
                mError = QStringLiteral("The table could not be read");
            return nullptr;
        }
        auto handles = std::make_unique<GDBTable::Handles>();
        handles->dataset = mDataset;
        handles->layer = layer;
        return std::make_unique<GDBTable>(std::move(handles));
    }
    mError = QStringLiteral("No table %1").arg(path);
    return nullptr;
}
