/*
 * Prepares a kriging run once and then sets up its settings and neighbour search for one time
 * interval after another. Prepare fixes the intervals, locations, discretizations, containment and
 * search shape; BeginInterval picks from these what holds at the interval's evaluation time and
 * adds the data and model of that time. Both write to the same kSettings, so Prepare must have
 * returned Ready before BeginInterval is called. The point tree or weights outlast an interval and
 * are rebuilt when the evaluation time leaves the source interval they were made for.
 */
#include "KrigingIntervalLoop.h"

#include "CovariancePairs.h"
#include "KrigingGeometry.h"
#include "KrigingIntervalFields.h"
#include "KrigingTimeIntervals.h"
#include "SearchGeometry.h"

#include <QSet>

#include <cmath>
#include <stdexcept>

namespace {
// Rows of at most this many entries are held in memory by the weight-row cache.
constexpr qint64 WeightRowEntryLimit = 0x100000;

QVector<Interval> DatasetTimes(int datasetId)
{
    QVector<Interval> times;
    VELT_GetAllDatasetTimes(datasetId, 0, times);
    return times;
}

// The map's entry for the time; a raster keeps one entry for all its times.
template <class Map>
const typename Map::mapped_type* EntryAt(const Map& map, qint64 t)
{
    // A map with a single entry answers for any time, without a look at its key. With more
    // entries, a time that matches none gives null, which ValueAt turns into an empty list.
    if (map.size() == 1)
        return &map.first();
    const auto it = map.find(TimeStamp(t));
    return it == map.end() ? nullptr : &*it;
}

template <class T>
QVector<T> ValueAt(const QMap<TimeStamp, QVector<T>>& map, qint64 t)
{
    const QVector<T>* entry = EntryAt(map, t);
    return entry ? *entry : QVector<T>();
}

// Averages the covariance over the point pairs of the grid with itself. Structure -1 stands for
// the whole model, 0 and up for a single structure.
double CellVariance(const KrigingModel& model, const Discretization& grid, int structure)
{
    PairTable pairs;
    double least = 0, greatest = 0;
    BuildTemplatePairTable(grid, false, false, QPointF(0, 0), pairs, least, greatest);
    return AveragePairCovariance(model, pairs, least, greatest, structure);
}
} // namespace

// Only stores its inputs; the work that can fail or be cancelled starts in Prepare.
KrigingIntervalLoop::KrigingIntervalLoop(const KrigingArguments& arguments, const VariogramModelProps& model)
    : mArguments(arguments), mModel(model)
{
}

// The tree belongs to this object, so it is freed here however the run ended. A negative id means
// that there is none.
KrigingIntervalLoop::~KrigingIntervalLoop()
{
    if (mPointTree >= 0)
        VELT_DeletePointTree(mPointTree);
}

// Data, locations, model and weights of an interval are all looked up at this one time, which
// keeps them consistent with each other.
qint64 KrigingIntervalLoop::EvaluationTime(const Interval& interval) { return RepresentativeTime(TimeStamp(interval)); }

bool KrigingIntervalLoop::Step(const char* text) { return VELT_Progress::UpdateProgress(0, text); }

