/*
 * Builds a variogram model with default settings for a geography and its dataset, with one fitted
 * model per time interval. Generate finds the common intervals, has the settings filled, collects
 * the object places, computes the empirical variograms one by one, fits them in parallel and
 * stores the results keyed by interval. Discretized polygons also get a point-support model by
 * deconvolution. The lists in ObjectLocations run in step: one index, found by StampContaining,
 * selects the stamp, its places, its absent objects and its discretization. The settings must be
 * filled first, because the raster window, the classes and the discretization are all read from
 * the model.
 */
#include "AdHocVariogramGeneration.h"

#include "MGeoData.h"
#include "TimeStamp.h"
#include "VELT_Progress.h"
#include "pluginapi/ApplicationAPI.h"
#include "pluginapi/DatasetAccessAPI.h"
#include "pluginapi/GeographyAccessAPI.h"
#include "pluginapi/IntervalAPI.h"
#include "pluginapi/ObjectGeometryAPI.h"
#include "AdHocVariogramSettings.h"
#include "DatasetVariogram.h"
#include "VariogramDeconvolution.h"
#include "VariogramDiscretizationPoints.h"
#include "VariogramFunctions.h"
#include "VariogramRasterWindow.h"
#include "VariogramWorkers.h"

#include <QAtomicInt>
#include <QMap>

#include <cmath>
#include <limits>

const char* const AdHocVariogramGeneration::creatingText = "Creating variogram model...";
const char* const AdHocVariogramGeneration::discretizingText = "Discretizing polygons...";
const char* const AdHocVariogramGeneration::centroidsText = "Calculating polygon centroids...";
const char* const AdHocVariogramGeneration::calculatingText = "Calculating variogram model...";

namespace {

constexpr double radiansPerDegree = M_PI / 180.0;

// The operation's use of the progress service: it reports only when a progress dialog is in use,
// and the section it pushes is popped however the operation ends.
class ProgressUse
{
public:
    // Whether a dialog is in use is asked once here, so Report and Push act alike for the whole
    // operation.
    ProgressUse() : mInUse(VELT_Progress::UsingProgressBar()) {}
    // Asks again whether a bar is in use, since it may have gone after the push. Without a
    // successful push there is nothing to pop.
    ~ProgressUse()
    {
        if (mPushed && VELT_Progress::UsingProgressBar())
            VELT_Progress::PopProgressBarSection();
    }
    // A copy would pop the same section a second time.
    ProgressUse(const ProgressUse&) = delete;
    ProgressUse& operator=(const ProgressUse&) = delete;

