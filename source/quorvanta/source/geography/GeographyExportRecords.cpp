/*
 * Supplies a geography writer with what each row needs: time stamps, shapes and dataset values.
 * The constructor settles the time rule and the size of the value cache; StampsOf then gives an
 * object's rows, while ShapeOfRecord and ValuesAt fill them from two bounded caches, shapes by
 * record id and values by time. GatherShapes prepares shapes ahead on worker threads, which write
 * only into a separate Gathering; the shape cache itself changes on the caller's thread alone.
 * References handed out point into the caches, so they must be used before a later call can drop
 * the entry.
 */
#include "geography/GeographyExportRecords.h"

#include "ExportTimeColumns.h"
#include "HilbertTree.h"
#include "HilbertTreeRecordLoader.h"
#include "KRLine.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "velt_error.h"

#include <QSet>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// The values of the kept time slices together stay below this many (about 256 MB of decimals).
const qint64 keptValueBudget = 32 * 1024 * 1024;
// The kept shapes together hold at most this many vertices (about 128 MB).
const qint64 keptVertexBudget = 8 * 1024 * 1024;
// Shapes are gathered on up to this many threads, each with at least this many records.
const unsigned maximumThreads = 4;
// Below 1024 records the division in GatherShapes gives one run.
const int minimumRecordsPerThread = 512;

void Append(ExportShape& shape, const QPointF& p)
{
    shape.xs.append(p.x());
    shape.ys.append(p.y());
}

} // namespace

// The geography is held by reference and its datasets as plain pointers, so they must outlive this
// object. mDatasets keeps the order of the ids.
GeographyExportRecords::GeographyExportRecords(const MVectorData& geography, const QList<DataId>& datasets,
                                               qint64 start, qint64 end, const TimeStep& step, bool regularIncrements)
    : mGeography(geography), mFormat(geography.GetTheTimeFormat()), mRange(start, end, true, true),
      mRegular(regularIncrements), mIds(datasets)
{
    const MVectorDataSource* source = geography.GetVectorDataSource();
    for (const DataId& id : datasets) {
        const MVectorDataset* dataset = source ? source->GetVectorDataset(id) : nullptr;
        VELT_ASSERT_MSG(dataset, "Invalid dataset id");
        mDatasets.append(dataset);
    }
    if (mRegular)
        mIntervals = RegularIntervals(mFormat, start, end, step);
    // Both factors are at least 1, so an empty geography or an empty choice cannot cause a
    // division by zero.
    const qint64 valuesPerTime = qint64(std::max(1u, geography.GetObjectCount())) * std::max(1, datasets.size());
    // With 1000 objects and 5 datasets a slice counts 5000 values, and 33554432 / 5000 keeps 6710
    // times. A slice larger than the whole budget still gets one place, which ValuesAt relies on.
    mKeptTimes = int(std::max<qint64>(1, keptValueBudget / valuesPerTime));
}

QList<TimeStamp> GeographyExportRecords::RegularIntervals(TimeFormat format, qint64 start, qint64 end,
                                                          const TimeStep& step)
{
    QList<TimeStamp> intervals;
    qint64 t = start;
    while (t <= end) {
        const qint64 next = TimeAPI::IncrementTime(format, step, t);
        const qint64 bound = std::min(next, end);
        // From 0 to 10 by 4 this gives [0, 4), [4, 8), [8, 10). From 0 to 8 the last pass starts
        // at the end itself and adds the closed instant [8, 8], without which the end time would
        // belong to no interval.
        intervals.append(bound == t ? TimeStamp(t, t, true, true) : TimeStamp(t, bound, true, false));
        // Without this stop a zero step would append the same instant forever.
        if (next <= t)
            break;
        t = next;
    }
    return intervals;
}

int GeographyExportRecords::ShapeTypeOf(GeoTypes kind)
{
    switch (kind) {
    case GeoPoints: return 1;
    case GeoPolygons: return 5;
    case GeoLines: return 3;
    case GeoMixed: VELT_FAIL("Mixed object-type export not supported");
    default: VELT_FAIL("Invalid geography type");
    }
}

