/*
 * Builds a point geography in a temporary file, has the controller add it to the project, then
 * fills its X and Y datasets. Each object's finite centroids become one chain of points with their
 * time ranges, and the same pass collects the coordinates for the datasets. Objects without any
 * place are left out, so new object numbers can differ from the old ones, and the parent list
 * links the two.
 */
#include "variogram/WeightedCentroidsExport.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRPoint.h"
#include "Kestrels.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "VELTBuilder.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/ExportedDatasets.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QMessageBox>

#include <cmath>
#include <optional>

const char* const WeightedCentroidsExport::geographyName = "Weighted centroids";

namespace {

const char* const tooLargeTitle = "Insufficient memory";
const char* const tooLargeText = "The point geography is too large to create";

// The coordinates of one exported point over the intervals it has a place in.
struct CentroidSeries
{
    int parent = 0;
    QVector<QPair<Interval, double>> x;
    QVector<QPair<Interval, double>> y;
};

} // namespace

timeRange WeightedCentroidsExport::ToTimeRange(const TimeStamp& interval)
{
    // An instant from 100 to 100 with an open end would contain no time at all, so both ends are
    // closed whatever the stamp's flags say.
    const bool instant = interval.startTime == interval.endTime;
    return timeRange(double(interval.startTime), double(interval.endTime), instant || interval.inclusiveStart,
                     instant || interval.inclusiveEnd);
}

int WeightedCentroidsExport::Export(const MGeoData& geography, const QMap<TimeStamp, QVector<QPointF>>& centroids,
                                    const QString& weightDatasetName, const QString& weightGeographyName)
{
    ControllerBase* controller = InstalledController();
    if (!controller || centroids.isEmpty())
        return -1;
    const auto* vector = dynamic_cast<const MVectorData*>(&geography);
    // Stays empty for a geography that is not vector data or has no Kestrels; the builder then
    // gets a null projection. The value lives as long as the builder that is given its address.
    std::optional<KRProjectionInfo> projection;
    if (vector && vector->GetKestrels())
        projection = vector->GetKestrels()->GetProjectionSettings();
    VELTBuilder builder(geography.GetBoundingRect(), nullptr, projection ? &*projection : nullptr);
    const int objects = int(geography.GetProperties().objectCount);
    QVector<CentroidSeries> exported;
    QVector<int> parents;
    for (int k = 0; k < objects; ++k) {
        QVector<TreeObject*> points;
        QVector<timeRange> ranges;
        CentroidSeries series;
        series.parent = k;
        for (auto it = centroids.cbegin(); it != centroids.cend(); ++it) {
            // A list too short for object k yields NAN and is skipped like any other place that is
            // not finite.
            const QPointF place = it.value().value(k, QPointF(NAN, NAN));
            if (!std::isfinite(place.x()) || !std::isfinite(place.y()))
                continue;
            const timeRange range = ToTimeRange(it.key());
            // Made from the range rather than the key, so that a value's interval has the same
            // closed ends as its point.
            const Interval interval = TimeStamp(range).toInterval();
            // Points, ranges and both coordinate series grow together: entry i of each belongs to
            // the same interval.
            points.append(new KRPoint(place.x(), place.y()));
            ranges.append(range);
            series.x.append({ interval, place.x() });
            series.y.append({ interval, place.y() });
        }
        // An object that never has a place gets no point: its parent list says whose the others are.
        if (points.isEmpty())
            continue;
        // The points are deleted here only when the chain could not be created; after a success
        // this function leaves them alone.
        if (!builder.CreateChain(points, ranges, -1)) {
            qDeleteAll(points);
            return -1;
        }
        // Both lists are indexed by the new object number. If object 1 of three has no place,
        // parents is { 0, 2 } and new object 1 stands for old object 2.
        exported.append(series);
        parents.append(k);
    }
    if (exported.isEmpty())
        return -1;
    const QString file = ControllerBase::GetVELTTempFile("TMP");
    if (file.isEmpty() || !builder.Finish(file.toUtf8().constData(), nullptr)) {
        QFile::remove(file);
        return -1;
    }
    const QString description = QStringLiteral("Weighted centroids created on %1 using dataset %2 in %3 geography.\n")
                                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss")),
                                         weightDatasetName, weightGeographyName);
    const int id =
        controller->AddNewVectorGeography(file, QString::fromLatin1(geographyName), description,
                                          geography.GetTheTimeFormat(), geography.GetProperties().id, &parents);
    // The file is needed only until the controller has returned, and goes whether or not the
    // geography was added.
    QFile::remove(file);
    // Only this failure shows a message; the earlier ones just return -1.
    if (id < 0) {
        QMessageBox::warning(QApplication::activeWindow(), QString::fromLatin1(tooLargeTitle),
                             QString::fromLatin1(tooLargeText));
        return -1;
    }
    // Override cursors stack, so this one needs its matching restore before the return.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QVector<ExportedDataset> datasets = { { "X", DataTypeCode::Decimal, "X coordinate of centroid" },
                                                { "Y", DataTypeCode::Decimal, "Y coordinate of centroid" } };
    const QVector<int> ids = ExportedDatasets::Create(id, datasets);
    for (int i = 0; i < exported.size(); ++i) {
        // The ids follow the order of the datasets list, X first, and i is the object number in
        // the new geography.
        VELT_AddDataValues(ids.at(0), 0, unsigned(i), exported.at(i).x, true, true);
        VELT_AddDataValues(ids.at(1), 0, unsigned(i), exported.at(i).y, true, true);
    }
    ExportedDatasets::Finish(ids, datasets);
    QApplication::restoreOverrideCursor();
    return id;
}