    // False when the user cancelled.
    bool Report(const char* text, int percent = 0) const
    {
        // Without a dialog nobody can cancel, so the answer is true and the service is not called.
        return !mInUse || VELT_Progress::UpdateProgress(percent, text);
    }
    void Push()
    {
        // mPushed becomes true only when the service accepted the section; otherwise Restrict and
        // the destructor do nothing.
        if (mInUse)
            mPushed = VELT_Progress::PushProgressBarSection();
    }
    // Bounds are percentages of the pushed section.
    void Restrict(int lower, int upper) const
    {
        if (mPushed)
            VELT_Progress::SetProgressBarSubSection(lower, upper);
    }

private:
    bool mInUse;
    bool mPushed = false;
};

// What the empirical variogram of one interval is computed from.
struct IntervalInput
{
    TimeStamp interval;
    // A single time inside the interval, at which the dataset is read and the object stamp is
    // looked up.
    qint64 time = 0;
    // Index into the lists of ObjectLocations; stays -1 for rasters, which have no object places.
    int stamp = -1;
    ExcludedPairs excludedPairs;
    VELT_MissingData missing;
    QVector<AdHocVariogramGeneration::Bounds> directions;
    QVector<AdHocVariogramGeneration::Bounds> lags;
};

// A raster's search window and offset tables, made once for all intervals.
struct RasterWindow
{
    // All three tables stay empty for points and polygons, whose pairs are measured from their
    // places instead.
    QVector<int> extents;
    QVector<float> distances;
    QVector<float> angles;
};

// The empirical variogram of the interval; false when the calculation failed or the user cancelled.
bool IntervalVariogram(const IntervalInput& input, const AdHocVariogramGeneration::Request& request,
                       const AdHocVariogramGeneration::ObjectLocations& locations, const RasterWindow& window, int skip,
                       EmpiricalVariogram& variogram)
{
    VariogramRequest empirical;
    empirical.dataset = request.dataset;
    empirical.estimatorDataset = request.secondDataset;
    empirical.populationDenominator = request.option;
    empirical.time = input.time;
    empirical.estimator = request.estimator;
    empirical.bins = input.lags;
    empirical.angles = input.directions;
    empirical.excludedDataPairs = input.excludedPairs;
    // DatasetVariogram refuses a request without an entry for its data time, even an empty one.
    // The entry Generate makes is keyed by the interval, so one keyed by the time is added here.
    empirical.excludedDataPairs.insert(TimeStamp(input.time), {});
    empirical.searchExtents = window.extents;
    empirical.pixelOffsetAngles = window.angles;
    empirical.pixelOffsetDistances = window.distances;
    empirical.skip = skip;
    // A raster's stamp of -1 ends here: its distances come from the offset tables.
    if (input.stamp >= 0 && input.stamp < locations.points.size()) {
        // Absent objects have no place: they never pair.
        QVector<QPointF> places = locations.points.at(input.stamp);
        // The pair calculation takes only finite coordinates as a place, and marks an object
        // without one as missing.
        const double nowhere = std::numeric_limits<double>::infinity();
        for (int object : locations.absent.value(input.stamp))
            if (object >= 0 && object < places.size())
                places[object] = QPointF(nowhere, nowhere);
        // The key must be built from the same time as the request's, because the places are looked
        // up by that time stamp.
        empirical.centroids.insert(TimeStamp(input.time), places);
    }
    // The fit sees only the variogram, so the classes it was computed with travel along.
    variogram.angles = input.directions;
    variogram.bins = input.lags;
    variogram.excludedPairs = input.excludedPairs.value(input.interval);
    // The null progress makes the calculation report to the shared progress bar, which is how a
    // cancel gets through.
    return DatasetVariogram::Calculate(empirical, nullptr, variogram.binCounts, variogram.values,
                                       variogram.missingData);
}

struct IntervalFit
{
    VariogramModelAtT model;
    VariogramFitReport report;
};

// The best of one or two spherical, exponential or cubic structures, with equal lag weights.
DeconvolutionFitChoices FitChoices(const AdHocVariogramGeneration::Request& request)
{
    DeconvolutionFitChoices choices;
    choices.mode = 3;
    choices.firstTypes = { VariogramBasicModel::Spherical, VariogramBasicModel::Exponential,
                           VariogramBasicModel::Cubic };
    choices.secondTypes = choices.firstTypes;
    // The request's value counts as a specified nugget only when the request does not ask for a
    // fitted one.
    choices.nuggetSpecified = !request.fit;
    choices.nugget = request.fitValue;
    choices.lagWeight = 1;
    return choices;
}

// Runs on several threads at once, so it must only read its arguments and keep everything it
// changes in locals.
IntervalFit FitInterval(const EmpiricalVariogram& variogram, const AdHocVariogramGeneration::Request& request)
{
    const DeconvolutionFitChoices choices = FitChoices(request);
    IntervalFit fit;
    fit.model =
        VariogramFunctions::CalculateBestModel(choices.mode, variogram, request.fit, choices.lagWeight,
                                               choices.firstTypes, choices.secondTypes, choices.nugget, &fit.report);
    return fit;
}

// The point-support model of one interval's fit, from the discretization of the interval's own object
// time; false when the user cancelled.
bool DeconvolveInterval(const EmpiricalVariogram& variogram, const AdHocVariogramGeneration::ObjectLocations& locations,
                        int stamp, const AdHocVariogramGeneration::Request& request, const ProgressUse& progress,
                        VariogramModelAtT& model)
{
    // A stamp without a discretization is no failure: the model keeps the fit it came in with.
    if (stamp < 0 || stamp >= locations.discretization.size())
        return true;
    VariogramCalcExtras extras;
    extras.useLocations = true;
    extras.locations = locations.points.at(stamp);
    // Absent objects keep their index in the list, but a distance worked out from NaN coordinates
    // is itself NaN and matches no range.
    const double nowhere = std::numeric_limits<double>::quiet_NaN();
    for (int object : locations.absent.at(stamp))
        if (object >= 0 && object < extras.locations.size())
            extras.locations[object] = QPointF(nowhere, nowhere);
    DeconvolutionInput input;
    input.objectCount = extras.locations.size();
    input.empirical = &variogram;
    // The input holds pointers to the variogram, the discretization and the extras, which must all
    // outlive the call below.
    input.settings = &locations.discretization.at(stamp);
    input.extras = &extras;
    const DeconvolutionResult result =
        VariogramFunctions::Deconvolve(input, FitChoices(request), model, model, [&](int percent) {
            return progress.Report(AdHocVariogramGeneration::calculatingText, percent);
        });
    // A cancel leaves the model as it was; every other outcome replaces it with the best point
    // model.
    if (result.outcome == DeconvolutionResult::Canceled)
        return false;
    model = result.bestPointModel;
    return true;
}

RasterWindow MakeRasterWindow(const GeoProps& geography, const VariogramModel& model)
{
    RasterWindow window;
    // The empty window also avoids a division by zero columns or rows below.
    if (geography.geoType != GeoProps::Raster || geography.columns <= 0 || geography.rows <= 0)
        return window;
    const double width = geography.bounds.width() / geography.columns;
    const double height = geography.bounds.height() / geography.rows;
    const QVector<AdHocVariogramGeneration::Bounds> lags = AdHocVariogramGeneration::LagClasses(model);
    // The window has to reach the upper bound of the last lag class; without lag classes it has no
    // reach.
    const double reach = lags.isEmpty() ? 0.0 : lags.last().second;
    window.extents = VariogramRasterWindow::SearchExtents(geography.columns, width, height, reach);
    VariogramRasterWindow::PixelOffsetTables(geography.columns, geography.rows, width, height, window.distances,
                                             window.angles);
    return window;
}

} // namespace

