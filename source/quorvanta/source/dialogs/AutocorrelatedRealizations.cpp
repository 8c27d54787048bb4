/*
 * Generates a stack of spatially autocorrelated realizations through two functions resolved from
 * the method libraries. Generate runs the simulation first; without population sizes its first
 * dataset is the result. With them, it then krigs the rates and passes the simulated scores and
 * the kriging variance to GeneratePFieldRealizations, which combines them into a new stack.
 * SimulationOf and KrigingOf turn one scheme into the two argument records, so both runs share
 * support, radius and interval. Datasets made on the way are registered with TemporaryDatasets,
 * whose destructor removes them on whichever path the run ends.
 */
#include "dialogs/AutocorrelatedRealizations.h"

#include "DataTypeCode.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "MVectorDataSource.h"
#include "MethodReport.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_DataContainer.h"
#include "VELT_Progress.h"
#include "base/ProgramServices.h"
#include "dialogs/NeutralModelRealizations.h"
#include "methods/MethodsInterface.h"

#include <QLibrary>

#include <cmath>

// Gives both entries or neither: without the methods, without one of the libraries or with one
// symbol unresolved, the result is empty and Available() is false, which Generate checks first.
KrigingEntries KrigingEntries::Resolve(const MethodsInterface* methods)
{
    KrigingEntries entries;
    QLibrary* simulation = methods ? methods->GetMethodLibrary(VarigonMethod::SGS) : nullptr;
    QLibrary* kriging = methods ? methods->GetMethodLibrary(VarigonMethod::Kriging) : nullptr;
    if (!simulation || !kriging)
        return entries;
    // The casts are unchecked, so the Simulation and Kriging types must match the signatures of
    // the exported functions exactly.
    entries.simulation = reinterpret_cast<Simulation>(simulation->resolve("SGS"));
    entries.kriging = reinterpret_cast<Kriging>(kriging->resolve("UniKriging"));
    if (!entries.Available())
        entries = KrigingEntries();
    return entries;
}

namespace {

// Removes the datasets it holds when the scope ends, from whichever geography they belong to.
class TemporaryDatasets
{
public:
    TemporaryDatasets() = default;
    // Not copyable, since the copy that ended first would remove datasets the other still holds.
    TemporaryDatasets(const TemporaryDatasets&) = delete;
    TemporaryDatasets& operator=(const TemporaryDatasets&) = delete;
    ~TemporaryDatasets()
    {
        ProgramServices* services = ProgramServices::Instance();
        // Looks up geography and dataset anew for each id, so one that has gone in the meantime is
        // skipped.
        for (int id : mIds) {
            MGeoData* geography = services ? services->GetGeography(DataId(id).GeoId()) : nullptr;
            if (MDataSource* source = geography ? geography->GetDataSource() : nullptr)
                if (source->GetDataset(DataId(id)))
                    source->RemoveDataset(DataId(id));
        }
    }
    void Add(int id)
    {
        if (id >= 0)
            mIds.append(id);
    }
    // Releases the id from removal and returns it, so that a result can be kept and returned in
    // one statement.
    int Keep(int id)
    {
        mIds.removeAll(id);
        return id;
    }

private:
    QVector<int> mIds;
};

// The population-weighted mean of the rates at the time: sum of x w over the sum of w, over the
// objects that have both; 0 without population.
double WeightedMean(int rates, int populations, qint64 time)
{
    // Example: rates 2 and 4 with populations 100 and 300 give 1400 / 400 = 3.5, not the plain
    // mean of 3. An object that lacks either value counts in neither sum.
    const VELT_ConstDataContainer x(rates, time, 0, false);
    const VELT_ConstDataContainer w(populations, time, 0, false);
    double sumW = 0, sumWX = 0;
    for (int k = 0; k < std::min(x.count(), w.count()); ++k) {
        if (x.isMissing(k) || w.isMissing(k) || !std::isfinite(x.value(k)) || !std::isfinite(w.value(k)))
            continue;
        sumW += w.value(k);
        sumWX += w.value(k) * x.value(k);
    }
    return sumW > 0 ? sumWX / sumW : 0.0;
}

// Creates the empty stack with one slot per realization, in the form that suits the data source. A
// source that is neither raster nor vector, or a null one, gives -1.
int NewStack(MGeoData& destination, const QString& name, int realizations, const QString& folder)
{
    MDataSource* source = destination.GetDataSource();
    if (auto* rasters = dynamic_cast<MRasterDataSource*>(source))
        return rasters->NewRasterDataset(name, DataTypeCode::RasterDecimal, 64, realizations, folder);
    if (auto* vectors = dynamic_cast<MVectorDataSource*>(source))
        return vectors->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, realizations, folder);
    return -1;
}

} // namespace

