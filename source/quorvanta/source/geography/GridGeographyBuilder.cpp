#include "geography/GridGeographyBuilder.h"

#include "ApplicationNames.h"
#include "GeometryFailure.h"
#include "HilbertTreeRecordLoader.h"
#include "KRObjectChain.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MVectorDataSource.h"
#include "VELTBuilder.h"
#include "VELT_Progress.h"
#include "WaitCursor.h"
#include "base/LogTime.h"
#include "base/ProgramServices.h"
#include "geography/GridLattice.h"
#include "geography/MGeoVectorData.h"
#include "velt_error.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const char* const kTooLarge = "The grid geography is too large to create.";

void Warn(const QString& title, const QString& text) { ProgramServices::warningBox(title, text); }

void WarnTooLarge() { Warn(QStringLiteral("Insufficient memory"), QString::fromLatin1(kTooLarge)); }

// The Cancel button as the geometry builder's passes look at it. They ask after every record, and
// letting the events through each time costs more than the records themselves, so only one call in
// a few thousand looks; the others go on.
bool CheckForCancelNowAndThen(int percent, const char* text)
{
    constexpr unsigned kCallsPerLook = 4096;
    thread_local unsigned calls = 0;
    if (calls++ % kCallsPerLook != 0)
        return true;
    return VELT_Progress::CheckForCancel(percent, text);
}

// Tells the user why the lattice cannot be laid; false for a lattice that can.
bool RefusedLattice(const GridLattice& lattice)
{
    switch (lattice.refusal()) {
    case GridLattice::Refusal::None: return false;
    case GridLattice::Refusal::FlatExtent:
        Warn(QStringLiteral("Invalid geography"),
             QStringLiteral("A grid can't be created.  The geography has a width or height of zero (or consists of a "
                            "single point)"));
        break;
    case GridLattice::Refusal::NonPositiveWidth:
        Warn(QStringLiteral("Invalid parameter"), QStringLiteral("The pixel width must be greater than zero"));
        break;
    case GridLattice::Refusal::TooManyCells:
        Warn(QStringLiteral("Invalid parameter"),
             QStringLiteral("A grid can have at most 100,000,000 cells.  Choose fewer columns or a wider cell."));
        break;
    }
    return true;
}

// The lattice cells whose centres a polygon covers, its boundary included, row by row: a row's
// centres between two crossings of the polygon's edges are inside by the even-odd rule. A centre
// that lies within rounding of a crossing, or a row through one of the polygon's vertices, is left
// to the exact test of the geometry kernel, so the answer is the kernel's for every centre.
class LatticeCover
{
public:
    explicit LatticeCover(const GridLattice& lattice) : mLattice(lattice) {}

    // The covered cells in lattice order.
    QVector<int> CellsIn(const KRPolygon& polygon) const
    {
        QVector<int> cells;
        const Rect2D box = polygon.GetObjectBounds();
        const int columns = mLattice.Columns();
        const QPointF origin = mLattice.Point(0);
        const double dx = mLattice.CellWidth();
        const double dy = mLattice.CellHeight();
        const double scale = std::abs(box.xmin) + std::abs(box.xmax) + std::abs(box.ymin) + std::abs(box.ymax);
        const double tolerance = 1e-9 * std::max(1.0, scale);
        const int firstRow = Index(std::ceil((origin.y() - box.ymax) / dy) - 1, mLattice.Rows());
        const int lastRow = Index(std::floor((origin.y() - box.ymin) / dy) + 1, mLattice.Rows());
        const QList<QPolygonF> rings = polygon.GetVertices();
        std::vector<double> crossings;
        for (int row = firstRow; row <= lastRow; ++row) {
            const double y = mLattice.Point(qint64(row) * columns).y();
            if (y < box.ymin - tolerance || y > box.ymax + tolerance)
                continue;
            crossings.clear();
            bool throughVertex = false;
            for (const QPolygonF& ring : rings) {
                for (int v = 0; v < ring.size(); ++v) {
                    const QPointF& a = ring[v];
                    const QPointF& b = ring[(v + 1) % ring.size()];
                    throughVertex = throughVertex || std::abs(a.y() - y) <= tolerance;
                    if ((a.y() > y) != (b.y() > y))
                        crossings.push_back(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
                }
            }
            const int first = Index(std::floor((box.xmin - origin.x()) / dx) - 1, columns);
            const int last = Index(std::ceil((box.xmax - origin.x()) / dx) + 1, columns);
            const qint64 rowStart = qint64(row) * columns;
            if (throughVertex) {
                for (int column = first; column <= last; ++column)
                    AddIfCovered(polygon, rowStart + column, cells);
                continue;
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t c = 0; c + 1 < crossings.size(); c += 2) {
                const double from = crossings[c];
                const double to = crossings[c + 1];
                const int left = std::max(first, Index(std::ceil((from - tolerance - origin.x()) / dx), columns));
                const int right = std::min(last, Index(std::floor((to + tolerance - origin.x()) / dx), columns));
                for (int column = left; column <= right; ++column) {
                    const double x = mLattice.Point(rowStart + column).x();
                    if (x - from > tolerance && to - x > tolerance)
                        cells.append(int(rowStart + column));
                    else
                        AddIfCovered(polygon, rowStart + column, cells);
                }
            }
        }
        // Cells near a crossing were tested one by one: keep the row's cells in column order.
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        return cells;
    }

private:
    // A row or column index held within [0, count - 1] before it becomes an int, so that a polygon
    // far outside the lattice, or a NaN, cannot overflow it.
    static int Index(double index, int count)
    {
        if (!(index > 0))
            return 0;
        return index < count - 1 ? int(index) : count - 1;
    }

    void AddIfCovered(const KRPolygon& polygon, qint64 k, QVector<int>& cells) const
    {
        if (polygon.OverlapsPoint(mLattice.Point(k)))
            cells.append(int(k));
    }

    const GridLattice& mLattice;
};

// The cells of each of a batch of polygons, searched on several threads; the answer does not
// depend on the number of threads.
class PolygonQueries
{
public:
    PolygonQueries(const GridLattice& lattice, int threads) : mCover(lattice), mThreads(threads) {}