// Gives the first stamp that contains the time, or -1 when none does, which makes Generate give
// up.
int AdHocVariogramGeneration::ObjectLocations::StampContaining(qint64 time) const
{
    for (int i = 0; i < stamps.size(); ++i)
        if (TimeStamp(stamps.at(i)).contains(time))
            return i;
    return -1;
}

// The times at which the objects, the dataset and, if there is one, the second dataset all exist
// within the requested interval. Objects over 0 to 100, a dataset over 50 to 150, a second one
// over 60 to 200 and a request for 0 to 80 leave 60 to 80. Unreadable times give an empty list,
// just as no overlap does.
QVector<Interval> AdHocVariogramGeneration::CommonIntervals(int geographyId, const DataId& dataset,
                                                            const DataId& secondDataset, const Interval& requested)
{
    // An interval that ends before it starts, or a single time left open at an end, would only
    // trip the intersection's own checks.
    const bool ordered =
        requested.startTime < requested.endTime
        || (requested.startTime == requested.endTime && requested.inclusiveStart && requested.inclusiveEnd);
    if (!ordered)
        return {};
    QVector<Interval> objectTimes;
    QVector<Interval> datasetTimes;
    if (!VELT_GetAllObjectTimes(geographyId, objectTimes) || !VELT_GetAllDatasetTimes(dataset, 0, datasetTimes))
        return {};
    QVector<Interval> common = VELT_IntervalIntersection(objectTimes, datasetTimes, true);
    // The second dataset is optional, but once given, a failure to read its times ends the search.
    if (secondDataset.isValid()) {
        QVector<Interval> secondTimes;
        if (!VELT_GetAllDatasetTimes(secondDataset, 0, secondTimes))
            return {};
        common = VELT_IntervalIntersection(common, secondTimes, true);
    }
    return VELT_IntervalIntersection(common, { requested }, true);
}

AdHocVariogramGeneration::ObjectLocations AdHocVariogramGeneration::PointLocations(int geographyId)
{
    ObjectLocations locations;
    const GeoProps geography = VELT_GetGeographyProperties(geographyId);
    // The empty result has no stamps, so the later search for a stamp fails and Generate returns
    // false.
    if (geography.geoType != GeoProps::Points || !VELT_GetAllObjectTimes(geographyId, locations.stamps))
        return {};
    for (const Interval& stamp : locations.stamps) {
        const qint64 time = TimeStamp(stamp).timeInInterval();
        QVector<QPointF> points(int(geography.objectCount));
        QSet<int> absent;
        // The list has one entry for every object, so that positions stay object indices. An
        // object whose vertex cannot be read keeps a default point, which must not be used without
        // looking in the absent set.
        for (int object = 0; object < points.size(); ++object)
            if (!VELT_GetPointVertex(geographyId, unsigned(object), time, points[object]))
                absent.insert(object);
        locations.points.append(points);
        locations.absent.append(absent);
    }
    return locations;
}