namespace {

// What the simulation and the kriging records share: centroids or 25 random points per polygon on
// both sides, simple kriging of the nearest 16 data within the radius, no back transform, the
// run's interval and no matrix file.
template <class Arguments>
void SetSharedArguments(Arguments& a, const AutocorrelatedScheme& s)
{
    a.srcCustomCentroids = false;
    a.srcCentroidPointDataset = -1;
    a.srcDiscScheme = s.support;
    a.srcDiscGeography = -1;
    a.srcDiscPointLimit = 0;
    a.srcDiscWeightDataset = -1;
    a.srcRandomPointCount = 25;
    a.destGeographyId = s.destination;
    a.maskDatasetId = s.mask;
    a.destCustomCentroids = false;
    a.destCentroidPointDataset = -1;
    a.destDiscScheme = s.support;
    a.destDiscGeography = -1;
    a.destDiscPointLimit = 0;
    a.destDiscWeightDataset = -1;
    a.destRandomPointCount = 25;
    a.basicKrigingType = 0;
    for (int k = 0; k < 3; ++k)
        a.srcDrift[k] = a.destDrift[k] = -1;
    a.searchType = 0;
    a.minObservations = 0;
    a.maxObservations = 16;
    a.distanceMetric = 0;
    // Equal radii make the search area a circle.
    a.majorRadius = a.minorRadius = s.radius;
    a.azimuth = 0.0;
    a.backTransform = false;
    a.btReferenceDatasetId = a.btWeightDatasetId = -1;
    a.minSimulatedValue = a.maxSimulatedValue = 0.0;
    a.useLowerTail = false;
    a.lowerTailExponent = 0.0;
    a.useUpperTail = false;
    a.upperTailType = 0;
    a.upperTailExponent = 0.0;
    a.startTime = s.interval.startTime;
    a.endTime = s.interval.endTime;
    a.writeMatrixFile = false;
    a.matrixFilePath.clear();
}

} // namespace

SimulationArguments AutocorrelatedRealizations::SimulationOf(const AutocorrelatedScheme& s)
{
    SimulationArguments a;
    SetSharedArguments(a, s);
    // Without source data the simulation is unconditional.
    a.srcDatasetId = -1;
    a.seed = s.seed;
    a.newPathPerRealization = false;
    // Local means enter as simple kriging with them, but not in the P-field, which is of the scores.
    const bool localMeans = s.localMeans >= 0 && !s.PopulationCase();
    a.estimationType = localMeans ? 1 : 0;
    a.trendComponents.clear();
    a.secondaryKind = 0;
    a.localMeanDatasetId = localMeans ? s.localMeans : -1;
    a.varianceDatasetId = -1;
    a.maxSimulatedValues = 16;
    a.realizations = s.realizations;
    a.outputFolder = s.folder;
    // In the population case this dataset is only an intermediate one; the scheme's name goes to
    // the stack that NewStack creates.
    a.outputName = s.PopulationCase() ? QStringLiteral("SGS dataset") : s.name;
    return a;
}

KrigingArguments AutocorrelatedRealizations::KrigingOf(const AutocorrelatedScheme& s)
{
    KrigingArguments a;
    SetSharedArguments(a, s);
    a.srcDatasetId = s.rates;
    a.populationAdjustment = 1;
    a.populationDatasetId = s.populations;
    a.populationDenominator = s.denominator;
    a.estimationType = 0;
    a.globalMean = 0.0;
    a.trendX = a.trendY = a.trendXX = a.trendXY = a.trendYY = false;
    a.factorial = false;
    a.useExternalDrifts = 0;
    a.localMeanDatasetId = -1;
    a.localMeanVarianceDatasetId = -1;
    a.variogramModelId = s.model.id;
    a.useWeightSet = false;
    a.weightSetId = -1;
    a.backTransformFunction.clear();
    a.outputTrendCoefficients = false;
    a.outputFolder = QStringLiteral("Kriging datasets");
    a.estimateName = QStringLiteral("Kriging estimate");
    a.varianceName = QStringLiteral("Kriging variance");
    // The estimate and variance are steps of the run, removed at its end.
    a.logNewDatasets = false;
    return a;
}

int AutocorrelatedRealizations::Generate(const KrigingEntries& entries, const AutocorrelatedScheme& scheme)
{
    if (!entries.Available())
        return -1;
    // Holds what the two entries create until this function returns, which is after the P-field
    // stack has been computed from it.
    TemporaryDatasets made;
    // The scores of a P-field are multiplied by a standard deviation later, so their model needs
    // unit sill. With local means and no populations the simulation yields the final values, and
    // the model keeps its own sill.
    const VariogramModelProps model = scheme.localMeans >= 0 && !scheme.PopulationCase()
                                          ? scheme.model
                                          : NeutralModelRealizations::StandardizedToUnitSill(scheme.model);
    QVector<int> simulated;
    const bool ran = entries.simulation(SimulationOf(scheme), &model, simulated);
    // Registered before the result is tested, so datasets of a failed or cancelled simulation go
    // too.
    for (int id : simulated)
        made.Add(id);
    if (!ran || simulated.isEmpty())
        return -1;
    if (!scheme.PopulationCase())
        return made.Keep(simulated.first());

    MethodReport report;
    // Takes the model as given, not the unit sill one, because the variance must be on the scale
    // of the rates.
    const bool krigged = entries.kriging(KrigingOf(scheme), &scheme.model, &report);
    for (int id : report.datasetIds)
        made.Add(id);
    // The variance is the second dataset reported, after the estimate, so fewer than two ids can't
    // be used.
    if (!krigged || report.datasetIds.size() < 2)
        return -1;
    return GeneratePFieldRealizations(scheme, simulated.first(), report.datasetIds.at(1));
}

