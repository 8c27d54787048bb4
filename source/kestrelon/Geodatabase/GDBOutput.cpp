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
#include <unordered_map>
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

// The library's geometry of a shape in part starts and vertices; null when it cannot be made.
OGRGeometry* MakeGeometry(int shapeType, const QVector<int>& partStarts, const QVector<double>& xs,
                          const QVector<double>& ys)
{
    if (xs.isEmpty() || xs.size() != ys.size())
        return nullptr;
    const int parts = partStarts.size();
    auto partEnd = [&](int p) { return p + 1 < parts ? partStarts[p + 1] : xs.size(); };
    if (shapeType == 1)
        return new OGRPoint(xs[0], ys[0]);
    if (shapeType == 3) {
        auto* lines = new OGRMultiLineString;
        for (int p = 0; p < parts; ++p) {
            auto* line = new OGRLineString;
            for (int v = partStarts[p]; v < partEnd(p); ++v)
                line->addPoint(xs[v], ys[v]);
            lines->addGeometryDirectly(line);
        }
        return lines;
    }
    // Rings in shapefile order: outer boundaries clockwise, holes counter-clockwise. A single ring
    // is its own polygon; only several need sorting into polygons with their holes. The driver
    // stores a polygon as it stores a collection of that one polygon.
    if (parts == 1) {
        auto* ring = new OGRLinearRing;
        ring->setPoints(xs.size(), xs.constData(), ys.constData());
        auto* polygon = new OGRPolygon;
        polygon->addRingDirectly(ring);
        return polygon;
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
    return organised ? OGRGeometryFactory::forceToMultiPolygon(organised) : nullptr;
}

} // namespace

struct GDBOutput::State
{
    GDALDataset* dataset = nullptr;
    OGRLayer* layer = nullptr;
    // One feature for all rows of the table, emptied for each: making and freeing one a row costs
    // more than the row's own fields.
    std::unique_ptr<OGRFeature> feature;
    bool rowBegun = false;
    int shapeType = 0;
    // GDAL's index of each field of the table, in the table's order.
    std::vector<int> fields;
    bool failed = false;
    // Silences GDAL while rows go in, once for all of them rather than once a row.
    std::optional<GDALQuiet> writing;
    // Shapes kept for later rows, and whether the feature now holds one of them: the feature only
    // borrows it and hands it back before it is emptied or freed.
    struct Kept
    {
        std::unique_ptr<OGRGeometry> geometry;
        qint64 vertices = 0;
    };
    // Small keys (record numbers) index a table, which a row finds its shape in faster than in
    // the map that holds the others.
    static constexpr qint64 indexedKeys = qint64(1) << 22;
    std::vector<Kept> keptByIndex;
    std::unordered_map<qint64, Kept> keptByKey;
    qint64 keptVertices = 0;

    // Null when nothing is kept under the key.
    Kept* FindKept(qint64 key)
    {
        if (key >= 0 && key < indexedKeys)
            return key < qint64(keptByIndex.size()) && keptByIndex[size_t(key)].geometry ? &keptByIndex[size_t(key)]
                                                                                         : nullptr;
        const auto found = keptByKey.find(key);
        return found == keptByKey.end() ? nullptr : &found->second;
    }
    Kept& KeptSlot(qint64 key)
    {
        if (key >= 0 && key < indexedKeys) {
            if (key >= qint64(keptByIndex.size()))
                keptByIndex.resize(size_t(key) + 1);
            return keptByIndex[size_t(key)];
        }
        return keptByKey[key];
    }
    void ClearKept()
    {
        keptByIndex.clear();
        keptByKey.clear();
        keptVertices = 0;
    }
    qint64 keptBudget = 4 * 1024 * 1024;
    bool borrowsKept = false;

    ~State() { ReturnKept(); }
    OGRFeature* Row() const { return rowBegun ? feature.get() : nullptr; }
    void ReturnKept()
    {
        if (!borrowsKept)
            return;
        OGRGeometry* borrowed = feature->StealGeometry();
        (void)borrowed; // owned by kept
        borrowsKept = false;
    }
    // The feature goes with its table; the kept shapes were made for it too.
    void DropRows()
    {
        ReturnKept();
        feature.reset();
        rowBegun = false;
        ClearKept();
    }
};

