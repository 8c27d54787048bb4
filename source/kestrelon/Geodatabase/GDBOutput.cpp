#include "GDBOutput.h"

#include "Geodatabase/GDBHandles.h"

#include <QDir>
#include <QFileInfo>

#include <cpl_string.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <mutex>
#include <optional>
#include <vector>

namespace {

void RegisterDriver()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

OGRwkbGeometryType LayerType(int shapeType)
{
    return shapeType == 1 ? wkbPoint : shapeType == 3 ? wkbMultiLineString : wkbMultiPolygon;
}

OGRFieldType FieldType(GDBOutput::Field::Kind kind)
{
    switch (kind) {
    case GDBOutput::Field::Integer: return OFTInteger;
    case GDBOutput::Field::Double: return OFTReal;
    case GDBOutput::Field::Date: return OFTDateTime;
    default: return OFTString;
    }
}

} // namespace

struct GDBOutput::State
{
    GDALDataset* dataset = nullptr;
    OGRLayer* layer = nullptr;
    std::unique_ptr<OGRFeature> row;
    int shapeType = 0;
    // GDAL's index of each field of the table, in the table's order.
    std::vector<int> fields;
    bool failed = false;
    // Silences GDAL while rows go in, once for all of them rather than once a row.
    std::optional<GDALQuiet> writing;
};

GDBOutput::GDBOutput() : d(std::make_unique<State>()) {}

GDBOutput::~GDBOutput()
{
    Close();
}

bool GDBOutput::IsOpen() const
{
    return d->dataset != nullptr;
}

int GDBOutput::Open(const QString& folder)
{
    Close();
    RegisterDriver();
    GDALQuiet quiet;
    mFolder = folder;
    if (!QFileInfo(folder).isDir()) {
        mError = QStringLiteral("Not a folder");
        return Failure;
    }
    const char* const drivers[] = { "OpenFileGDB", nullptr };
    d->dataset = GDALDataset::Open(folder.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, drivers);
    if (!d->dataset) {
        mError = GDALQuiet::LastError();
        return Failure;
    }
    return Success;
}

int GDBOutput::Create(const QString& folder)
{
    RegisterDriver();
    GDALQuiet quiet;
    mFolder = folder;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
    if (!driver || QFileInfo::exists(folder)) {
        mError = driver ? QStringLiteral("The folder exists") : QStringLiteral("No File Geodatabase driver");
        return Failure;
    }
    d->dataset = driver->Create(folder.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!d->dataset) {
        mError = GDALQuiet::LastError();
        // A folder the driver began stays only if it was made before the failure.
        if (QFileInfo::exists(folder))
            QDir(folder).removeRecursively();
        return Failure;
    }
    mCreated = true;
    return Success;
}