// The order matters: the settings are filled before Discretize puts cell grids into them, and the
// source is discretized before the destination, which may copy its result. Refused leaves the
// reason in mFailure.
KrigingIntervalLoop::Outcome KrigingIntervalLoop::Prepare()
{
    const KrigingArguments& a = mArguments;
    mSource = VELT_GetGeographyProperties(DataId(a.srcDatasetId).GeoId());
    mDestination = VELT_GetGeographyProperties(a.destGeographyId);
    mSrcObjectTimes = ObjectTimes(mSource);
    mDestObjectTimes = ObjectTimes(mDestination);
    if (!FillKrigingSettings(a, mSource, mDestination, kSettings, mFailure))
        return Outcome::Refused;

    KrigingTimeInputs times = KrigingTimeInputsOf(a, &mModel);
    times.srcObjectTimes = mSrcObjectTimes;
    times.destObjectTimes = mDestObjectTimes;
    mIntervals = KrigingTimeIntervals(times);
    // A normal score back-transform needs its reference data, and its weights if there are any, at
    // each interval, so times without them are cut from the run.
    if (a.backTransform && a.backTransformFunction == QLatin1String("Normal score")) {
        mIntervals = VELT_IntervalIntersection(mIntervals, DatasetTimes(a.btReferenceDatasetId), true);
        if (a.btWeightDatasetId != -1)
            mIntervals = VELT_IntervalIntersection(mIntervals, DatasetTimes(a.btWeightDatasetId), true);
    }
    if (mIntervals.isEmpty())
        return Outcome::NoIntervals;

    // A run without source data (an unconditional simulation) has no source locations to find.
    const bool withSource = a.srcDatasetId >= 0;
    // A stopped progress step and a failed location search both end the run as Cancelled.
    if (withSource
        && (!Step("Calculating source geography centroids...")
            || !CalculateObjectLocations(mSource.id, a.srcCustomCentroids, a.srcCentroidPointDataset, mSrcCentroids)))
        return Outcome::Cancelled;
    if (withSource && Discretize(false) != Outcome::Ready)
        return Outcome::Cancelled;
    // When source and destination are one geography, the locations found for the source serve both
    // sides and no containment is worked out.
    const bool oneGeography = withSource && mSource.id == mDestination.id;
    if (oneGeography) {
        mDestCentroids = mSrcCentroids;
    } else if (!Step("Calculating destination geography centroids...")
               || !CalculateObjectLocations(mDestination.id, a.destCustomCentroids, a.destCentroidPointDataset,
                                            mDestCentroids)) {
        return Outcome::Cancelled;
    }
    if (mDestCentroids.isEmpty())
        throw std::logic_error("destCentroids.size()");
    if (Discretize(true) != Outcome::Ready)
        return Outcome::Cancelled;
    // Point sources have no area that could hold a destination, so grouping is done for polygons
    // and rasters alone. It covers the times at which both geographies have objects, not just the
    // intervals of the run.
    if (withSource && !oneGeography && (mSource.geoType == GeoProps::Polygons || mSource.geoType == GeoProps::Raster)) {
        const QVector<Interval> both = VELT_IntervalIntersection(mSrcObjectTimes, mDestObjectTimes, false);
        if (!Step("Calculating object containment...")
            || !GroupDestinationsBySource(mSource, mDestination, both, mSrcCentroids, mDestCentroids, mAreas))
            return Outcome::Cancelled;
    }

    // The tree holds the sources with the search ellipse turned into a circle of the minor radius.
    const double theta = a.azimuth * M_PI / 180.0;
    // With a major radius of 100 and a minor radius of 50, a source 80 away along the major axis
    // moves to 40 and falls within the radius of 50; one 60 away along the minor axis stays at 60
    // and falls outside. Equal radii need no squeeze, and a major radius of 0 would divide by
    // zero.
    if (!a.useWeightSet && a.distanceMetric == 0 && a.minorRadius != a.majorRadius && a.majorRadius != 0) {
        PT_RotationMatrix squeeze;
        // A new matrix is the identity, so only the axis along the azimuth shrinks. Read from the
        // right, the product turns the azimuth onto the x axis, squeezes and turns back.
        squeeze.m11 = a.minorRadius / a.majorRadius;
        mRotation = MultiplyRotation(RotationMatrix(theta), MultiplyRotation(squeeze, RotationMatrix(-theta)));
        mSqueezed = true;
    }
    PrepareRasterSearch();
    return Outcome::Ready;
}

// Fills either one cell grid in the settings or a map of points per object and interval. Schemes
// other than 2 (by geography) and 3 (random points) need no points and are Ready at once.
KrigingIntervalLoop::Outcome KrigingIntervalLoop::Discretize(bool destination)
{
    const KrigingArguments& a = mArguments;
    const int scheme = destination ? a.destDiscScheme : a.srcDiscScheme;
    if (scheme != 2 && scheme != 3)
        return Outcome::Ready;
    const GeoProps& geography = destination ? mDestination : mSource;
    Discretization& grid = destination ? kSettings.destCellGrid : kSettings.srcCellGrid;
    DiscretizationMap& points = destination ? mDestDiscretization : mSrcDiscretization;
    BoundsMap& bounds = destination ? mDestBounds : mSrcBounds;
    const int discGeography = destination ? a.destDiscGeography : a.srcDiscGeography;
    const int weights = destination ? a.destDiscWeightDataset : a.srcDiscWeightDataset;
    const int limit = destination ? a.destDiscPointLimit : a.srcDiscPointLimit;
    const int randomPoints = destination ? a.destRandomPointCount : a.srcRandomPointCount;
    // With the same geography and the same discretization arguments, the destination takes over
    // the source's points. A second random draw would cost time and give the two sides different
    // points for the same object.
    if (destination && mSource.id == mDestination.id && a.srcDiscScheme == a.destDiscScheme
        && (scheme == 2 ? a.srcDiscGeography == a.destDiscGeography && a.srcDiscWeightDataset == a.destDiscWeightDataset
                              && a.srcDiscPointLimit == a.destDiscPointLimit
                        : a.srcRandomPointCount == a.destRandomPointCount)) {
        grid = kSettings.srcCellGrid;
        points = mSrcDiscretization;
        bounds = mSrcBounds;
        return Outcome::Ready;
    }
    // All cells of a raster have the same shape, so one grid stands for every pixel and no map is
    // filled.
    if (geography.geoType == GeoProps::Raster && scheme == 3) {
        grid = BuildRasterCellGrid(geography, randomPoints);
        return Outcome::Ready;
    }
    if (!Step(destination ? "Calculating destination discretization..." : "Calculating source discretization..."))
        return Outcome::Cancelled;
    // The points are made for the times of the geography's objects, not for the run's intervals.
    // BeginInterval looks up the entry that fits its time.
    const QVector<Interval>& times = destination ? mDestObjectTimes : mSrcObjectTimes;
    return DiscretizeGeography(geography.id, discGeography, weights, scheme == 2, times, limit, randomPoints, points,
                               bounds)
               ? Outcome::Ready
               : Outcome::Cancelled;
}