ExportShape GeographyExportRecords::ShapeOf(const TreeObject* object, int shapeType)
{
    ExportShape shape;
    shape.shapeType = shapeType;
    if (shapeType == 1) {
        const auto* point = dynamic_cast<const KRPoint*>(object);
        VELT_ASSERT_MSG(point, "The object is not a point");
        shape.partStarts.append(0);
        Append(shape, *point);
    } else if (shapeType == 3) {
        const auto* line = dynamic_cast<const KRLine*>(object);
        VELT_ASSERT_MSG(line, "The object is not a line");
        // Lines keep their direction: a stream or a route read back must run the same way.
        for (const QVector<QPointF>& part : line->GetVertices()) {
            // The offset is taken before the part's vertices go in: parts of 3 and 2 vertices
            // start at 0 and 3.
            shape.partStarts.append(shape.xs.size());
            for (const QPointF& p : part)
                Append(shape, p);
        }
        shape.length = line->Length();
    } else {
        const auto* polygon = dynamic_cast<const KRPolygon*>(object);
        VELT_ASSERT_MSG(polygon, "The object is not a polygon");
        // Rings are stored counter-clockwise around their region; a shapefile wants them clockwise.
        for (const QPolygonF& ring : polygon->GetVertices()) {
            // An empty ring has no last vertex to close with and would leave a part without
            // vertices.
            if (ring.isEmpty())
                continue;
            shape.partStarts.append(shape.xs.size());
            for (int v = ring.size() - 1; v >= 0; --v)
                Append(shape, ring[v]);
            // The loop ran backwards, so the stored last vertex was written first: A, B, C becomes
            // C, B, A, C.
            Append(shape, ring.last());
        }
        shape.length = polygon->Length();
        shape.area = polygon->GetArea();
    }
    return shape;
}

const ExportShape& GeographyExportRecords::ShapeOfRecord(const HilbertTree& tree, int recordId, int shapeType)
{
    const auto kept = mShapes.constFind(recordId);
    if (kept != mShapes.constEnd())
        return kept.value();
    // The object is used only while the loan lives; ShapeOf copies its coordinates, so the kept
    // shape does not depend on it.
    HilbertTreeRecordLoader loan(&tree, recordId);
    const TreeObject* object = loan.GetTreeObject();
    VELT_ASSERT_MSG(object, "The record holds no geometric object");
    return Keep(recordId, ShapeOf(object, shapeType));
}

// Callers check that the id is not kept yet; a second insert would count its vertices twice.
const ExportShape& GeographyExportRecords::Keep(int recordId, ExportShape&& shape)
{
    // The whole cache is emptied rather than single entries, which ends every reference given out
    // before. A shape larger than the budget is still kept, alone.
    if (mKeptVertices + shape.xs.size() > keptVertexBudget) {
        mShapes.clear();
        mKeptVertices = 0;
    }
    // Counted before the move below, which may leave the vectors empty.
    mKeptVertices += shape.xs.size();
    return mShapes.insert(recordId, std::move(shape)).value();
}

// The shapes of some records, gathered in runs on threads of their own. Each thread writes only
// the entries of its own run; nothing else is read or changed until all have been joined.
struct GeographyExportRecords::Gathering
{
    QVector<int> ids;
    // Element access on a std::vector never detaches, as a QVector's can, so the runs can write
    // side by side.
    std::vector<ExportShape> shapes;
    // Not a vector of bool: its packed bits would let two runs write to the same byte.
    std::vector<char> made;
    std::vector<std::thread> threads;

    ~Gathering() { Join(); }
    // Clearing the list lets the destructor call this again after KeepGatheredShapes. A thread
    // still joinable when destroyed would end the program.
    void Join()
    {
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
    }
    void Gather(const HilbertTree& tree, int begin, int end, int shapeType)
    {
        // No exception may leave a thread's function. The inner catch gives up one record and lets
        // the rest of the run go on; the outer one covers the reading itself.
        try {
            tree.ReadRecordObjects(ids.mid(begin, end - begin), [&](int k, const TreeObject* object) {
                try {
                    shapes[size_t(begin + k)] = ShapeOf(object, shapeType);
                    // Set only after the shape is complete; k counts from the start of the run,
                    // hence the added begin.
                    made[size_t(begin + k)] = 1;
                } catch (...) {
                    // Left for ShapeOfRecord.
                }
            });
        } catch (...) {
            // Left for ShapeOfRecord.
        }
    }
};