// Discretizes first, if a model is given for it, and then finds the centroids. False for a
// geography that is not polygons, a failed read or calculation, or a cancel; the locations may
// then be partly filled.
bool AdHocVariogramGeneration::PolygonLocations(int geographyId, const VariogramModel* discretization,
                                                const StepReport& report, ObjectLocations& locations)
{
    locations = ObjectLocations();
    const GeoProps geography = VELT_GetGeographyProperties(geographyId);
    if (geography.geoType != GeoProps::Polygons || !VELT_GetAllObjectTimes(geographyId, locations.stamps))
        return false;
    QList<TimeStamp> stamps;
    for (const Interval& stamp : locations.stamps)
        stamps.append(TimeStamp(stamp));
    // Binds a text to the caller's report. The text is held by value and the report by reference,
    // so the result must not outlive this call. An empty report never cancels.
    const auto step = [&report](const char* text) -> VariogramFunctions::RegularizationProgress {
        return [&report, text](int percent) { return !report || report(text, percent); };
    };
    if (discretization) {
        if (!step(discretizingText)(0))
            return false;
        DiscretizationRequest request;
        request.geographyId = geographyId;
        // Only scheme 1 weighs the points; the settings filled for an ad hoc model use 0 or 2 and
        // so ask for unweighted points.
        request.weighted = discretization->discretizationScheme == 1;
        request.weightGeographyId = discretization->discretizationGeographyId;
        request.weightDatasetId = discretization->discretizationWeightDatasetId;
        request.pointCount = discretization->discretizationRandomPointCount;
        request.maxPointCount = discretization->discretizationMaxPointCount;
        request.timeStamps = stamps;
        const DiscretizationPoints points =
            VariogramFunctions::CalculateDiscretizationPoints(request, step(discretizingText));
        if (points.outcome != DiscretizationPoints::Complete)
            return false;
        // Appended in stamp order, so that the discretization shares its index with the places
        // added below.
        for (int t = 0; t < stamps.size(); ++t)
            locations.discretization.append(points.Settings(t));
    }
    if (!step(centroidsText)(0))
        return false;
    QMap<TimeStamp, QVector<QPointF>> centroids;
    if (!VariogramFunctions::CalculatePolygonCentroids(geographyId, stamps, centroids, step(centroidsText)))
        return false;
    for (const TimeStamp& stamp : stamps) {
        // A stamp the calculation gave no centroids for yields an empty list, which still takes
        // its index.
        const QVector<QPointF> places = centroids.value(stamp);
        QSet<int> absent;
        // A polygon without a finite centroid has no place at this stamp, so it is listed as
        // absent.
        for (int object = 0; object < places.size(); ++object)
            if (!std::isfinite(places.at(object).x()) || !std::isfinite(places.at(object).y()))
                absent.insert(object);
        locations.points.append(places);
        locations.absent.append(absent);
    }
    return true;
}

// Turns the model's degrees into radian bounds around each direction. With start 0, lag 45 and
// tolerance 22.5, class 1 runs from 22.5 to 67.5 degrees. The ad hoc settings give one class from
// -90 to 90; being half a turn wide, it holds every direction or its opposite.
QVector<AdHocVariogramGeneration::Bounds> AdHocVariogramGeneration::DirectionClasses(const VariogramModel& model)
{
    QVector<Bounds> classes;
    const double width = model.angleTolerance * radiansPerDegree;
    for (int i = 0; i < model.angleCount; ++i) {
        const double angle = (model.startAngle + i * model.angleLag) * radiansPerDegree;
        classes.append({ angle - width, angle + width });
    }
    return classes;
}

QVector<AdHocVariogramGeneration::Bounds> AdHocVariogramGeneration::LagClasses(const VariogramModel& model)
{
    return VariogramFunctions::LagBins(model.lagCount, model.lagSize, model.lagTolerance);
}

VELT_MissingData AdHocVariogramGeneration::MissingRecord(const GeoProps& geography, const ObjectLocations& locations,
                                                         int stamp)
{
    VELT_MissingData missing(geography);
    // A raster's stamp of -1 leaves the record as the geography made it.
    if (stamp >= 0 && stamp < locations.absent.size())
        for (int object : locations.absent.at(stamp))
            missing.setMissing(object);
    return missing;
}