    // False when a polygon has no exact form or memory ran out on some thread.
    bool Run(const std::vector<std::unique_ptr<KRPolygon>>& polygons, std::vector<QVector<int>>& hits) const
    {
        hits.assign(polygons.size(), QVector<int>());
        std::atomic<size_t> next { 0 };
        std::atomic<bool> failed { false };
        auto work = [&] {
            for (size_t i = next++; i < polygons.size() && !failed; i = next++) {
                try {
                    const bool readable = !GeometryFailureOf([&] { hits[i] = mCover.CellsIn(*polygons[i]); });
                    if (!readable)
                        failed = true;
                } catch (const std::bad_alloc&) {
                    failed = true;
                }
            }
        };
        const size_t count = std::min<size_t>(size_t(std::max(1, mThreads)), polygons.size());
        std::vector<std::thread> workers;
        for (size_t t = 1; t < count; ++t) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error&) {
                // A thread the system cannot start leaves its share to the others.
                break;
            }
        }
        work();
        for (std::thread& worker : workers)
            worker.join();
        return !failed;
    }

private:
    const LatticeCover mCover;
    int mThreads;
};

// The range a merged time becomes: an instant is closed at both ends.
timeRange RangeOf(const TimeStamp& stamp)
{
    return timeRange(double(stamp.startTime), double(stamp.endTime), stamp.inclusiveStart, stamp.inclusiveEnd);
}

class GridConstruction
{
public:
    GridConstruction(const GridGeographyBuilder::Choice& choice, int threads)
        : mChoice(choice), mThreads(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()))
    {
    }

    int Run()
    {
        MGeoData& parent = *mChoice.parent;
        mExtent = parent.GetBoundingRect();
        const Rect2D space = mExtent.Space();
        mLattice = mChoice.byWidth ? GridLattice::ByWidth(space, mChoice.width)
                                   : GridLattice::ByColumns(space, mChoice.columns);
        if (RefusedLattice(mLattice))
            return -1;

        KRProjectionInfo projection;
        if (parent.GetProperties().geoType != GeoProps::Raster)
            if (const auto* vector = qobject_cast<const MVectorData*>(&parent))
                if (vector->GetKestrels())
                    projection = vector->GetKestrels()->GetProjectionSettings();
        VELTBuilder builder(mExtent, nullptr, &projection);
        VELT_Progress progress("Grid geography", "Creating grid geography...", "Cancel");
        try {
            mPoints = mLattice.Points();
        } catch (const std::bad_alloc&) {
            WarnTooLarge();
            return -1;
        }
        const bool made = mChoice.mask ? MakeMaskedObjects(builder) : MakeObjects(builder);
        if (!made)
            return -1;

        // The finished store is handed over as it is, not written out and read back.
        std::unique_ptr<Kestrels> store = builder.FinishGeography(&CheckForCancelNowAndThen);
        if (!store)
            return -1;
        const QString when = LogTimeNow();
        ProgramServices& services = ProgramServices::Required();
        const int id = services.AddBuiltVectorGeography(
            std::move(store), mChoice.name,
            GridGeographyBuilder::Description(mChoice, mLattice.Rows(), mLattice.Columns(), when),
            parent.GetTheTimeFormat(), -1, nullptr);
        if (id < 0) {
            Warn(QStringLiteral("Insufficient memory"), QStringLiteral("The grid geography is too large to create"));
            return -1;
        }
        MGeoVectorData* grid = services.GetVectorGeography(id);
        VELT_ASSERT_MSG(grid && grid->GetVectorDataSource(), "vds");
        AddCoordinates(*grid);
        services.AddToLog(GridGeographyBuilder::LogLine(mChoice), true);
        return id;
    }