GDBOutput::GDBOutput() : d(std::make_unique<State>()) {}

GDBOutput::~GDBOutput() { Close(); }

bool GDBOutput::IsOpen() const { return d->dataset != nullptr; }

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
            d->DropRows();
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
    d->DropRows();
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
    if (!d->layer)
        return;
    d->ReturnKept();
    if (d->feature)
        d->feature->Reset();
    else
        d->feature = std::make_unique<OGRFeature>(d->layer->GetLayerDefn());
    d->rowBegun = true;
}

bool GDBOutput::SetShape(const QVector<int>& partStarts, const QVector<double>& xs, const QVector<double>& ys)
{
    OGRFeature* row = d->Row();
    if (!row)
        return false;
    d->ReturnKept();
    OGRGeometry* shape = MakeGeometry(d->shapeType, partStarts, xs, ys);
    return shape && row->SetGeometryDirectly(shape) == OGRERR_NONE;
}

bool GDBOutput::SetShape(qint64 key, const QVector<int>& partStarts, const QVector<double>& xs,
                         const QVector<double>& ys)
{
    // A feature without a shape field would free the shape it is given.
    OGRFeature* row = d->Row();
    if (!row || row->GetGeomFieldCount() < 1)
        return false;
    d->ReturnKept();
    std::unique_ptr<OGRGeometry> shape(MakeGeometry(d->shapeType, partStarts, xs, ys));
    if (!shape)
        return false;
    if (State::Kept* previous = d->FindKept(key)) {
        d->keptVertices -= previous->vertices;
        previous->geometry.reset();
    }
    if (d->keptVertices + xs.size() > d->keptBudget)
        d->ClearKept();
    OGRGeometry* geometry = shape.get();
    State::Kept& slot = d->KeptSlot(key);
    slot.geometry = std::move(shape);
    slot.vertices = xs.size();
    d->keptVertices += xs.size();
    row->SetGeometryDirectly(geometry);
    d->borrowsKept = true;
    return true;
}

bool GDBOutput::SetKeptShape(qint64 key)
{
    OGRFeature* row = d->Row();
    if (!row || row->GetGeomFieldCount() < 1)
        return false;
    State::Kept* kept = d->FindKept(key);
    if (!kept)
        return false;
    d->ReturnKept();
    row->SetGeometryDirectly(kept->geometry.get());
    d->borrowsKept = true;
    return true;
}

void GDBOutput::SetKeptVertexBudget(qint64 vertices) { d->keptBudget = vertices; }

void GDBOutput::SetInteger(int field, qint64 value)
{
    if (OGRFeature* row = d->Row())
        row->SetField(d->fields[std::size_t(field)], GIntBig(value));
}

void GDBOutput::SetDouble(int field, double value)
{
    if (OGRFeature* row = d->Row())
        row->SetField(d->fields[std::size_t(field)], value);
}

void GDBOutput::SetDateTime(int field, int year, int month, int day, int hour, int minute, int second)
{
    if (OGRFeature* row = d->Row())
        row->SetField(d->fields[std::size_t(field)], year, month, day, hour, minute, float(second), 0);
}

void GDBOutput::SetString(int field, const QString& text)
{
    if (OGRFeature* row = d->Row())
        row->SetField(d->fields[std::size_t(field)], text.toUtf8().constData());
}

void GDBOutput::SetNull(int field)
{
    if (OGRFeature* row = d->Row())
        row->SetFieldNull(d->fields[std::size_t(field)]);
}

int GDBOutput::InsertRow()
{
    OGRFeature* row = d->Row();
    if (!d->layer || !row)
        return Failure;
    const OGRErr result = d->layer->CreateFeature(row);
    d->ReturnKept();
    d->rowBegun = false;
    if (result != OGRERR_NONE || GDALQuiet::Failed()) {
        mError = GDALQuiet::LastError();
        d->failed = true;
        return Failure;
    }
    return Success;
}

int GDBOutput::Close()
{
    d->DropRows();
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
