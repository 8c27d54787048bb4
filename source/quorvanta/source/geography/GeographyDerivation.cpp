/*
 * Derives new geographies from an existing one: BuildCentroids turns each object's polygons into a
 * chain of points, and BuildSubset copies chosen objects. Both write the result to a temporary
 * file under a progress dialog, load it from there, and record which source object each new object
 * came from. Those parent indexes also steer the copying of datasets, so they must stay in the
 * order of the new objects. BuildCentroids has the program register its result, while BuildSubset
 * hands an unregistered geography to its caller.
 */
#include "geography/GeographyDerivation.h"

#include "ApplicationNames.h"
#include "base/LogTime.h"
#include "base/ProgramServices.h"
#include "HilbertTreeRecordLoader.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "geography/MGeoVectorData.h"
#include "geography/TemporaryGeographyFile.h"
#include "MVectorDataSource.h"
#include "VELTBuilder.h"
#include "VELT_Progress.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Series = QVector<QPair<TimeStamp, double>>;

// The centroid of a simple polygon; false for one that has none.
bool CentroidOf(const KRPolygon& polygon, double& x, double& y)
{
    // The checks run left to right, so no centroid is requested for a polygon that intersects
    // itself. On false, x and y are not to be used.
    return polygon.IsSimple() && polygon.GetCentroid(x, y) && std::isfinite(x) && std::isfinite(y);
}

// The points and series of one object's centroids, one per observation that has a centroid.
struct ObjectCentroids
{
    // The lists run in step: entry k of each belongs to the same observation. The points are raw
    // pointers, which pass to the builder or must be deleted.
    QVector<TreeObject*> points;
    QVector<timeRange> ranges;
    Series x, y;
    // True as soon as one observation lacks a centroid, even if others have one.
    bool missing = false;
};

ObjectCentroids CentroidsOfChain(Kestrels& store, const KRObjectChain& chain)
{
    ObjectCentroids centroids;
    for (const KRObjectChain::Observation& observation : chain.GetObservations()) {
        double x = 0, y = 0;
        bool found = false;
        {
            // The polygon is borrowed for this block only; just the two coordinates leave it.
            HilbertTreeRecordLoader loan(store.GetRTree(), observation.second);
            const auto* polygon = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
            VELT_ASSERT_MSG(polygon, "tppoly");
            found = CentroidOf(*polygon, x, y);
        }
        // The skipped interval becomes a gap in the object's time. Of three observations with a
        // self-intersecting second one, two points remain and missing is set.
        if (!found) {
            centroids.missing = true;
            continue;
        }
        centroids.points.append(new KRPoint(x, y));
        centroids.ranges.append(observation.first);
        const TimeStamp stamp(observation.first);
        centroids.x.append({ stamp, x });
        centroids.y.append({ stamp, y });
    }
    return centroids;
}

// The two datasets of the centroids' coordinates, filled, described and announced.
void AddCoordinateDatasets(MGeoVectorData& centroids, const QVector<Series>& xs, const QVector<Series>& ys)
{
    MVectorDataSource* vds = centroids.GetVectorDataSource();
    VELT_ASSERT_MSG(vds, "vds");
    // The table refers to the callers' series without copying them. Its order fixes the order of
    // ids, which the second loop relies on.
    const struct
    {
        const char* name;
        const QVector<Series>& series;
        const char* description;
    } coordinates[] = { { "X", xs, "X coordinate of polygon centroid" },
                        { "Y", ys, "Y coordinate of polygon centroid" } };
    QList<int> ids;
    for (const auto& coordinate : coordinates) {
        const int id = vds->NewVectorDataset(QString::fromLatin1(coordinate.name), DataTypeCode::Decimal,
                                             MVectorDataset::TimeSeries, 1, QString());
        // The position in the series is the object's number in the centroid geography, so there
        // must be one entry per created chain.
        for (int i = 0; i < coordinate.series.size(); ++i)
            vds->AddTimeSeriesValues(id, 0, unsigned(i), coordinate.series[i], true, true);
        ids.append(id);
    }
    for (int k = 0; k < 2; ++k) {
        vds->GetDataset(ids[k])->SetMetaData(QStringLiteral("Origin"), applicationName);
        vds->SetShortDescription(ids[k], QString::fromLatin1(coordinates[k].description));
        vds->SetLongDescription(ids[k], QString::fromLatin1(coordinates[k].description));
    }
    // Announced last, when both datasets have their values and descriptions.
    for (int id : ids)
        vds->AnnounceNewDataset(id, false);
}

} // namespace

