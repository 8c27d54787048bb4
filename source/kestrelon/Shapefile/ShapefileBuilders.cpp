/*
 * Builds an output file from a shapefile and its table, optionally on top of a target geography.
 * Two imports share the steps: ShapeSource opens and checks the files, the table is read to sort
 * records by id, ShapeObjectsAhead makes the objects in that order, and AddToChainOf hands them to
 * the builder, which FinishImport completes. One import takes a time for each record, the other
 * gives one time range to all and can fuse records of equal id. Records that cannot be used go to
 * problem lists and the import carries on; false with an error text ends it.
 */
#include "ShapefileBuilders.h"
#include "ShapeRecordReading.h"

#include "DBFMisc.h"
#include "ExactKernel.h"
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
#include "Shapefile/ShapeObjectsAhead.h"
#include "Shapefile/ShapeParts.h"
#include "velt_error.h"

#include <QFile>
#include <QFileInfo>
#include <QPolygonF>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {
// The bounds tolerance is relative to the coordinate compared, the ring tolerance is an absolute
// distance on each axis.
constexpr double kBoundsTolerance = 1e-13;
constexpr double kRingTolerance = 1e-12;

// Reads the leading integer and pins it to the 32-bit range: "99999999999" gives 2147483647, and a
// text without a number gives 0.
int TextToInt(const char* text)
{
    const long long v = std::strtoll(text, nullptr, 10);
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The leading number of the text, whatever the process locale; 0 when there is none.
double TextToDouble(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    // std::from_chars accepts a minus sign but no plus sign, so a plus is stepped over. " +1.5"
    // gives 1.5; a number outside the range of double gives 0.
    const bool plus = *text == '+';
    const char* start = plus ? text + 1 : text;
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(start, start + std::strlen(start), value);
    return r.ec == std::errc() ? value : 0.0;
}

// Converting NaN or an out-of-range double to int is undefined in C++, hence the test and the
// clamp before the cast. 2.7 gives 2, -2.7 gives -2, and an infinity gives the nearest end of the
// int range.
int DoubleToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// Owns the objects of a batch until the builder takes them.
struct Batch
{
    QVector<TreeObject*> objects;
    QVector<timeRange> times;
    ~Batch() { qDeleteAll(objects); }
};

// A box may pass each side by a tiny share of its own coordinate, which absorbs rounding: at 1000
// the slack is 1e-10. A box coordinate of exactly 0 has no slack.
bool OutsideBounds(const Rect2D& b, const RectInT& bounds)
{
    return (b.xmin < bounds.xmin && bounds.xmin - b.xmin > kBoundsTolerance * std::fabs(b.xmin))
           || (b.xmax > bounds.xmax && b.xmax - bounds.xmax > kBoundsTolerance * std::fabs(b.xmax))
           || (b.ymin < bounds.ymin && bounds.ymin - b.ymin > kBoundsTolerance * std::fabs(b.ymin))
           || (b.ymax > bounds.ymax && b.ymax - bounds.ymax > kBoundsTolerance * std::fabs(b.ymax));
}

// The open shapefile and its table, closed on every way out.
class ShapeSource
{
public:
    ~ShapeSource() { Close(); }

    // The opening steps shared by both imports; false with the error text set.
    bool Open(const char* shpPath)
    {
        const QString path = QString::fromLocal8Bit(shpPath);
        mShp = SHPOpen(shpPath, "rb");
        if (!mShp) {
            Kestrels::sSetKRError("Shape file could not be opened.");
            return false;
        }
        int count = 0;
        int type = 0;
        SHPGetInfo(mShp, &count, &type, mMin, mMax);
        mCount = count;
        mType = type;
        if (mCount <= 0) {
            Kestrels::sSetKRError("Shape file contains no objects.");
            return false;
        }
        // The extension is checked before the last three characters are cut off below to name the
        // sister files. Just the all-lower and all-upper forms are accepted.
        if (!path.endsWith(QLatin1String(".shp")) && !path.endsWith(QLatin1String(".SHP"))) {
            Kestrels::sSetKRError("DBF file could not be opened.");
            return false;
        }
        // Comes before any record is read, so that BoxFromRecords and the later passes work on
        // records that lie in the file.
        if (!ShapesWithinFile(path)) {
            Kestrels::sSetKRError("Shape file is damaged.");
            return false;
        }
        // The dot stays in the stem: "roads.shp" gives "roads.", and so "roads.dbf" and
        // "roads.prj".
        const std::string stem(shpPath, std::strlen(shpPath) - 3);
        mDbf = DBFOpen((stem + "dbf").c_str(), "rb");
        if (!mDbf) {
            Kestrels::sSetKRError("DBF file could not be opened.");
            return false;
        }
        if (!DBFTableWithinFile(mDbf, QString::fromLocal8Bit((stem + "dbf").c_str()))) {
            Kestrels::sSetKRError("DBF file is damaged.");
            return false;
        }
        mPrjPath = stem + "prj";
        // The last step of opening, since the fallback reads every record, which costs a full pass
        // over the file.
        if (!HeaderBoxUsable())
            BoxFromRecords();
        return true;
    }

    // Clears the handles after closing, so an explicit call followed by the destructor closes
    // nothing twice.
    void Close()
    {
        if (mDbf)
            DBFClose(mDbf);
        if (mShp)
            SHPClose(mShp);
        mDbf = nullptr;
        mShp = nullptr;
    }

    // The coordinate system of the .prj file, when it opens and parses.
    std::optional<KRProjectionInfo> Projection() const
    {
        QFile file(QString::fromLocal8Bit(mPrjPath.c_str()));
        // A .prj file that is absent or does not parse is no error: the import then runs without a
        // projection.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // A coordinate-system text is short; a huge file is not one.
        const QByteArray text = file.read(1 << 20);
        KRProjectionInfo projection;
        projection.SetWKTString(QString::fromLatin1(text));
        WKTInfo info;
        QString error;
        if (!ParseWKTString(text.constData(), info, error))
            return std::nullopt;
        projection.SetWKTInfo(info);
        return projection;
    }

    // The file's box, widened by a target's tree box, with the given time part.
    RectInT Bounds(const Kestrels* target, const timeRange& time) const
    {
        RectInT bounds(Rect2D { mMin[0], mMax[0], mMin[1], mMax[1] }, time);
        if (target) {
            // The target widens the box in x and y alone; the time part stays the one passed in.
            // With a file box of 0 to 10 in x and a target of 5 to 20, the result spans 0 to 20.
            const RectInT t = target->GetBoundingRect();
            bounds.xmin = std::min(bounds.xmin, t.xmin);
            bounds.xmax = std::max(bounds.xmax, t.xmax);
            bounds.ymin = std::min(bounds.ymin, t.ymin);
            bounds.ymax = std::max(bounds.ymax, t.ymax);
        }
        return bounds;
    }

    SHPHandle Shp() const { return mShp; }
    DBFHandle Dbf() const { return mDbf; }
    int Count() const { return mCount; }
    int Type() const { return mType; }

private:
    // A header box with a coordinate the kernel cannot take, or turned inside out, is not trusted.
    bool HeaderBoxUsable() const
    {
        return IsFinite(QPointF(mMin[0], mMin[1])) && IsFinite(QPointF(mMax[0], mMax[1])) && mMin[0] <= mMax[0]
               && mMin[1] <= mMax[1];
    }

    // The box of the usable vertices of every record, in place of the header's; records with
    // other vertices are refused when they are read.
    void BoxFromRecords()
    {
        // Starts inside out, so the first usable vertex sets all four sides. If xmin is still
        // above xmax afterwards, no vertex was usable, and a zero box stands in for the
        // infinities.
        Rect2D box { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
        for (int i = 0; i < mCount; ++i) {
            std::unique_ptr<SHPObject, void (*)(SHPObject*)> shape(SHPReadObject(mShp, i), SHPDestroyObject);
            if (!shape || !shape->padfX || !shape->padfY)
                continue;
            for (int v = 0; v < shape->nVertices; ++v) {
                const QPointF p(shape->padfX[v], shape->padfY[v]);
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
        mMin[0] = box.xmin;
        mMax[0] = box.xmax;
        mMin[1] = box.ymin;
        mMax[1] = box.ymax;
    }

    // Every record the index names must lie within the shapes file as it is on disk.
    bool ShapesWithinFile(const QString& path) const
    {
        const qint64 size = QFileInfo(path).size();
        if (size < qint64(mShp->nFileSize))
            return false;
        // The 8 bytes are the record header, which the index's content size leaves out. The sums
        // are 64-bit so that large offsets cannot wrap: a record at 100 with 48 bytes of content
        // needs a file of at least 156 bytes.
        for (int i = 0; i < mCount; ++i)
            if (qint64(mShp->panRecOffset[i]) + qint64(mShp->panRecSize[i]) + 8 > size)
                return false;
        return true;
    }

    SHPHandle mShp = nullptr;
    DBFHandle mDbf = nullptr;
    int mCount = 0;
    int mType = 0;
    // Four values because SHPGetInfo fills in x, y, z and m; x and y are the ones used here.
    double mMin[4] = {};
    double mMax[4] = {};
    std::string mPrjPath;
};

// Deletes the objects it still holds.
struct ObjectList
{
    QVector<KRObject*> list;
    ~ObjectList() { qDeleteAll(list); }
};

// The objects of one record, or none with the record's problem reported: no object, or an object
// outside the bounds (which refuses the whole record).
QVector<KRObject*> RecordObjects(ShapeObjectsAhead& made, int record, const RectInT& bounds,
                                 QVector<QPair<int, int>>& problems)
{
    // Takes exactly one record from the queue whatever the outcome, which keeps the caller's loop
    // in step with the order given to ShapeObjectsAhead. The record number passed in serves for
    // the problem list alone.
    ObjectList objects { made.Next() };
    if (objects.list.isEmpty()) {
        problems.append(qMakePair(record, int(ShapeNoObject)));
        return {};
    }
    for (const KRObject* object : objects.list)
        if (OutsideBounds(object->GetObjectBounds(), bounds)) {
            problems.append(qMakePair(record, int(ShapeOutsideBounds)));
            return {};
        }
    // Swapped out so that ObjectList's destructor finds nothing to delete; on the early returns it
    // deletes all of the record's objects.
    QVector<KRObject*> kept;
    kept.swap(objects.list);
    return kept;
}

// Finishes the builder for both imports; the text says what failed.
bool FinishImport(VELTBuilder& builder, const char* outputFile, const char* failedText)
{
    try {
        if (!builder.Finish(outputFile, nullptr)) {
            // Without a text of its own, the caller leaves the error text as it stands after
            // Finish.
            if (failedText)
                Kestrels::sSetKRError(failedText);
            return false;
        }
    } catch (const std::bad_alloc&) {
        Kestrels::sSetKRError("Insufficient memory");
        return false;
    }
    return true;
}

bool Report(ProgressCallback progress, int percent)
{
    // Without a callback the import cannot be canceled; a false answer from one cancels it.
    if (!progress || progress(percent, "Reading objects..."))
        return true;
    Kestrels::sSetKRError("Importing canceled");
    return false;
}

// The kind that id values are converted to for a target: that of the map's keys.
int TargetKind(const QMap<KRDatum, int>& map)
{
    // An empty map has no first key to take the kind from, so a target requires a filled map. The
    // first key speaks for all of them.
    VELT_ASSERT_MSG(!map.isEmpty(), "No objects in target geography");
    return map.firstKey().type;
}

// Adds the batch to the chain of the id, or makes a new chain for it. The objects pass to the
// builder at the call, whatever it answers or raises: the batch is empty from then on.
void AddToChainOf(VELTBuilder& builder, const KRDatum& id, Batch& batch, bool target, bool newWins,
                  QMap<KRDatum, int>& datum2ChainIdMap, int* chainId = nullptr)
{
    // Emptied before the builder is called: if the call raises, the batch's destructor must not
    // delete objects that have already passed to the builder.
    QVector<TreeObject*> objects;
    QVector<timeRange> times;
    objects.swap(batch.objects);
    times.swap(batch.times);
    // Without a target the map is not searched, so each batch gets a new chain and an id that
    // comes again replaces its entry. With a target, a chain made here for a new id is found by
    // the next batch of that id.
    const auto known = target ? datum2ChainIdMap.constFind(id) : datum2ChainIdMap.constEnd();
    KRObjectChain* chain;
    if (known != datum2ChainIdMap.constEnd())
        chain = builder.AddObjectsToChain(known.value(), objects, times, newWins);
    else
        chain = builder.CreateChain(objects, times, -1);
    if (!chain) {
        // A refused batch stays with the caller.
        qDeleteAll(objects);
        VELT_FAIL("Null chain");
    }
    if (known == datum2ChainIdMap.constEnd())
        datum2ChainIdMap.insert(id, chain->GetId());
    if (chainId)
        *chainId = chain->GetId();
}
} // namespace

// Brings an id to the kind of the target's keys, so that equal ids can meet in the map. To an
// integer, 2.7 becomes 2 and "12" becomes 12; to text, 3.0 becomes "3", with doubles given up to
// 15 significant digits. Any other kind yields a default value.
KRDatum ConvertDatum(int kind, const KRDatum& value)
{
    switch (kind) {
    case 0:
        if (value.type == 0)
            return value;
        return KRDatum(value.type == 1 ? DoubleToInt(value.dblValue) : TextToInt(value.strValue.c_str()));
    case 1:
        if (value.type == 1)
            return value;
        return KRDatum(value.type == 0 ? double(value.intValue) : TextToDouble(value.strValue.c_str()));
    case 2: {
        if (value.type == 2)
            return value;
        char text[400];
        std::to_chars_result r;
        // std::to_chars writes no terminator, so one byte of the buffer is held back for it.
        if (value.type == 0)
            r = std::to_chars(text, text + sizeof text - 1, value.intValue);
        else
            r = std::to_chars(text, text + sizeof text - 1, value.dblValue, std::chars_format::general, 15);
        *r.ptr = '\0';
        return KRDatum(static_cast<const char*>(text));
    }
    default: return KRDatum();
    }
}

KRDatum IdValue(DBFHandle dbf, int field, const char* text)
{
    const char type = DBFGetNativeFieldType(dbf, field);
    const bool numeric = type == 'N' || type == 'F' || type == 'D';
    const int decimals = dbf->panFieldDecimals[field];
    // A type 'N' field without decimals turns "00042" into the integer 42 when 8 wide, but keeps
    // the text "00042" when 12 wide, where an int might not hold the value. The choice depends on
    // the field and not on the cell, so all ids of one field have the same kind.
    if (numeric && decimals <= 0)
        return DBFFieldFitsInt(dbf, field) ? KRDatum(TextToInt(text)) : KRDatum(text);
    if (numeric || type == 'L')
        return KRDatum(TextToDouble(text));
    return KRDatum(text);
}

// Has to agree with the polygon cases of MakeShapeObjects: ShapeObjectsAhead runs the types named
// here on several threads and all others on the calling thread.
bool IsPolygonShapeType(int shapeType)
{
    return shapeType == SHPT_POLYGON || shapeType == SHPT_POLYGONZ || shapeType == SHPT_POLYGONM;
}

bool ReadShapeParts(SHPHandle shp, int record, QList<QPolygonF>& parts)
{
    SHPObject* shape = SHPReadObject(shp, record);
    if (!shape)
        return false;
    std::unique_ptr<SHPObject, void (*)(SHPObject*)> owned(shape, SHPDestroyObject);
    const int n = shape->nVertices;
    // A null shape has no vertices, so the record counts as unreadable and the callers make no
    // object of it.
    if (n <= 0 || !shape->padfX || !shape->padfY)
        return false;

    // A shape without a part table, such as a point, is taken as one part that holds all its
    // vertices.
    const int partCount = std::max(1, shape->nParts);
    for (int i = 0; i < partCount; ++i) {
        auto startOf = [&](int k) {
            if (k >= partCount)
                return n;
            const int s = shape->panPartStart && shape->nParts > 0 ? shape->panPartStart[k] : 0;
            return std::clamp(s, 0, n);
        };
        const int start = startOf(i);
        // A part ends where the next begins, the last one at the vertex count. With 10 vertices
        // and starts 0 and 4, the parts are 0 to 3 and 4 to 9. Starts are clamped to the vertex
        // count, and one that runs backwards gives an empty part, which is skipped.
        const int end = std::max(start, startOf(i + 1));
        if (end == start)
            continue;
        QPolygonF part;
        part.reserve(end - start);
        for (int v = start; v < end; ++v) {
            const QPointF p(shape->padfX[v], shape->padfY[v]);
            // A vertex the kernel cannot take makes the record unusable.
            if (!IsFinite(p))
                return false;
            part.append(p);
        }
        parts.append(part);
    }
    return true;
}

// Polygons are made here on several threads at once, so that branch must not touch shared state.
// An unknown shape type, or a geometry failure caught in the line and polygon cases, gives an
// empty list, which the callers report as a record without an object.
QVector<KRObject*> MakeShapeObjects(QList<QPolygonF> parts, int shapeType, bool polygonFlag)
{
    QVector<KRObject*> objects;
    switch (shapeType) {
    case SHPT_POINT:
    case SHPT_MULTIPOINT:
    case SHPT_POINTZ:
    case SHPT_MULTIPOINTZ:
    case SHPT_POINTM:
    case SHPT_MULTIPOINTM:
        // Each vertex becomes a point of its own, so a multipoint record yields several objects.
        // Lines and polygons yield at most one, with all parts inside it.
        for (const QPolygonF& part : parts)
            for (const QPointF& p : part)
                objects.append(new KRPoint(p.x(), p.y()));
        break;
    case SHPT_ARC:
    case SHPT_ARCZ:
    case SHPT_ARCM: {
        QList<QVector<QPointF>> lines;
        for (const QPolygonF& part : parts)
            lines.append(part);
        KRObject* line = nullptr;
        if (!GeometryFailureOf([&] { line = KRLine::sCreate(lines); }) && line)
            objects.append(line);
        break;
    }
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM: {
        for (QPolygonF& ring : parts) {
            // first() and last() need a ring with vertices, which ReadShapeParts ensures by
            // leaving out empty parts. A single ring that is not closed refuses the whole record.
            const QPointF first = ring.first();
            const QPointF last = ring.last();
            if (std::fabs(first.x() - last.x()) > kRingTolerance || std::fabs(first.y() - last.y()) > kRingTolerance)
                return objects;
            // Drops the repeated closing vertex: A B C A becomes B C A. A ring of one vertex
            // counts as closed and becomes empty.
            ring.removeFirst();
            // A coordinate the kernel cannot take makes no polygon (checked here, so that polygons
            // can be made on several threads without touching the shared error text).
            if (!std::all_of(ring.cbegin(), ring.cend(), IsFinite))
                return objects;
        }
        // Parts of one vertex each leave rings without any: such a polygon has no box and no place in
        // the tree.
        if (std::all_of(parts.cbegin(), parts.cend(), [](const QPolygonF& ring) { return ring.isEmpty(); }))
            return objects;
        KRObject* polygon = nullptr;
        if (!GeometryFailureOf([&] { polygon = KRPolygon::sCreate(parts, polygonFlag ? 0 : 1); }) && polygon)
            objects.append(polygon);
        break;
    }
    default: break;
    }
    return objects;
}

QVector<KRObject*> ReadShapeObjects(SHPHandle shp, int record, int shapeType, bool polygonFlag)
{
    QList<QPolygonF> parts;
    if (!ReadShapeParts(shp, record, parts))
        return {};
    return MakeShapeObjects(parts, shapeType, polygonFlag);
}

namespace {
// A geometry failure of the object classes or the kernel ends an import as a false result with its text.
template <typename Build>
bool RefusingGeometryFailures(Build&& build)
{
    bool built = false;
    // The error text is replaced on a geometry failure only; a plain false from the build keeps
    // the text that was set where it arose.
    if (const std::optional<std::string> failure = GeometryFailureOf([&] { built = build(); })) {
        Kestrels::sSetKRError(failure->c_str());
        return false;
    }
    return built;
}

// Works in two passes. The first reads the table alone, to find each record's time and id and the
// overall time span, since the builder needs its bounds before any object is added. The second
// makes the shapes group by group and adds one chain's worth of objects per id.
bool BuildPerRecord(Kestrels* target, bool newWins, const char* shpPath, const char* outputFile, int idField,
                    bool (*timeOfRecord)(int record, timeRange& range), QVector<QPair<int, int>>& chainProblems,
                    QVector<QPair<int, int>>& recordProblems, QMap<KRDatum, int>& datum2ChainIdMap, bool polygonFlag,
                    ProgressCallback progress)
{
    ShapeSource source;
    if (!source.Open(shpPath))
        return false;
    DBFHandle dbf = source.Dbf();
    if (idField < 0 || idField >= DBFGetFieldCount(dbf)) {
        Kestrels::sSetKRError("Invalid object id field");
        return false;
    }

    timeRange overall(-DBL_MAX, DBL_MAX, true, true);
    // Turned inside out so that the first timed record sets both ends.
    overall.tmin = DBL_MAX;
    overall.tmax = -DBL_MAX;
    QMap<KRDatum, QVector<int>> groups;
    QVector<timeRange> recordTimes(source.Count());
    int timed = 0;
    // The shapes may outnumber the table's rows, and a record without a row has no time: the
    // caller's times answer for rows alone.
    const int rows = DBFGetRecordCount(dbf);
    for (int n = 0; n < source.Count(); ++n) {
        timeRange range;
        if (n >= rows || !timeOfRecord(n, range)) {
            recordProblems.append(qMakePair(n, int(ShapeNoTime)));
            continue;
        }
        recordTimes[n] = range;
        ++timed;
        // The high four bits of closedEnds describe the start and the low four the end, so each
        // end is updated without disturbing the other. On a tie the closed end wins: (3, 8]
        // followed by [3, 6) gives [3, 8].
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
        const char* text = DBFGetFieldAsString(dbf, n, idField);
        if (!text || !*text) {
            recordProblems.append(qMakePair(n, int(ShapeNoId)));
            continue;
        }
        // The map sorts by id, so groups are built in ascending id order, with the records of each
        // in file order.
        groups[IdValue(dbf, idField, text)].append(n);
    }
    if (groups.isEmpty()) {
        Kestrels::sSetKRError("No valid objects");
        return false;
    }

    const RectInT bounds = source.Bounds(target, overall);
    const std::optional<KRProjectionInfo> projection = source.Projection();
    VELTBuilder builder(bounds, target, projection ? &*projection : nullptr);
    const int kind = target ? TargetKind(datum2ChainIdMap) : -1;

    // Lists the records exactly as the loop below takes them. Next() does not say which record it
    // answers for, so the two orders must stay the same.
    QVector<int> order;
    for (const QVector<int>& records : groups)
        order += records;
    // Simplicity is settled while the polygons are made on all cores, and the IsSimple call below
    // then finds the answer kept in the polygon.
    ShapeObjectsAhead made(source.Shp(), source.Type(), polygonFlag, true, order);
    int read = 0;
    for (auto group = groups.constBegin(); group != groups.constEnd(); ++group) {
        Batch batch;
        bool notSimple = false;
        for (int record : group.value()) {
            QVector<KRObject*> objects = made.Next();
            // One record is one observation: a record of several points cannot keep them all.
            if (objects.size() != 1) {
                qDeleteAll(objects);
                recordProblems.append(qMakePair(record, int(ShapeNoObject)));
                continue;
            }
            // Owned here until it goes to the batch, so a refused object is deleted on the way to
            // the next record.
            std::unique_ptr<KRObject> object(objects.front());
            if (const KRPolygon* polygon = dynamic_cast<const KRPolygon*>(object.get());
                polygon && !polygon->IsSimple())
                notSimple = true;
            if (OutsideBounds(object->GetObjectBounds(), bounds)) {
                recordProblems.append(qMakePair(record, int(ShapeOutsideBounds)));
                continue;
            }
            // Times and objects run in parallel: the entry at one index belongs to the object at
            // the same index.
            batch.times.append(recordTimes[record]);
            batch.objects.append(object.release());
            ++read;
            // At least one record has a time once there is a group, so the divisor is not 0. When
            // the import is canceled here, the batch deletes the objects gathered so far.
            if (!Report(progress, int(qint64(read) * 100 / timed)))
                return false;
        }

        // Different ids of the file can become one id of the target: for integer keys, 1.2 and 1.7
        // both turn into 1, and the second group joins the first one's chain.
        const KRDatum id = target ? ConvertDatum(kind, group.key()) : group.key();
        // A known object whose records were all refused keeps its chain as it was.
        if (target && batch.objects.isEmpty() && datum2ChainIdMap.contains(id))
            continue;
        int chainId = -1;
        AddToChainOf(builder, id, batch, target != nullptr, newWins, datum2ChainIdMap, &chainId);
        if (notSimple)
            chainProblems.append(qMakePair(chainId, int(ShapeNotSimple)));
    }
    // All records have been taken by now, so the input files can be closed before the output is
    // written.
    source.Close();
    return FinishImport(builder, outputFile, "Import canceled");
}

// A negative fuse field means no fusing. Then each record stands for itself, under its merge id
// when there is a target and under its record number otherwise. With fusing, the records that
// share a fuse value are gathered and added under one id.
bool BuildOneRange(Kestrels* target, bool newWins, const char* shpPath, const char* outputFile, int mergeField,
                   int fuseField, const timeRange& range, QVector<QPair<int, int>>& recordProblems,
                   QMap<KRDatum, int>& datum2ChainIdMap, bool polygonFlag, ProgressCallback progress)
{
    ShapeSource source;
    if (!source.Open(shpPath))
        return false;
    DBFHandle dbf = source.Dbf();
    const int fieldCount = DBFGetFieldCount(dbf);
    if (fuseField >= fieldCount) {
        Kestrels::sSetKRError("Invalid fuse-object id field");
        return false;
    }
    // A target needs a valid merge field even when fusing, although the ids are then read from the
    // fuse field.
    if (target && (mergeField < 0 || mergeField >= fieldCount)) {
        Kestrels::sSetKRError("Invalid merge id field");
        return false;
    }
    const bool fusing = fuseField >= 0;
    const int idField = fusing ? fuseField : mergeField;

    std::vector<bool> withoutId(size_t(source.Count()), false);
    QVector<KRDatum> mergeIds(fusing || !target ? 0 : source.Count());
    QMap<KRDatum, QVector<int>> fuseGroups;
    // With neither fusing nor a target no id is needed, so the table's cells are not read and no
    // record is refused for lacking one. Otherwise a shape beyond the table's last row gets a null
    // text and is reported as having no id.
    if (fusing || target) {
        for (int n = 0; n < source.Count(); ++n) {
            const char* text = DBFGetFieldAsString(dbf, n, idField);
            if (!text || !*text) {
                recordProblems.append(qMakePair(n, int(ShapeNoId)));
                withoutId[size_t(n)] = true;
                continue;
            }
            const KRDatum id = IdValue(dbf, idField, text);
            if (fusing)
                fuseGroups[id].append(n);
            else
                mergeIds[n] = id;
        }
    }

    const RectInT bounds = source.Bounds(target, range);
    const std::optional<KRProjectionInfo> projection = source.Projection();
    VELTBuilder builder(bounds, target, projection ? &*projection : nullptr);
    const int kind = target ? TargetKind(datum2ChainIdMap) : -1;
    // The id of a record's objects: its merge id for a target, else its number.
    auto idOf = [&](int record) {
        if (!target)
            return KRDatum(record);
        return ConvertDatum(kind, mergeIds.value(record));
    };
    // Each object goes to the builder in a batch of its own, all with the same time range. The
    // slot is set to null before the call because the list that owns the objects deletes what it
    // still holds, and this one has passed to the batch.
    auto addAll = [&](QVector<KRObject*>& objects, const KRDatum& id) {
        for (int i = 0; i < objects.size(); ++i) {
            Batch batch;
            batch.objects.append(objects[i]);
            batch.times.append(range);
            objects[i] = nullptr;
            AddToChainOf(builder, id, batch, target != nullptr, newWins, datum2ChainIdMap);
        }
    };

    // Has to match the loops below record for record, because objects are taken from the queue by
    // position. Records without an id are left out here and skipped there before Next is reached.
    QVector<int> order;
    if (!fusing) {
        for (int n = 0; n < source.Count(); ++n) {
            if (!withoutId[size_t(n)])
                order.append(n);
        }
    } else {
        for (const QVector<int>& records : fuseGroups)
            order += records;
    }
    // Simplicity is not settled, as this import does not ask for it.
    ShapeObjectsAhead made(source.Shp(), source.Type(), polygonFlag, false, order);
    if (!fusing) {
        for (int n = 0; n < source.Count(); ++n) {
            if (withoutId[size_t(n)])
                continue;
            ObjectList objects { RecordObjects(made, n, bounds, recordProblems) };
            if (objects.list.isEmpty())
                continue;
            addAll(objects.list, idOf(n));
            if (!Report(progress, int(qint64(n) * 100 / source.Count())))
                return false;
        }
    } else {
        int yielded = 0;
        for (auto group = fuseGroups.constBegin(); group != fuseGroups.constEnd(); ++group) {
            ObjectList owned;
            QVector<KRObject*>& collected = owned.list;
            int representative = -1;
            for (int record : group.value()) {
                const QVector<KRObject*> objects = RecordObjects(made, record, bounds, recordProblems);
                if (objects.isEmpty())
                    continue;
                collected += objects;
                // Without a target the fused object is named after the first record that yielded
                // something: for records 4, 7 and 9 with 4 refused, the id is 7.
                if (representative < 0)
                    representative = record;
            }
            if (collected.isEmpty())
                continue;
            // Polygons of a group are fused by pooling their rings into one polygon. Points and
            // lines are not joined: they stay separate objects that are added one by one under the
            // same id.
            if (dynamic_cast<KRPolygon*>(collected.front())) {
                QList<QPolygonF> rings;
                for (const KRObject* object : collected) {
                    const KRPolygon* polygon = dynamic_cast<const KRPolygon*>(object);
                    VELT_ASSERT_MSG(polygon, "Unexpected object type");
                    rings += polygon->GetVertices();
                }
                // The rings come back as stored, regions counter-clockwise: they are kept so, since
                // reversing them once more would turn every region into a hole.
                KRObject* fused = new KRPolygon(rings, -1);
                // The pooled rings are in the new polygon by now, so the originals can go; the
                // list then owns the fused polygon until addAll takes it.
                qDeleteAll(collected);
                collected = { fused };
            }
            // A target's ids are matched against the fuse value, the only id the records were read with.
            addAll(collected, target ? ConvertDatum(kind, group.key()) : KRDatum(representative));
            ++yielded;
            if (!Report(progress, int(qint64(yielded) * 100 / fuseGroups.size())))
                return false;
        }
    }

    // Asked before Finish, so that an import in which nothing usable was added ends with a text of
    // its own.
    if (!builder.IsValid()) {
        Kestrels::sSetKRError("No valid objects were found");
        return false;
    }
    source.Close();
    return FinishImport(builder, outputFile, nullptr);
}
} // namespace

bool BuildFromShapeFile(Kestrels* target, bool newWins, const char* shpPath, const char* outputFile, int idField,
                        bool (*timeOfRecord)(int record, timeRange& range), QVector<QPair<int, int>>& chainProblems,
                        QVector<QPair<int, int>>& recordProblems, QMap<KRDatum, int>& datum2ChainIdMap,
                        bool polygonFlag, ProgressCallback progress)
{
    return RefusingGeometryFailures([&] {
        return BuildPerRecord(target, newWins, shpPath, outputFile, idField, timeOfRecord, chainProblems,
                              recordProblems, datum2ChainIdMap, polygonFlag, progress);
    });
}

bool BuildFromShapeFile(Kestrels* target, bool newWins, const char* shpPath, const char* outputFile, int mergeField,
                        int fuseField, const timeRange& range, QVector<QPair<int, int>>&,
                        QVector<QPair<int, int>>& recordProblems, QMap<KRDatum, int>& datum2ChainIdMap,
                        bool polygonFlag, ProgressCallback progress)
{
    // The chain problem list is left unnamed above because this import reports problems by record
    // alone.
    return RefusingGeometryFailures([&] {
        return BuildOneRange(target, newWins, shpPath, outputFile, mergeField, fuseField, range, recordProblems,
                             datum2ChainIdMap, polygonFlag, progress);
    });
}