int GDBOutput::DeleteTable(const QString& name)
{
    if (!d->dataset)
        return Failure;
    // The format's own programs leave lock files in the folder while they hold a geodatabase.
    if (!QDir(mFolder).entryList({ QStringLiteral("*.lock") }, QDir::Files | QDir::Hidden).isEmpty())
        return InUse;
    GDALQuiet quiet;
    for (int i = 0; i < d->dataset->GetLayerCount(); ++i) {
        OGRLayer* layer = d->dataset->GetLayer(i);
        if (QString::fromUtf8(layer->GetName()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (layer == d->layer) {
            d->row.reset();
            d->layer = nullptr;
        }
        if (d->dataset->DeleteLayer(i) != OGRERR_NONE) {
            mError = GDALQuiet::LastError();
            return Failure;
        }
        return Success;
    }
    return TableNotFound;
}

int GDBOutput::CreateTable(const Table& table)
{
    if (!d->dataset)
        return Failure;
    GDALQuiet quiet;
    std::unique_ptr<OGRSpatialReference> reference;
    if (!table.wkt.isEmpty() || table.wkid > 0) {
        reference = std::make_unique<OGRSpatialReference>();
        reference->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        const QByteArray wkt = table.wkt.toUtf8();
        if (reference->importFromWkt(wkt.constData()) != OGRERR_NONE
            && (table.wkid <= 0 || reference->importFromEPSG(table.wkid) != OGRERR_NONE))
            reference.reset();
    }
    CPLStringList options;
    options.SetNameValue("GEOMETRY_NAME", "SHAPE");
    options.SetNameValue("FID", "OBJECTID");
    options.SetNameValue("XORIGIN", CPLSPrintf("%.17g", table.xOrigin));
    options.SetNameValue("YORIGIN", CPLSPrintf("%.17g", table.yOrigin));
    options.SetNameValue("XYSCALE", CPLSPrintf("%.17g", table.xyScale));
    options.SetNameValue("XYTOLERANCE", CPLSPrintf("%.17g", table.xyTolerance));
    d->layer = d->dataset->CreateLayer(table.name.toUtf8().constData(), reference.get(), LayerType(table.shapeType),
                                       options.List());
    if (!d->layer) {
        mError = GDALQuiet::LastError();
        return Failure;
    }
    d->shapeType = table.shapeType;
    d->fields.clear();
    for (const Field& field : table.fields) {
        OGRFieldDefn definition(field.name.toUtf8().constData(), FieldType(field.kind));
        if (field.kind == Field::String)
            definition.SetWidth(field.length);
        // Names must stay as given: the writer made them unique and legal already.
        if (d->layer->CreateField(&definition, FALSE) != OGRERR_NONE) {
            mError = GDALQuiet::LastError();
            return Failure;
        }
        d->fields.push_back(d->layer->GetLayerDefn()->GetFieldCount() - 1);
    }
    d->writing.emplace();
    return Success;
}

void GDBOutput::BeginRow()
{
    if (d->layer)
        d->row = std::make_unique<OGRFeature>(d->layer->GetLayerDefn());
}

bool GDBOutput::SetShape(const QVector<int>& partStarts, const QVector<double>& xs, const QVector<double>& ys)
{
    if (!d->row || xs.isEmpty() || xs.size() != ys.size())
        return false;
    const int parts = partStarts.size();
    auto partEnd = [&](int p) { return p + 1 < parts ? partStarts[p + 1] : xs.size(); };
    OGRGeometry* shape = nullptr;
    if (d->shapeType == 1) {
        shape = new OGRPoint(xs[0], ys[0]);
    } else if (d->shapeType == 3) {
        auto* lines = new OGRMultiLineString;
        for (int p = 0; p < parts; ++p) {
            auto* line = new OGRLineString;
            for (int v = partStarts[p]; v < partEnd(p); ++v)
                line->addPoint(xs[v], ys[v]);
            lines->addGeometryDirectly(line);
        }
        shape = lines;
    } else {
        // Rings in shapefile order: outer boundaries clockwise, holes counter-clockwise. A single
        // ring is its own polygon; only several need sorting into polygons with their holes. The
        // driver stores a polygon as it stores a collection of that one polygon.
        if (parts == 1) {
            auto* ring = new OGRLinearRing;
            ring->setPoints(xs.size(), xs.constData(), ys.constData());
            auto* polygon = new OGRPolygon;
            polygon->addRingDirectly(ring);
            return d->row->SetGeometryDirectly(polygon) == OGRERR_NONE;
        }
        std::vector<OGRGeometry*> rings;
        for (int p = 0; p < parts; ++p) {
            auto* polygon = new OGRPolygon;
            auto* ring = new OGRLinearRing;
            for (int v = partStarts[p]; v < partEnd(p); ++v)
                ring->addPoint(xs[v], ys[v]);
            polygon->addRingDirectly(ring);
            rings.push_back(polygon);
        }
        const char* options[] = { "METHOD=ONLY_CCW", nullptr };
        int valid = 0;
        OGRGeometry* organised = OGRGeometryFactory::organizePolygons(rings.data(), int(rings.size()), &valid, options);
        shape = organised ? OGRGeometryFactory::forceToMultiPolygon(organised) : nullptr;
    }
    return shape && d->row->SetGeometryDirectly(shape) == OGRERR_NONE;
}

void GDBOutput::SetInteger(int field, qint64 value)
{
    if (d->row)
        d->row->SetField(d->fields[std::size_t(field)], GIntBig(value));
}

void GDBOutput::SetDouble(int field, double value)
{
    if (d->row)
        d->row->SetField(d->fields[std::size_t(field)], value);
}

void GDBOutput::SetDateTime(int field, int year, int month, int day, int hour, int minute, int second)
{
    if (d->row)
        d->row->SetField(d->fields[std::size_t(field)], year, month, day, hour, minute, float(second), 0);
}

void GDBOutput::SetString(int field, const QString& text)
{
    if (d->row)
        d->row->SetField(d->fields[std::size_t(field)], text.toUtf8().constData());
}

void GDBOutput::SetNull(int field)
{
    if (d->row)
        d->row->SetFieldNull(d->fields[std::size_t(field)]);
}

int GDBOutput::InsertRow()
{
    if (!d->layer || !d->row)
        return Failure;
    const OGRErr result = d->layer->CreateFeature(d->row.get());
    d->row.reset();
    if (result != OGRERR_NONE || GDALQuiet::Failed()) {
        mError = GDALQuiet::LastError();
        d->failed = true;
        return Failure;
    }
    return Success;
}

int GDBOutput::Close()
{
    d->row.reset();
    if (d->dataset) {
        // A failure reported while the rows went in is still the last one.
        const bool rowsFailed = d->writing && GDALQuiet::Failed();
        GDALQuiet quiet;
        const bool synced = !d->layer || d->layer->SyncToDisk() == OGRERR_NONE;
        GDALClose(d->dataset);
        d->dataset = nullptr;
        d->layer = nullptr;
        if (rowsFailed || !synced || GDALQuiet::Failed()) {
            if (mError.isEmpty())
                mError = GDALQuiet::LastError();
            d->failed = true;
        }
    }
    d->writing.reset();
    return d->failed ? Failure : Success;
}

bool GDBOutput::RemoveCreated()
{
    Close();
    return mCreated && QDir(mFolder).removeRecursively();
}