int AutocorrelatedRealizations::GeneratePFieldRealizations(const AutocorrelatedScheme& scheme, int pField,
                                                           int varianceId)
{
    ProgramServices& services = ProgramServices::Required();
    MGeoData* destination = services.GetGeography(scheme.destination);
    MGeoData* varianceGeography = services.GetGeography(DataId(varianceId).GeoId());
    MDataSource* source = destination ? destination->GetDataSource() : nullptr;
    const MDataset* variance = varianceGeography && varianceGeography->GetDataSource()
                                   ? varianceGeography->GetDataSource()->GetDataset(varianceId)
                                   : nullptr;
    if (!source || !variance)
        return -1;
    const GeoProps props = destination->GetProperties();
    const bool raster = props.geoType == GeoProps::Raster;
    const int objects = int(source->GetObjectCount());
    const int id = NewStack(*destination, scheme.name, scheme.realizations, scheme.folder);
    if (id < 0)
        return -1;
    // Guards the new stack from here on: each later return of -1 removes it, until Keep releases
    // it at the end.
    TemporaryDatasets unfinished;
    unfinished.Add(id);
    MDataset* stack = source->GetDataset(DataId(id));
    const QList<TimeStamp> stamps = variance->GetCommonTimeStamps(0);

    // Progress counts times, with the realizations as fractions of one. With 2 times and 4
    // realizations, i = 1 and j = 2 give (0.5 + 1) * 100 / 2 = 75.
    VELT_Progress progress("Kriging", "Generating P field realizations...", "Cancel");
    const auto type = raster ? VELT_DataContainer::RasterDouble : VELT_DataContainer::VectorDouble;
    for (int i = 0; i < stamps.size(); ++i) {
        const qint64 time = stamps[i].timeInInterval();
        const VELT_ConstDataContainer v(varianceId, time, 0, false);
        // Stays invalid without local means; the isValid() tests below then choose the single mean
        // instead.
        VELT_ConstDataContainer means;
        if (scheme.localMeans >= 0)
            means = VELT_ConstDataContainer(scheme.localMeans, time, 0, false);
        const double mean = scheme.localMeans >= 0 ? 0.0 : WeightedMean(scheme.rates, scheme.populations, time);
        for (int j = 0; j < scheme.realizations; ++j) {
            const VELT_ConstDataContainer z(pField, time, j, false);
            // Built anew for each realization, since the gaps of the simulated field may differ
            // between them.
            VELT_MissingData missing(props);
            missing += z.getMissingData();
            missing += v.getMissingData();
            if (means.isValid())
                missing += means.getMissingData();
            QVector<double> values(objects, 0.0);
            for (int k = 0; k < objects; ++k) {
                // The counts are checked as well, because a container may hold fewer values than
                // there are objects; those beyond its end become missing.
                if (missing.isMissing(k) || k >= z.count() || k >= v.count()
                    || (means.isValid() && k >= means.count())) {
                    missing.setMissing(k);
                    continue;
                }
                // A variance below zero counts as 0, as its root would not be a number. Example:
                // score 1.5, variance 4 and mean 10 give 1.5 * 2 + 10 = 13.
                const double s = std::sqrt(std::max(0.0, v.value(k)));
                values[k] = z.value(k) * s + (means.isValid() ? means.value(k) : mean);
            }
            VELT_DataContainer slice(type, values, missing);
            TimeStamp stamp = stamps[i];
            if (!stack->AddTimeSliceValues(j, stamp, slice, true, false))
                return -1;
            // A cancel here leaves nothing of the run, as in its other steps.
            if (!VELT_Progress::UpdateProgress(int((double(j) / scheme.realizations + i) * 100 / stamps.size()),
                                               "Generating P field realizations..."))
                return -1;
        }
    }
    VELT_Progress::UpdateProgress(-1, "Indexing dataset values...");
    // Runs once all slices are in, so the frequencies cover the full stack.
    if (!stack->RecalculateFrequencies())
        return -1;
    // Released only after the last step that can fail, and announced after that, so no listener
    // hears of a stack that is then removed.
    unfinished.Keep(id);
    source->AnnounceNewDataset(DataId(id), true);
    return id;
}
