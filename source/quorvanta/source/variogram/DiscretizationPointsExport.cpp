/*
 * Writes discretization points into the project as a new geography, then attaches datasets of
 * their coordinates and parent objects. BuildPoints creates one object chain per point and records
 * the same observations in a list, whose index later serves as the object number when values are
 * added. The build runs between VELT_StartNewVectorGeography and either VELT_FinishVectorGeography
 * or VELT_AbortNewVectorGeography, and the datasets need the id that finishing returns.
 */
#include "variogram/DiscretizationPointsExport.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "GeoProps.h"
#include "MGeoData.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "pluginapi/GeographyBuildingAPI.h"
#include "variogram/ExportedDatasets.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>

const char* const DiscretizationPointsExport::tooLargeTitle = "Insufficient memory";
const char* const DiscretizationPointsExport::tooLargeText = "The point geography is too large to create";

namespace {

// One exported point: where it stands in each interval it exists in, and its parent object.
struct ExportedPoint
{
    // Zero-based index in the source geography, repeated for each interval because the dataset
    // takes pairs of interval and value.
    int parent = 0;
    QVector<QPair<Interval, double>> x;
    QVector<QPair<Interval, double>> y;
    QVector<QPair<Interval, int>> parents;
};

// Gives the chain one place for one interval and notes it in the three lists, which so stay equal
// in length. A refused point leaves the lists as they were.
bool AddObservation(int chain, const QPointF& place, const TimeStamp& interval, ExportedPoint& point)
{
    if (!VELT_AddPointToChain(unsigned(chain), place, interval.toInterval()))
        return false;
    point.x.append({ interval.toInterval(), place.x() });
    point.y.append({ interval.toInterval(), place.y() });
    point.parents.append({ interval.toInterval(), point.parent });
    return true;
}

// Builds the chains in parent order, then point order; false when the build refused a point.
bool BuildPoints(const GeoProps& properties, const QList<TimeStamp>& intervals, const DiscretizationPoints& points,
                 bool ownPoints, QVector<ExportedPoint>& exported)
{
    const int objects = int(properties.objectCount);
    const RegularizationGrid grid = VariogramFunctions::GridOfGeography(properties);
    for (int a = 0; a < objects; ++a) {
        if (ownPoints) {
            // An object needs as many chains as it has points at its fullest time: with 3 points
            // at one time and 5 at another it gets 5, the last two existing only at the second. An
            // object without points gets none.
            int most = 0;
            for (const auto& perObject : points.pointsPerTime)
                most = std::max(most, int(perObject.value(a).size()));
            QVector<int> chains(most);
            for (int& chain : chains)
                chain = VELT_CreateNewObjectChain();
            // Entries follow the order in which the chains were created, so entry first + k
            // describes chains.at(k).
            const int first = exported.size();
            exported.resize(first + most);
            for (int k = 0; k < most; ++k)
                exported[first + k].parent = a;
            for (int c = 0; c < intervals.size() && c < points.pointsPerTime.size(); ++c) {
                // Points are matched across times by index alone: point k of each interval goes to
                // chain k.
                const QVector<DiscretizationPoint> inside = points.pointsPerTime.at(c).value(a);
                for (int k = 0; k < inside.size(); ++k)
                    if (!AddObservation(chains.at(k), QPointF(inside.at(k).x, inside.at(k).y), intervals.at(c),
                                        exported[first + k]))
                        return false;
            }
        } else {
            // The pattern lies in pixel 0: it moves by the pixel's offset from there.
            const QPointF shift = grid.PixelBounds(a).topLeft() - grid.PixelBounds(0).topLeft();
            // With a shift of 30 in x, a pattern point at 2.5 lands at 32.5. Each copy gets a
            // chain of its own, present in every interval.
            for (const QPointF& q : points.pixelPattern) {
                ExportedPoint point;
                point.parent = a;
                const int chain = VELT_CreateNewObjectChain();
                for (const TimeStamp& interval : intervals)
                    if (!AddObservation(chain, q + shift, interval, point))
                        return false;
                exported.append(point);
            }
        }
    }
    return true;
}

} // namespace

int DiscretizationPointsExport::Export(const MGeoData& geography, const QList<TimeStamp>& intervals,
                                       const DiscretizationPoints& discretization, bool ownPoints)
{
    ControllerBase* controller = InstalledController();
    if (!controller || intervals.isEmpty())
        return -1;
    const GeoProps properties = geography.GetProperties();
    const bool raster = properties.geoType == GeoProps::Raster;
    TimeStamp span = TimeStamp::Invalid;
    for (const TimeStamp& interval : intervals)
        span += interval;
    if (!VELT_StartNewVectorGeography(properties.bounds, span.startTime, span.endTime, raster ? -1 : properties.id))
        return -1;
    QVector<ExportedPoint> exported;
    // Only a raster can repeat the pixel pattern, so other geographies take their own points
    // whatever the caller passed. A build that yields no point is abandoned like a refused one.
    if (!BuildPoints(properties, intervals, discretization, ownPoints || !raster, exported) || exported.isEmpty()) {
        VELT_AbortNewVectorGeography();
        return -1;
    }
    const QString name = controller->GetUniqueGeographyName(geography.GetName() + QStringLiteral(" discretization"));
    const QString description =
        QStringLiteral("Discretization points created on %1 for %2 geography.\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss")), geography.GetName());
    const int id = VELT_FinishVectorGeography(name, description, geography.GetTheTimeFormat());
    if (id < 0) {
        QMessageBox::warning(QApplication::activeWindow(), QString::fromLatin1(tooLargeTitle),
                             QString::fromLatin1(tooLargeText));
        return -1;
    }
    // Set after the last early return, so that each path that sets the wait cursor also reaches
    // the call that restores it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The ids are read by position below, so this list must keep the order x, y, parent.
    const QVector<ExportedDataset> datasets = { { "X", DataTypeCode::Decimal, "X coordinate of centroid" },
                                                { "Y", DataTypeCode::Decimal, "Y coordinate of centroid" },
                                                { "Parent object id", DataTypeCode::Integer, "Id of parent object" } };
    const QVector<int> ids = ExportedDatasets::Create(id, datasets);
    for (int i = 0; i < exported.size(); ++i) {
        VELT_AddDataValues(ids.at(0), 0, unsigned(i), exported.at(i).x, true, true);
        VELT_AddDataValues(ids.at(1), 0, unsigned(i), exported.at(i).y, true, true);
        VELT_AddDataValues(ids.at(2), 0, unsigned(i), exported.at(i).parents, true, true);
    }
    ExportedDatasets::Finish(ids, datasets);
    QApplication::restoreOverrideCursor();
    return id;
}