// Shrinks the search in a raster source to the distance that should yield maxObservations cells,
// and never beyond the radii asked for. Other sources, weight sets and other distance metrics keep
// the given radii.
void KrigingIntervalLoop::PrepareRasterSearch()
{
    const KrigingArguments& a = mArguments;
    mRasterMajor = a.majorRadius;
    mRasterMinor = a.minorRadius;
    if (mSource.geoType != GeoProps::Raster || a.useWeightSet || a.distanceMetric != 0)
        return;
    const double theta = a.azimuth * M_PI / 180.0;
    // The ratio keeps the shape of the ellipse when its size changes; a major radius of 0 counts
    // as a circle.
    const double ratio = a.majorRadius != 0 ? a.minorRadius / a.majorRadius : 1.0;
    const double cells = RasterSearchRadiusInCells(a.maxObservations, theta, ratio);
    const QRectF cell = RasterCellRect(mSource, 0);
    // With cells 30 wide and a radius of 10 cells the reach is 300. A major radius of 200 caps it,
    // and the template then spans 200 / 30 = 6.67 cells; a major radius of 1000 is cut to 300.
    const double reach = cell.width() * cells;
    double templateRadius = cells;
    if (reach > a.majorRadius) {
        mRasterMajor = a.majorRadius;
        mRasterMinor = a.majorRadius * ratio;
        templateRadius = cell.width() > 0 ? a.majorRadius / cell.width() : 0.0;
    } else {
        mRasterMajor = reach;
        mRasterMinor = reach * ratio;
    }
    mDestinationIsSourceRaster = mSource.id == mDestination.id;
    // When the destinations are the cells of the source raster, the neighbours of each cell lie at
    // the same offsets, so one list made here serves them all.
    if (mDestinationIsSourceRaster)
        mTemplate = PixelOffsets(
            BuildPixelOffsetTemplate(templateRadius, ratio * templateRadius, theta, mSource.columns, mSource.rows),
            cell.width(), cell.height());
}