QString GeographyDerivation::MissingCentroidsText(const QVector<int>& objectIndexes)
{
    QString text = QStringLiteral("<b>Centroid calculation error:</b> Some polygons have self-intersections.\nIds: ");
    for (int k = 0; k < objectIndexes.size(); ++k) {
        text += QString::number(objectIndexes[k]);
        if (k + 1 < objectIndexes.size())
            text += QLatin1Char(',');
        // The test k > 0 is needed because 0 is also a multiple of ten and would break the line
        // after the first id. Ids 3 and 7 give "3, 7 ", with a space after the last.
        text += (k > 0 && k % 10 == 0) ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

// Expects a polygon geography and no open progress bar. A cancel or a failed build returns before
// anything is registered.
void GeographyDerivation::BuildCentroids(MGeoVectorData& source, const QString& name, bool copy)
{
    Kestrels* store = source.GetKestrels();
    VELT_ASSERT_MSG(store && store->GetGeographyType() == GeoPolygons,
                    "mKestrels->GetGeographyType() == Kestrels::GeoType_Polygon");
    ProgramServices* controller = ProgramServices::Instance();
    VELT_ASSERT(controller);
    const KRProjectionInfo projection = store->GetProjectionSettings();
    // A centroid lies within the convex hull of its polygon, so the source's bounding rectangle
    // has room for every point.
    VELTBuilder builder(store->GetBoundingRect(), nullptr, &projection);
    VELT_ASSERT_MSG(!VELT_Progress::UsingProgressBar(), "!VELT_Progress::UsingProgressBar()");

    const unsigned count = source.GetObjectCount();
    QVector<int> missing;
    // Objects keep their order; one whose every observation lacks a centroid gets no point, and
    // the parent object ids name the objects that did.
    QVector<int> parentObjectIds;
    QVector<Series> xs, ys;
    // Declared outside the block because its path is needed after the progress dialog has closed.
    TemporaryGeographyFile file;
    {
        VELT_Progress progress("Centroids", "Calculating polygon centroids...", "Cancel");
        for (unsigned i = 0; i < count; ++i) {
            const KRObjectChain* chain = store->GetObjectChains().value(source.GetKestreletId(i), nullptr);
            VELT_ASSERT_MSG(chain, "chain");
            ObjectCentroids centroids = CentroidsOfChain(*store, *chain);
            if (centroids.missing)
                missing.append(int(i));
            if (!centroids.points.isEmpty()) {
                // The parent id and both series are added only when the chain was made, which
                // keeps them in step. If object 1 of 0, 1 and 2 has no centroid, the parents are 0
                // and 2, and xs[1] belongs to source object 2. On failure the points still belong
                // to this function.
                if (builder.CreateChain(centroids.points, centroids.ranges, -1)) {
                    parentObjectIds.append(int(i));
                    xs.append(centroids.x);
                    ys.append(centroids.y);
                } else {
                    qDeleteAll(centroids.points);
                }
            }
            // The product is taken in 64 bits, as an index above about 42.9 million times 100
            // overflows 32. With no objects the loop never runs, so count is not zero here.
            if (!VELT_Progress::UpdateProgress(int(qint64(i) * 100 / count), nullptr))
                return;
        }
        if (file.Path().isEmpty() || !builder.Finish(file.Name().constData(), &VELT_Progress::CheckForCancel))
            return;
    }

    if (!missing.isEmpty()) {
        // A note only: the geography is still created from the centroids that were found.
        ProgramServices::warningBox(applicationName,
                                    QStringLiteral("Note: Some centroids could not be calculated because their "
                                                   "polygons contained self-intersections.  See the log for details."));
        controller->AddToLog(MissingCentroidsText(missing), true);
    }
    const QString history = QStringLiteral("Centroids derived from %1 on %2\n").arg(source.GetName(), LogTimeNow())
                            + source.GetMetaData()[QStringLiteral("History")].toString();
    const int id = controller->AddNewVectorGeography(file.Path(), name, history, source.GetTheTimeFormat(),
                                                     source.GetId(), &parentObjectIds);
    if (id < 0) {
        ProgramServices::warningBox(QStringLiteral("Insufficient memory"),
                                    QStringLiteral("The centroid geography is too large to create"));
        return;
    }
    MGeoVectorData* centroids = controller->GetVectorGeography(id);
    VELT_ASSERT_MSG(centroids && centroids->GetVectorDataSource(), "vds");
    WaitCursor wait;
    // Without copy the new geography gets only the X and Y datasets.
    if (copy)
        centroids->GetVectorDataSource()->ImportFromDataSource(source.GetDataSource(), parentObjectIds);
    AddCoordinateDatasets(*centroids, xs, ys);
    centroids->SetStatic(source.IsStatic());
}

// Null means a cancel, a failure or no usable index; otherwise the caller owns the result.
MGeoVectorData* GeographyDerivation::BuildSubset(MGeoVectorData& source, const QString& name, bool copy,
                                                 const QSet<int>& objectIndexes)
{
    VELT_Progress progress("Subset geography", "Creating subset geography...", "Cancel");
    // In index order: the subset's objects, and so its parent object ids, follow the source's.
    QVector<int> indexes;
    // Indexes outside the source are dropped silently: 7, 2 and 99 in a source of 50 objects leave
    // 2 and 7. Sorting is needed because a QSet has no defined order.
    for (int index : objectIndexes)
        if (index >= 0 && unsigned(index) < source.GetObjectCount())
            indexes.append(index);
    std::sort(indexes.begin(), indexes.end());
    QVector<int> chainIds;
    // The store selects by chain id, while the dataset import and the parent ids below use object
    // indexes, so both lists are kept.
    for (int index : indexes)
        chainIds.append(source.GetKestreletId(unsigned(index)));

    TemporaryGeographyFile file;
    if (file.Path().isEmpty() || indexes.isEmpty()
        || !source.GetKestrels()->CreateSubsetFromIds(file.Name().constData(), chainIds,
                                                      &VELT_Progress::CheckForCancel))
        return nullptr;
    auto store = std::make_unique<Kestrels>();
    {
        QFile stored(file.Path());
        VELT_ASSERT_MSG(stored.open(QIODevice::ReadOnly), "file.isOpen()");
        QDataStream in(&stored);
        if (!store->Open(in, nullptr))
            return nullptr;
    }
    // The subset's chains were made in the order of the ids given, each under the next free id, and
    // objects are ranked by chain id: object k is the k-th index. Anything else is not this subset.
    if (store->GetChainCount() != indexes.size())
        return nullptr;
    auto subset = std::make_unique<MGeoVectorData>(name, source.GetTheTimeFormat(), source.GetDataPath());
    // The store's pointer is given up before the result is known, so this function no longer
    // deletes it on failure.
    if (!subset->Initialize(store.release(), true))
        return nullptr;
    if (copy) {
        MVectorDataSource* vds = subset->GetVectorDataSource();
        VELT_ASSERT_MSG(vds, "vds");
        vds->ImportFromDataSource(source.GetDataSource(), indexes);
    }
    subset->SetParentId(source.GetId());
    // Entry k is the parent of object k: with indexes 2 and 7, object 1 descends from source
    // object 7.
    subset->SetParentObjectIds(indexes);
    subset->SetStatic(source.IsStatic());
    MMetaData metaData = source.GetMetaData();
    metaData.addTextToTag(QStringLiteral("History"),
                          QStringLiteral("Subsetted on %1 from %2\n").arg(LogTimeNow(), source.GetName()));
    subset->SetMetaData(metaData);
    return subset.release();
}