// False when the geography's kind is unsuitable, no interval is common, a step fails or the user
// cancels. The model may then already hold settings and some of its fits, so a caller must not use
// it after false.
bool AdHocVariogramGeneration::Generate(VariogramModel& model, const MGeoData& geography, const Request& request)
{
    const GeoProps properties = geography.GetProperties();
    const bool points = properties.geoType == GeoProps::Points;
    const bool polygons = properties.geoType == GeoProps::Polygons;
    // Lines and mixed geographies have no object places a variogram could be computed from.
    if (!points && !polygons && properties.geoType != GeoProps::Raster)
        return false;
    const QVector<Interval> intervals =
        CommonIntervals(properties.id, request.dataset, request.secondDataset, request.interval);
    if (intervals.isEmpty())
        return false;

    // Made only after the checks above, so that a refused request shows no progress. Its
    // destructor pops the section on every return below.
    ProgressUse progress;
    if (!progress.Report(creatingText))
        return false;
    progress.Push();

    // Everything after this reads the lag, direction, skip and discretization settings from the
    // model.
    if (!AdHocVariogramSettings::Fill(model, geography, request.dataset, request.estimator, request.secondDataset,
                                      request.option, request.discretize))
        return false;
    ObjectLocations locations;
    if (points)
        locations = PointLocations(properties.id);
    else if (polygons) {
        const StepReport report = [&progress](const char* text, int percent) { return progress.Report(text, percent); };
        // A null model tells PolygonLocations to find the centroids only.
        if (!PolygonLocations(properties.id, request.discretize ? &model : nullptr, report, locations))
            return false;
    }
    if (!progress.Report(calculatingText))
        return false;
    const RasterWindow window = MakeRasterWindow(properties, model);

    const int count = intervals.size();
    QVector<TimeStamp> stamps;
    QVector<int> objectStamps;
    QVector<EmpiricalVariogram> variograms;
    for (int u = 0; u < count; ++u) {
        // An interval's share of the bar is split in two, the first half for its variogram. With
        // four intervals, the one at index 1 has 25 to 37 here and 37 to 50 for its deconvolution.
        progress.Restrict(u * 100 / count, (u * 100 + 50) / count);
        IntervalInput input;
        input.interval = TimeStamp(intervals.at(u));
        input.time = input.interval.timeInInterval();
        if (points || polygons) {
            input.stamp = locations.StampContaining(input.time);
            if (input.stamp < 0)
                return false;
        }
        input.excludedPairs.insert(input.interval, {});
        input.missing = MissingRecord(properties, locations, input.stamp);
        input.directions = DirectionClasses(model);
        input.lags = LagClasses(model);
        EmpiricalVariogram variogram;
        if (!IntervalVariogram(input, request, locations, window, model.skipFactor, variogram))
            return false;
        // The three lists grow together, so index u means the same interval in all of them.
        stamps.append(input.interval);
        objectStamps.append(input.stamp);
        variograms.append(variogram);
    }
    // Each fit keeps its state to itself: the intervals are fitted on the thread pool at once.
    QVector<IntervalFit> fits(count);
    // Taken before the threads start: a QVector checks for shared data on non-const access, which
    // the workers avoid by writing through the plain pointer.
    IntervalFit* const fitted = fits.data();
    QAtomicInt next(0);
    VariogramWorkers::Run(0, [&](bool) {
        // The atomic counter hands each interval to exactly one worker, so no two write the same
        // fit. With three intervals and two workers the draws 0, 1 and 2 are fitted, and 3 and 4
        // end the loops.
        for (int u = next.fetchAndAddRelaxed(1); u < count; u = next.fetchAndAddRelaxed(1))
            fitted[u] = FitInterval(variograms.at(u), request);
    });
    // Logging and filling the model wait until the workers are done, so the messages come in
    // interval order.
    for (int u = 0; u < count; ++u) {
        const QString message = fits.at(u).report.Message();
        if (!message.isEmpty())
            VELT_AddToLog(
                QStringLiteral("%1, time interval %2 of %3: %4").arg(model.name).arg(u + 1).arg(count).arg(message));
        model.centroidModel.insert(stamps.at(u), fits.at(u).model);
    }
    // Without deconvolution the point-support model is the fitted one.
    for (int u = 0; u < count; ++u) {
        VariogramModelAtT pointModel = fits.at(u).model;
        if (polygons && request.discretize) {
            progress.Restrict((u * 100 + 50) / count, (u + 1) * 100 / count);
            if (!DeconvolveInterval(variograms.at(u), locations, objectStamps.at(u), request, progress, pointModel))
                return false;
        }
        model.deconvolutionModel.insert(stamps.at(u), pointModel);
    }
    return true;
}