private:
    // Reports the share done; false when the user cancelled.
    bool Report(qint64 done, qint64 total, const char* text)
    {
        const int percent = int(done * 100 / std::max<qint64>(total, 1));
        if (percent == mLastPercent)
            return true;
        mLastPercent = percent;
        return VELT_Progress::UpdateProgress(percent, text);
    }

    // Every cell, under its lattice index, for the parent's whole time.
    bool MakeObjects(VELTBuilder& builder)
    {
        const timeRange always = mExtent.Time();
        const qint64 n = mPoints.size();
        std::vector<VELTBuilder::PointObservation> cells;
        try {
            cells.reserve(size_t(n));
        } catch (const std::bad_alloc&) {
            WarnTooLarge();
            return false;
        }
        for (qint64 k = 0; k < n; ++k) {
            cells.push_back({ qint32(k), mPoints[int(k)], always });
            if (!Report(k, n, nullptr))
                return false;
        }
        return AddCells(builder, cells);
    }

    // The cells come in lattice order, each one's merged times in time order.
    bool AddCells(VELTBuilder& builder, const std::vector<VELTBuilder::PointObservation>& cells)
    {
        bool added = false;
        try {
            added = builder.AddPointChains(cells);
        } catch (const std::bad_alloc&) {
            WarnTooLarge();
            return false;
        }
        VELT_ASSERT_MSG(added, "builder.AddPointChains(cells)");
        return added;
    }

    bool MakeMaskedObjects(VELTBuilder& builder)
    {
        MGeoVectorData& mask = *mChoice.mask;
        const Kestrels* store = mask.GetKestrels();
        VELT_ASSERT_MSG(store, "mask->GetKestrels()");
        const unsigned objects = mask.GetObjectCount();
        const QList<TimeStamp> times = mask.GetMergedObjectTimes();
        const PolygonQueries queries(mLattice, mThreads);
        // Each covered cell with the index of a merged time it is covered at, in the order found.
        std::vector<std::pair<int, int>> covered;
        // The polygons are copied out of the store a batch at a time, so that the searches run
        // while no record is checked out and memory holds only one batch.
        constexpr unsigned kBatch = 512;
        for (int a = 0; a < times.size(); ++a) {
            const qint64 t = times[a].timeInInterval();
            for (unsigned first = 0; first < objects; first += kBatch) {
                std::vector<std::unique_ptr<KRPolygon>> polygons;
                std::vector<unsigned> owners;
                for (unsigned o = first; o < std::min(objects, first + kBatch); ++o) {
                    const KRObjectChain* chain = store->GetChainById(mask.GetKestreletId(o));
                    if (!chain)
                        continue;
                    const int record = chain->GetObservation(t).second;
                    if (record < 0)
                        continue;
                    HilbertTreeRecordLoader loan(store->GetRTree(), record);
                    const auto* polygon = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
                    VELT_ASSERT_MSG(polygon, "polygon");
                    polygons.push_back(std::make_unique<KRPolygon>(*polygon));
                    owners.push_back(o);
                }
                std::vector<QVector<int>> hits;
                if (!queries.Run(polygons, hits)) {
                    Warn(QStringLiteral("Invalid geography"),
                         QStringLiteral("The mask geography holds a polygon that cannot be used."));
                    return false;
                }
                for (size_t p = 0; p < hits.size(); ++p) {
                    for (int k : hits[p])
                        covered.emplace_back(k, a);
                    const qint64 done = qint64(owners[p]) * 100 / objects + qint64(a) * 100;
                    if (!Report(done, qint64(times.size()) * 100, "Creating masked geography..."))
                        return false;
                }
            }
        }
        if (covered.empty()) {
            Warn(applicationName, QStringLiteral("The mask geography covers no grid cell"));
            return false;
        }
        // A cell gets one observation per merged time it is covered at, however many polygons
        // cover it then, under its lattice index; cells covered at no time get no object.
        std::sort(covered.begin(), covered.end());
        covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
        std::vector<VELTBuilder::PointObservation> cells;
        try {
            cells.reserve(covered.size());
        } catch (const std::bad_alloc&) {
            WarnTooLarge();
            return false;
        }
        for (const auto& [k, a] : covered)
            cells.push_back({ qint32(k), mPoints[k], RangeOf(times[a]) });
        std::vector<std::pair<int, int>>().swap(covered);
        return AddCells(builder, cells);
    }

    void AddCoordinates(MGeoVectorData& grid)
    {
        WaitCursor wait;
        MVectorDataSource& source = *grid.GetVectorDataSource();
        const unsigned n = grid.GetObjectCount();
        QVector<double> xs, ys;
        try {
            xs.resize(int(n));
            ys.resize(int(n));
        } catch (const std::bad_alloc&) {
            WarnTooLarge();
            return;
        }
        for (unsigned i = 0; i < n; ++i) {
            const int k = grid.GetKestreletId(i);
            VELT_ASSERT_MSG(k >= 0 && k < mPoints.size(), "k < lattice.size()");
            xs[int(i)] = mPoints[k].x();
            ys[int(i)] = mPoints[k].y();
        }
        const TimeStamp stamp(TimeStamp::TimeFromDouble(mExtent.tmin), TimeStamp::TimeFromDouble(mExtent.tmax),
                              mExtent.StartIncluded(), mExtent.EndIncluded());
        const struct
        {
            const char* name;
            const QVector<double>& values;
            const char* description;
        } coordinates[] = { { "X", xs, "X coordinate of centroid" }, { "Y", ys, "Y coordinate of centroid" } };
        QList<int> ids;
        for (const auto& coordinate : coordinates) {
            const int id = source.NewVectorDataset(QString::fromLatin1(coordinate.name), DataTypeCode::Decimal,
                                                   MVectorDataset::TimeSlice, 1, QString());
            VELT_ASSERT_MSG(id >= 0, "id >= 0");
            source.AddTimeSliceValues(id, 0, stamp, coordinate.values, QSet<int>(), true, true);
            ids.append(id);
        }
        if (mChoice.parent->IsStatic())
            grid.SetStatic(true);
        for (int k = 0; k < ids.size(); ++k) {
            source.GetDataset(ids[k])->SetMetaData(QStringLiteral("Origin"), QStringLiteral("Create new grid"));
            source.SetShortDescription(ids[k], QString::fromLatin1(coordinates[k].description));
            source.SetLongDescription(ids[k], QString::fromLatin1(coordinates[k].description));
        }
        for (int id : ids)
            source.AnnounceNewDataset(id, false);
    }

    const GridGeographyBuilder::Choice& mChoice;
    const int mThreads;
    RectInT mExtent;
    GridLattice mLattice;
    QVector<QPointF> mPoints;
    int mLastPercent = -1;
};

} // namespace