// Replaces the fields of kSettings that depend on time and builds a new mSearch. The model must be
// in place before the cell variances, and those before SetDestinationVariances.
KrigingIntervalLoop::Outcome KrigingIntervalLoop::BeginInterval(int index)
{
    const KrigingArguments& a = mArguments;
    const Interval& interval = mIntervals[index];
    const qint64 t = EvaluationTime(interval);
    KrigingSettings& k = kSettings;

    k.srcData = VELT_ConstDataContainer(a.srcDatasetId, t, 0, false);
    k.srcPoints = ValueAt(mSrcCentroids, t);
    k.destPoints = ValueAt(mDestCentroids, t);
    k.srcDiscretization = ValueAt(mSrcDiscretization, t);
    k.destDiscretization = ValueAt(mDestDiscretization, t);
    k.srcBounds = ValueAt(mSrcBounds, t);
    k.destBounds = ValueAt(mDestBounds, t);
    k.destAreas = ValueAt(mAreas, t);

    // Takes the first model whose stamp contains the evaluation time. A time without a model is an
    // error here, since the run's intervals were worked out with the model among the inputs.
    auto model = mModel.models.cend();
    for (auto it = mModel.models.cbegin(); it != mModel.models.cend(); ++it)
        if (TimeStampContains(it.key(), t)) {
            model = it;
            break;
        }
    if (model == mModel.models.cend())
        throw std::logic_error("modelIt != vmProps.variogramModels.end()");
    k.model = KrigingModel(*model);

    // The grid stays the same for the whole run, but its variance follows the model and is
    // computed again for each interval.
    if (mSource.geoType == GeoProps::Raster && !k.srcCellGrid.isEmpty())
        k.srcCellVariance = CellVariance(k.model, k.srcCellGrid, -1);
    if (mDestination.geoType == GeoProps::Raster && !k.destCellGrid.isEmpty()) {
        k.destCellVariance = CellVariance(k.model, k.destCellGrid, -1);
        k.destCellStructureVariances.clear();
        if (k.spatialComponents)
            for (int s = 0; s < k.model.StructureCount(); ++s)
                k.destCellStructureVariances.append(CellVariance(k.model, k.destCellGrid, s));
    }

    // New checkers drop the datasets and marks of the previous interval.
    k.srcChecker = VELT_MissingValueChecker(k.srcData);
    k.destChecker = VELT_MissingValueChecker(mDestination);
    if (k.populationAdjustment != 0) {
        k.populationData = VELT_ConstDataContainer(a.populationDatasetId, t, 0, false);
        // Comes after srcChecker is made, because sources with an unusable population are marked
        // missing in it.
        SetMeanRate(k);
    }
    if (k.krigingType == LocalMeanKriging) {
        // The source means come from the estimator dataset the model was fitted with, the
        // destination means from the arguments. Without a variance dataset the container stays
        // invalid, which AddCheckers tests for.
        k.srcLocalMeanData = VELT_ConstDataContainer(int(mModel.estimatorDatasetId), t, 0, false);
        k.destLocalMeanData = VELT_ConstDataContainer(a.localMeanDatasetId, t, 0, false);
        k.destLocalMeanVarianceData = a.localMeanVarianceDatasetId != -1
                                          ? VELT_ConstDataContainer(a.localMeanVarianceDatasetId, t, 0, false)
                                          : VELT_ConstDataContainer();
    }
    // Emptied for every interval, since appending to the old lists would keep the drifts of
    // earlier times.
    k.srcDriftData.clear();
    k.destDriftData.clear();
    if (k.krigingType == ExternalDriftKriging)
        for (int d = 0; d < 3; ++d)
            if (a.srcDrift[d] >= 0) {
                // Source and destination are appended together, so the same position in both lists
                // is the same drift: source slots {7, -1, 9} give two entries, 7 and 9.
                k.srcDriftData.append(VELT_ConstDataContainer(a.srcDrift[d], t, 0, false));
                k.destDriftData.append(VELT_ConstDataContainer(a.destDrift[d], t, 0, false));
            }

    // The tree or weights are kept as long as the time stays within the source interval they were
    // built for. A run without source data never builds any.
    if (a.srcDatasetId >= 0 && (!mHaveSourceInterval || !TimeStampContains(mSourceInterval, t))
        && !BuildNeighbourSources(t))
        return Outcome::Cancelled;
    // Must run before the row cache is made and the search is filled in, as both take their
    // missing sources from srcChecker.
    AddCheckers(t);
    mWeightRows.reset();
    if (a.useWeightSet)
        mWeightRows = std::make_unique<WeightRowsCache>(mSource.id, mWeights,
                                                        WeightRowEntryLimit * qint64(sizeof(WeightRowsCache::Entry)),
                                                        VELT_MissingData(k.srcChecker));
    SetDestinationVariances(k);
    k.interval = TimeStamp(interval);

    SearchSettings& s = mSearch;
    // Starts from defaults so that nothing set for the previous interval carries over.
    s = SearchSettings();
    s.useWeightSet = a.useWeightSet;
    s.pointTreeId = mPointTree;
    s.rotation = mRotation;
    s.weightRows = mWeightRows.get();
    s.pixelTemplate = mTemplate;
    s.sourcePoints = k.srcPoints;
    s.excludeSelf = k.crossValidation;
    s.destinationIsSourceRaster = mDestinationIsSourceRaster;
    s.searchType = a.searchType;
    s.minObservations = a.minObservations;
    s.maxObservations = a.maxObservations;
    // For a raster source these can be smaller than the radii asked for; otherwise they are the
    // arguments' own.
    s.majorRadius = mRasterMajor;
    s.minorRadius = mRasterMinor;
    s.azimuth = a.azimuth * M_PI / 180.0;
    s.distanceMetric = a.distanceMetric;
    // The minor radius is the ellipse's in the space the tree was squeezed into; an unsqueezed
    // search, as by variogram distance, reaches as far as its one radius.
    s.radius = mSqueezed ? a.minorRadius : a.majorRadius;
    s.sourceChecker = k.srcChecker;
    return Outcome::Ready;
}