// Defined here, where Gathering is a complete type. Destroying it joins its threads, so the tree
// must live until then.
GeographyExportRecords::~GeographyExportRecords() = default;

void GeographyExportRecords::GatherShapes(const HilbertTree& tree, const QVector<int>& recordIds, int shapeType)
{
    // Finishing the earlier gathering first lets the filter below see its shapes.
    KeepGatheredShapes();
    auto gathering = std::make_unique<Gathering>();
    QSet<int> seen;
    for (int id : recordIds) {
        if (id >= 0 && !mShapes.contains(id) && !seen.contains(id)) {
            seen.insert(id);
            gathering->ids.append(id);
        }
    }
    const int count = gathering->ids.size();
    if (count == 0)
        return;
    gathering->shapes.resize(size_t(count));
    gathering->made.assign(size_t(count), 0);
    const int runs =
        int(std::clamp<qint64>(count / minimumRecordsPerThread, 1,
                               std::max(1u, std::min(maximumThreads, std::thread::hardware_concurrency()))));
    // Rounded up so that no record is left over: 1025 records in 2 runs give 513 and 512.
    const int runLength = (count + runs - 1) / runs;
    // The threads use this plain pointer because ownership moves to mGathering while they run; the
    // object itself stays in place.
    Gathering* g = gathering.get();
    g->threads.reserve(size_t(runs));
    for (int run = 0; run < runs; ++run) {
        const int begin = run * runLength;
        const int end = std::min(count, begin + runLength);
        try {
            g->threads.emplace_back([g, &tree, begin, end, shapeType] { g->Gather(tree, begin, end, shapeType); });
        } catch (...) {
            g->Gather(tree, begin, end, shapeType); // no thread to be had: this run is gathered here
        }
    }
    mGathering = std::move(gathering);
}

void GeographyExportRecords::KeepGatheredShapes()
{
    if (!mGathering)
        return;
    // Taking it out of the member leaves mGathering null, so a second call returns at once.
    const std::unique_ptr<Gathering> gathering = std::move(mGathering);
    gathering->Join();
    // A record ShapeOfRecord read meanwhile is kept once.
    for (int k = 0; k < gathering->ids.size(); ++k)
        if (gathering->made[size_t(k)] && !mShapes.contains(gathering->ids[k]))
            Keep(gathering->ids[k], std::move(gathering->shapes[size_t(k)]));
}

QList<TimeStamp> GeographyExportRecords::StampsOf(const KRObjectChain& chain, unsigned objectIndex) const
{
    if (mRegular)
        return mIntervals;
    QList<QList<TimeStamp>> lists;
    QList<TimeStamp> observed;
    for (const KRObjectChain::Observation& observation : chain.GetObservations())
        observed.append(TimeStamp(observation.first));
    lists.append(observed);
    const MVectorDataSource* source = mGeography.GetVectorDataSource();
    // Only ids the constructor looked up in this source get here; with none chosen, the source is
    // not used.
    for (const DataId& id : mIds)
        lists.append(source->GetDataIntervals(id, 0, objectIndex));
    return ExportTimeColumns::HeldStamps(
        mFormat, TimeStamp::TimeStampIntersection(TimeStamp::MergeTimeStamps(lists), QList<TimeStamp> { mRange }));
}

const QVector<VELT_ConstDataContainer>& GeographyExportRecords::ValuesAt(qint64 time)
{
    // Rows of one time follow each other.
    if (!mLoaded.empty() && mLoaded.front().first == time)
        return mLoaded.front().second;
    for (auto kept = mLoaded.begin(); kept != mLoaded.end(); ++kept) {
        if (kept->first == time) {
            // Splicing relinks the node without copying its values, and references to them stay
            // valid.
            mLoaded.splice(mLoaded.begin(), mLoaded, kept);
            return mLoaded.front().second;
        }
    }
    // The back is the time unused for longest. Dropping it before loading keeps the count within
    // mKeptTimes.
    if (int(mLoaded.size()) >= mKeptTimes)
        mLoaded.pop_back();
    QVector<VELT_ConstDataContainer> values;
    values.reserve(mDatasets.size());
    for (const MVectorDataset* dataset : mDatasets)
        values.append(VELT_ConstDataContainer(const_cast<MVectorDataset*>(dataset), time, 0));
    mLoaded.emplace_front(time, values);
    return mLoaded.front().second;
}
