#include "GDBBuilders.h"

#include "ExactKernel.h"
#include "GDBTable.h"
#include "Geodatabase/GDBDefinition.h"
#include "GeometryFailure.h"
#include "KRLine.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "KRProjectionInfo.h"
#include "Kestrels.h"
#include "VELTBuilder.h"
#include "WKTInfo.h"
#include "WKTParser.h"
#include "Shapefile/ShapeRecordReading.h"
#include "velt_error.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPolygonF>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <optional>

namespace {
constexpr double kRingTolerance = 1e-12;

enum ShapeResult { ObjectsMade = 0, NoObjects = 1, Curves = 2 };

// Deletes the objects it still holds.
struct ObjectList
{
    QVector<KRObject*> list;
    ~ObjectList() { qDeleteAll(list); }
};

// The parts of a line or polygon: a point the kernel cannot take empties its part.
QList<QPolygonF> FiniteParts(const GDBShape& shape)
{
    QList<QPolygonF> parts;
    for (int i = 0; i < shape.partStarts.size(); ++i) {
        const int start = qBound(0, shape.partStarts[i], int(shape.points.size()));
        const int end = i + 1 < shape.partStarts.size()
                            ? qBound(start, shape.partStarts[i + 1], int(shape.points.size()))
                            : int(shape.points.size());
        QPolygonF part;
        for (int p = start; p < end; ++p) {
            if (!IsFinite(shape.points[p])) {
                part.clear();
                break;
            }
            part.append(shape.points[p]);
        }
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts;
}

ShapeResult ReadGDBShapeObjects(const GDBTable& table, bool polygonFlag, ObjectList& objects)
{
    const GDBShape shape = table.Shape();
    if (shape.curves)
        return Curves;
    switch (shape.type) {
    case 1:
    case 8:
        for (const QPointF& p : shape.points) {
            if (IsFinite(p))
                objects.list.append(new KRPoint(p.x(), p.y()));
        }
        break;
    case 3: {
        QList<QVector<QPointF>> lines;
        for (const QPolygonF& part : FiniteParts(shape))
            lines.append(part);
        KRObject* line = nullptr;
        if (!lines.isEmpty() && !GeometryFailureOf([&] { line = KRLine::sCreate(lines); }) && line)
            objects.list.append(line);
        break;
    }
    case 5: {
        QList<QPolygonF> rings = FiniteParts(shape);
        for (QPolygonF& ring : rings) {
            const QPointF first = ring.first();
            const QPointF last = ring.last();
            if (std::fabs(first.x() - last.x()) > kRingTolerance || std::fabs(first.y() - last.y()) > kRingTolerance)
                return NoObjects;
            ring.removeFirst();
        }
        // Parts of one vertex each leave rings without any: such a polygon has no box and no place in
        // the tree.
        if (std::all_of(rings.cbegin(), rings.cend(), [](const QPolygonF& ring) { return ring.isEmpty(); }))
            return NoObjects;
        KRObject* polygon = nullptr;
        if (!GeometryFailureOf([&] { polygon = KRPolygon::sCreate(rings, polygonFlag ? 0 : 1); }) && polygon)
            objects.list.append(polygon);
        break;
    }
    default: break;
    }
    return objects.list.isEmpty() ? NoObjects : ObjectsMade;
}

// The box of the table's extent and of every usable point of its shapes, and the row count: the
// recorded extent alone is not trusted to hold the shapes. False when the rows cannot be read.
bool SurveyRows(GDBTable& table, Rect2D& box, int& rows)
{
    Rect2D extent;
    box = Rect2D { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
    if (table.Extent(extent) && IsFinite(QPointF(extent.xmin, extent.ymin))
        && IsFinite(QPointF(extent.xmax, extent.ymax)) && extent.xmin <= extent.xmax && extent.ymin <= extent.ymax)
        box = extent;
    rows = 0;
    table.Restart();
    while (table.Next()) {
        if (rows == INT_MAX)
            break;
        ++rows;
        for (const QPointF& p : table.Shape().points) {
            if (!IsFinite(p))
                continue;
            box.xmin = std::min(box.xmin, p.x());
            box.xmax = std::max(box.xmax, p.x());
            box.ymin = std::min(box.ymin, p.y());
            box.ymax = std::max(box.ymax, p.y());
        }
    }
    if (box.xmin > box.xmax)
        box = Rect2D { 0, 0, 0, 0 };
    return !table.Failed();
}

void SetReadError(const GDBTable& table)
{
    Kestrels::sSetKRError(("Couldn't read the feature class table: " + table.Error().toStdString()).c_str());
}

// The coordinate system of the definition's "WKT"; false when the definition does not parse or has
// no spatial reference.
bool Projection(const GDBTable& table, std::optional<KRProjectionInfo>& projection)
{
    QDomDocument document;
    if (!GDBDefinitionParsable(table.Definition()) || !document.setContent(table.Definition()))
        return false;
    const QDomNodeList references = document.elementsByTagName(QStringLiteral("SpatialReference"));
    if (references.isEmpty())
        return false;
    const QDomElement wkt = references.at(0).toElement().firstChildElement(QStringLiteral("WKT"));
    if (wkt.isNull())
        return true;
    KRProjectionInfo info;
    info.SetWKTString(wkt.text());
    WKTInfo parsed;
    QString error;
    if (ParseWKTString(wkt.text().toLocal8Bit().constData(), parsed, error)) {
        info.SetWKTInfo(parsed);
        projection = info;
    }
    return true;
}

RectInT Bounds(const Rect2D& box, const Kestrels* target, const timeRange& time)
{
    RectInT bounds(box, time);
    if (target) {
        const RectInT t = target->GetBoundingRect();
        bounds.xmin = std::min(bounds.xmin, t.xmin);
        bounds.xmax = std::max(bounds.xmax, t.xmax);
        bounds.ymin = std::min(bounds.ymin, t.ymin);
        bounds.ymax = std::max(bounds.ymax, t.ymax);
    }
    return bounds;
}

// The kind that id values are converted to for a target: that of the map's keys.
int TargetKind(const QMap<KRDatum, int>& map)
{
    VELT_ASSERT_MSG(!map.isEmpty(), "No objects in target geography");
    return map.firstKey().type;
}

// Gives the row's objects to the builder: the first to the chain of the id when `matching` and the
// map knows it, else to a new chain entered in the map under the id; the others to chains of their
// own. The ids of the chains go to `chains`. False when the builder refused the first object.
bool AddRowObjects(VELTBuilder& builder, ObjectList& objects, const timeRange& range, const KRDatum& id, bool matching,
                   bool newWins, QMap<KRDatum, int>& map, QVector<int>& chains)
{
    for (int i = 0; i < objects.list.size(); ++i) {
        KRObject* object = objects.list[i];
        const QVector<TreeObject*> one { object };
        const QVector<timeRange> times { range };
        const auto known = i == 0 && matching ? map.constFind(id) : map.constEnd();
        // An accepted object is the builder's also when the builder raises: the list lets go of it
        // first, and takes a refused one back to delete it.
        objects.list[i] = nullptr;
        KRObjectChain* chain = known != map.constEnd() ? builder.AddObjectsToChain(known.value(), one, times, newWins)
                                                       : builder.CreateChain(one, times, -1);
        if (!chain) {
            objects.list[i] = object;
            return i > 0;
        }
        if (i == 0 && known == map.constEnd())
            map.insert(id, chain->GetId());
        chains.append(chain->GetId());
    }
    return true;
}

bool Report(ProgressCallback progress, int row, int rows)
{
    if (!progress || progress(int(qint64(row) * 100 / std::max(rows, 1)), "Reading geodatabase..."))
        return true;
    Kestrels::sSetKRError("Importing canceled");
    return false;
}

bool Finish(VELTBuilder& builder, const char* outputFile)
{
    try {
        return builder.Finish(outputFile, nullptr);
    } catch (const std::bad_alloc&) {
        Kestrels::sSetKRError("Insufficient memory");
        return false;
    }
}

// The table's coordinate system, and the box and number of its rows; false with the error set.
bool PrepareTable(GDBTable& table, std::optional<KRProjectionInfo>& projection, Rect2D& box, int& rows)
{
    if (!Projection(table, projection)) {
        Kestrels::sSetKRError("Couldn't parse table definition");
        return false;
    }
    if (!SurveyRows(table, box, rows)) {
        SetReadError(table);
        return false;
    }
    return true;
}

// Adds the objects of the table's current row k; false, with the row's problem recorded, when its
// shape gives none. A row whose objects cannot be added is recorded too but counts as read.
bool AddRow(VELTBuilder& builder, GDBTable& table, int k, bool polygonFlag, const timeRange& range, const KRDatum& id,
            bool byId, bool newWins, QMap<KRDatum, int>& map, QVector<int>& chains,
            QVector<QPair<int, int>>& recordProblems)
{
    ObjectList objects;
    const ShapeResult made = ReadGDBShapeObjects(table, polygonFlag, objects);
    if (made != ObjectsMade) {
        recordProblems.append(qMakePair(k, int(made == Curves ? GDBCurves : GDBNoObject)));
        return false;
    }
    if (!AddRowObjects(builder, objects, range, id, byId, newWins, map, chains))
        recordProblems.append(qMakePair(k, int(GDBNoObject)));
    return true;
}

// The store written once every row was read; a read failure of the table ends the build instead.
bool FinishRead(GDBTable& table, VELTBuilder& builder, const char* outputFile)
{
    if (table.Failed()) {
        SetReadError(table);
        return false;
    }
    return Finish(builder, outputFile);
}

bool BuildOneRange(Kestrels* target, bool newWins, GDBTable& table, const char* outputFile, int idField,
                   const timeRange& range, QVector<QPair<int, int>>& recordProblems, QMap<KRDatum, int>& map,
                   QVector<QVector<int>>& rowChains, bool polygonFlag, ProgressCallback progress)
{
    if (target && (idField < 0 || idField >= table.FieldCount())) {
        Kestrels::sSetKRError("Invalid object id field");
        return false;
    }
    std::optional<KRProjectionInfo> projection;
    Rect2D box;
    int rows = 0;
    if (!PrepareTable(table, projection, box, rows))
        return false;
    VELTBuilder builder(Bounds(box, target, range), target, projection ? &*projection : nullptr);
    const int kind = target ? TargetKind(map) : -1;

    table.Restart();
    for (int k = 0; k < rows && table.Next(); ++k) {
        rowChains.append(QVector<int>());
        KRDatum id;
        if (target) {
            const GDBFieldValue value = table.Value(idField);
            id = GDBIdValue(value);
            if (id.type < 0) {
                recordProblems.append(qMakePair(int(table.OID()), int(GDBNoId)));
                continue;
            }
            id = ConvertDatum(kind, id);
        }
        if (!AddRow(builder, table, k, polygonFlag, range, id, target != nullptr, newWins, map, rowChains.last(),
                    recordProblems))
            continue;
        if (!Report(progress, k, rows))
            return false;
    }
    return FinishRead(table, builder, outputFile);
}

bool BuildPerRow(Kestrels* target, bool newWins, GDBTable& table, const char* outputFile, int idField,
                 const QVector<timeRange>& rowRanges, QVector<QPair<int, int>>& recordProblems, QMap<KRDatum, int>& map,
                 QVector<QVector<int>>& rowChains, bool polygonFlag, ProgressCallback progress)
{
    if (idField < 0 || idField >= table.FieldCount()) {
        Kestrels::sSetKRError("Invalid object id field");
        return false;
    }
    std::optional<KRProjectionInfo> projection;
    Rect2D box;
    int rows = 0;
    if (!PrepareTable(table, projection, box, rows))
        return false;
    timeRange overall(-DBL_MAX, DBL_MAX, true, true);
    overall.tmin = DBL_MAX;
    overall.tmax = -DBL_MAX;
    std::vector<bool> timed(size_t(rows), false);
    for (int k = 0; k < rows; ++k) {
        if (k >= rowRanges.size() || rowRanges[k].tmax < rowRanges[k].tmin) {
            recordProblems.append(qMakePair(k, int(GDBNoTime)));
            continue;
        }
        const timeRange& range = rowRanges[k];
        timed[size_t(k)] = true;
        if (range.tmin < overall.tmin
            || (range.tmin == overall.tmin && range.StartIncluded() && !overall.StartIncluded())) {
            overall.tmin = range.tmin;
            overall.closedEnds = (overall.closedEnds & 0x0F) | (range.closedEnds & 0xF0);
        }
        if (range.tmax > overall.tmax
            || (range.tmax == overall.tmax && range.EndIncluded() && !overall.EndIncluded())) {
            overall.tmax = range.tmax;
            overall.closedEnds = (overall.closedEnds & 0xF0) | (range.closedEnds & 0x0F);
        }
    }
    if (overall.tmin > overall.tmax) {
        Kestrels::sSetKRError("No valid objects");
        return false;
    }
    VELTBuilder builder(Bounds(box, target, overall), target, projection ? &*projection : nullptr);
    const int kind = target ? TargetKind(map) : -1;

    table.Restart();
    for (int k = 0; k < rows && table.Next(); ++k) {
        rowChains.append(QVector<int>());
        if (!timed[size_t(k)])
            continue;
        KRDatum id = GDBIdValue(table.Value(idField));
        if (id.type < 0) {
            recordProblems.append(qMakePair(int(table.OID()), int(GDBNoId)));
            continue;
        }
        if (target)
            id = ConvertDatum(kind, id);
        if (!AddRow(builder, table, k, polygonFlag, rowRanges[k], id, true, newWins, map, rowChains.last(),
                    recordProblems))
            continue;
        if (!Report(progress, k, rows))
            return false;
    }
    return FinishRead(table, builder, outputFile);
}

// A geometry failure of the object classes or the kernel ends an import as a false result with its text.
template <typename Build>
bool RefusingGeometryFailures(Build&& build)
{
    bool built = false;
    if (const std::optional<std::string> failure = GeometryFailureOf([&] { built = build(); })) {
        Kestrels::sSetKRError(failure->c_str());
        return false;
    }
    return built;
}
} // namespace

KRDatum GDBIdValue(const GDBFieldValue& value)
{
    if (value.null)
        return KRDatum();
    switch (value.kind) {
    case GDBSmallInteger:
    case GDBInteger: return KRDatum(value.integer);
    case GDBSingle:
    case GDBDouble: return KRDatum(value.real);
    case GDBString: return KRDatum(value.text.toUtf8().constData());
    case GDBDate: return KRDatum(value.date);
    default: return KRDatum();
    }
}

bool BuildFromGeodatabase(Kestrels* target, bool newWins, GDBTable& table, const char* outputFile, int idField,
                          const timeRange& range, QVector<QPair<int, int>>&, QVector<QPair<int, int>>& recordProblems,
                          QMap<KRDatum, int>& datum2ChainIdMap, QVector<QVector<int>>& rowChains, bool polygonFlag,
                          ProgressCallback progress)
{
    rowChains.clear();
    return RefusingGeometryFailures([&] {
        return BuildOneRange(target, newWins, table, outputFile, idField, range, recordProblems, datum2ChainIdMap,
                             rowChains, polygonFlag, progress);
    });
}

bool BuildFromGeodatabase(Kestrels* target, bool newWins, GDBTable& table, const char* outputFile, int idField,
                          const QVector<timeRange>& rowRanges, QVector<QPair<int, int>>&,
                          QVector<QPair<int, int>>& recordProblems, QMap<KRDatum, int>& datum2ChainIdMap,
                          QVector<QVector<int>>& rowChains, bool polygonFlag, ProgressCallback progress)
{
    rowChains.clear();
    return RefusingGeometryFailures([&] {
        return BuildPerRow(target, newWins, table, outputFile, idField, rowRanges, recordProblems, datum2ChainIdMap,
                           rowChains, polygonFlag, progress);
    });
}