int GridGeographyBuilder::Create(const Choice& choice, int threads)
{
    VELT_ASSERT_MSG(choice.parent, "parent");
    return GridConstruction(choice, threads).Run();
}

QString GridGeographyBuilder::Description(const Choice& choice, int rows, int columns, const QString& when)
{
    QString text = choice.mask
                       ? QStringLiteral("Grid created on %1 from %2 geography, masked by %3 geography.\n")
                             .arg(when, choice.parent->GetName(), choice.mask->GetName())
                       : QStringLiteral("Grid created on %1 from %2 geography.\n").arg(when, choice.parent->GetName());
    if (choice.byWidth)
        text += QStringLiteral("Pixel width: ") + QString::number(choice.width, 'g', 6) + QLatin1Char('\n');
    else
        text += QString::number(rows) + QStringLiteral(" rows by") + QString::number(columns)
                + QStringLiteral(" columns\n");
    return text;
}

QString GridGeographyBuilder::LogLine(const Choice& choice)
{
    const QString name = choice.name.toHtmlEscaped();
    const QString parent = choice.parent->GetName().toHtmlEscaped();
    return choice.mask ? QStringLiteral("Grid geography %1 created from %2 geography, masked by %3 geography.")
                             .arg(name, parent, choice.mask->GetName().toHtmlEscaped())
                       : QStringLiteral("Grid geography %1 created from %2 geography.").arg(name, parent);
}