// Makes what the neighbour search needs at time t: a weights handle, a point tree, or nothing for
// a raster, whose neighbours follow from its cells. False makes BeginInterval report Cancelled.
bool KrigingIntervalLoop::BuildNeighbourSources(qint64 t)
{
    const KrigingArguments& a = mArguments;
    if (a.useWeightSet) {
        VELT_Progress::UpdateProgress(-1, "Calculating spatial weights...");
        mWeights = VELT_GetSpatialWeightsHandle(a.weightSetId, t, true);
        if (!mWeights.set)
            return false;
    } else if (mSource.geoType != GeoProps::Raster) {
        if (mPointTree >= 0)
            VELT_DeletePointTree(mPointTree);
        // Reset at once, because the cancelled step below can return early and the destructor
        // would then delete the old id a second time.
        mPointTree = -1;
        QVector<QPair<QPointF, int>> points;
        QSet<QPair<double, double>> seen;
        for (int i = 0; i < kSettings.srcPoints.size(); ++i) {
            const QPointF& p = kSettings.srcPoints[i];
            // A source without a location cannot be found by distance, and a block source (support
            // 2) without points has nothing to compute covariances from, so neither enters the
            // tree.
            if (IsMissingPoint(p) || (kSettings.srcSupport == 2 && kSettings.srcDiscretization.value(i).isEmpty()))
                continue;
            // Compares the coordinates exactly. A coincident source is only logged and still goes
            // into the tree.
            if (!std::isnan(p.x()) && !std::isnan(p.y()) && seen.contains({ p.x(), p.y() }))
                VELT_AddToLog(QStringLiteral("Warning: Coincident points found at (%1, %2).  This will invalidate "
                                             "kriging systems including this location.")
                                  .arg(p.x(), 0, 'f', 6)
                                  .arg(p.y(), 0, 'f', 6));
            seen.insert({ p.x(), p.y() });
            // The source's own index goes along with the point, so a search hit names the right
            // source even when others were skipped: with source 0 missing, the first point in the
            // tree carries 1.
            points.append({ p, i });
        }
        if (!VELT_Progress::UpdateProgress(-1, "Creating point tree for current time..."))
            return false;
        // The points are stored under mRotation, so the search has to use the same matrix and a
        // radius measured in the squeezed space.
        mPointTree = VELT_CreatePointTreeFromPoints(points, mRotation);
        if (mPointTree < 0)
            return false;
    }
    // The interval is recorded only after the tree or weights exist, so a failed attempt is not
    // taken for a finished one.
    for (const Interval& objects : mSrcObjectTimes)
        if (TimeStampContains(TimeStamp(objects), t)) {
            mSourceInterval = TimeStamp(objects);
            mHaveSourceInterval = true;
            return true;
        }
    throw std::logic_error("srcGeoIt != srcGeoIntervals.end()");
}

// Adds each dataset an estimate depends on to the checker of its side, so that an object lacking
// one of the values is left out. The containers must already be loaded for the interval.
void KrigingIntervalLoop::AddCheckers(qint64 t)
{
    const KrigingArguments& a = mArguments;
    KrigingSettings& k = kSettings;
    // A raster's checker is made from its pixel count instead of its geography, and before the
    // mask is added, which would otherwise be lost.
    if (mDestination.geoType == GeoProps::Raster)
        k.destChecker = VELT_MissingValueChecker(int(mDestination.objectCount));
    if (a.maskDatasetId != -1) {
        const QVector<Interval> maskTimes = DatasetTimes(a.maskDatasetId);
        // The mask is read at the start of its first time for every interval, so one mask holds
        // for the whole run. The evaluation time is used if the mask lists no times.
        const qint64 start = maskTimes.isEmpty() ? t : maskTimes.first().startTime;
        k.destChecker.addDataset(VELT_ConstDataContainer(a.maskDatasetId, start, 0, false));
    }
    if (k.populationAdjustment != 0)
        k.srcChecker.addDataset(k.populationData);
    if (k.krigingType == LocalMeanKriging) {
        k.srcChecker.addDataset(k.srcLocalMeanData);
        k.destChecker.addDataset(k.destLocalMeanData);
        if (k.destLocalMeanVarianceData.isValid())
            k.destChecker.addDataset(k.destLocalMeanVarianceData);
    } else if (k.krigingType == ExternalDriftKriging) {
        for (const VELT_ConstDataContainer& drift : k.srcDriftData)
            k.srcChecker.addDataset(drift);
        for (const VELT_ConstDataContainer& drift : k.destDriftData)
            k.destChecker.addDataset(drift);
    }
}
