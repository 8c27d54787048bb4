/*
 * Turns the positional values of a smoothing or filtering request into a fitted variogram model
 * and a kriging run of the dataset onto its own geography. Both Run functions take the same path:
 * read the inputs, make sure the period holds data, fit a model, and refuse a cancelled or
 * degenerate fit. They part at the end, where Poisson smoothing goes to RunUnivariateKriging and
 * noise filtering to FilterNoiseWithModel. Each refusal on the way returns false before that last
 * step is reached.
 */
#include "SmoothingMethods.h"

#include "AnalysisIntervals.h"
#include "NoiseFilterOutput.h"
#include "PositionalParameters.h"
#include "UnivariateKrigingRun.h"

#include <cmath>

namespace {
// Ranges and contributions a fitted structure has when the fit did not find one.
bool Degenerate(const VariogramBasicModelProps& s)
{
    // Type 0 is the nugget, which has no range, so zeros there do not count against it. The
    // comparison is exact: a sill of 0.001 passes.
    return s.modelType != 0 && (s.sill == 0 || s.minRange == 0 || s.maxRange == 0);
}

// Off everywhere: no dataset, no secondary information, no output beyond the estimates.
KrigingArguments OrdinaryOntoItself(int datasetId, const GeoProps& geography, int modelId, qint64 start, qint64 end)
{
    // The two argument builders start from this and add or change settings, so what both methods
    // share belongs here. Estimation type 0 with kriging type 1 is ordinary kriging. The equal
    // radii make the search area a circle, so the azimuth has no effect.
    KrigingArguments a;
    a.srcDatasetId = datasetId;
    a.srcRandomPointCount = a.destRandomPointCount = 25;
    a.destGeographyId = geography.id;
    a.estimationType = 0;
    a.basicKrigingType = 1;
    a.globalMean = 0;
    a.variogramModelId = modelId;
    a.searchType = 0;
    a.distanceMetric = 0;
    a.majorRadius = a.minorRadius = SmoothingSearchRadius(geography);
    a.azimuth = 0;
    a.startTime = start;
    a.endTime = end;
    a.estimateName = QStringLiteral("estimate");
    a.varianceName = QStringLiteral("estimation variance");
    return a;
}

// True means the caller has to stop, and the user has then already been told why.
bool NoTimes(const QVector<Interval>& times)
{
    if (!times.isEmpty())
        return false;
    VELT_ShowWarningDialog(QStringLiteral("Invalid time range"),
                           QStringLiteral("No data exist in the specified time range"));
    return true;
}
} // namespace

bool PoissonSmoothingInputs::Read(const QVector<MethodParameter>& values)
{
    // Values are taken by position, so these indices must follow the order of the method's
    // parameters. Values beyond the count are ignored; with too few, the fields keep their
    // defaults.
    const PositionalParameters v(values);
    if (!v.CheckCount(Count, PositionalParameters::CountRule::AtLeast, QStringLiteral("Poisson smoothing method")))
        return false;
    rateDatasetId = v.Int(0);
    populationDatasetId = v.Int(1);
    startTime = v.Integer(2);
    endTime = v.Integer(3);
    weightSetId = v.Int(4);
    unitsMultiplier = v.Int(5);
    arealDeconvolution = v.IsYes(6);
    modelName = v.Text(7);
    return true;
}

bool NoiseFilteringInputs::Read(const QVector<MethodParameter>& values)
{
    const PositionalParameters v(values);
    if (!v.CheckCount(Count, PositionalParameters::CountRule::AtLeast, QStringLiteral("Noise filtering method")))
        return false;
    datasetId = v.Int(0);
    neighbours = v.Int(1);
    startTime = v.Integer(2);
    endTime = v.Integer(3);
    modelName = v.Text(4);
    return true;
}

Interval ClosedInterval(qint64 start, qint64 end)
{
    Interval period;
    period.startTime = start;
    period.endTime = end;
    period.inclusiveStart = period.inclusiveEnd = true;
    return period;
}

double SmoothingSearchRadius(const GeoProps& geography)
{
    // A box 30 wide and 40 high has a diagonal of 50 and gives 25.
    return std::hypot(geography.bounds.width(), geography.bounds.height()) / 2;
}

bool HasDegenerateStructure(const VariogramModelProps& model)
{
    // One bad structure at one time is enough to refuse the whole model. A model without times or
    // structures gives false.
    for (const VariogramModelAtTProps& atT : model.models)
        for (const VariogramBasicModelProps& s : atT.structures)
            if (Degenerate(s))
                return true;
    return false;
}

KrigingArguments PoissonSmoothingArguments(const PoissonSmoothingInputs& in, const GeoProps& geography, int modelId)
{
    KrigingArguments a = OrdinaryOntoItself(in.rateDatasetId, geography, modelId, in.startTime, in.endTime);
    // Random points stand for the polygons only when the model was deconvolved to point support.
    const int scheme = geography.geoType == GeoProps::Polygons && in.arealDeconvolution ? 3 : 1;
    // Source and destination are the same geography, so both take the same scheme.
    a.srcDiscScheme = a.destDiscScheme = scheme;
    a.populationAdjustment = 1;
    a.populationDatasetId = in.populationDatasetId;
    a.populationDenominator = in.unitsMultiplier;
    a.useWeightSet = true;
    a.weightSetId = in.weightSetId;
    a.minObservations = 0;
    a.maxObservations = 16;
    a.outputFolder = in.modelName;
    a.logNewDatasets = true;
    return a;
}

KrigingArguments NoiseFilteringArguments(const NoiseFilteringInputs& in, const GeoProps& geography, int modelId)
{
    KrigingArguments a = OrdinaryOntoItself(in.datasetId, geography, modelId, in.startTime, in.endTime);
    a.srcDiscScheme = a.destDiscScheme = 0;
    a.factorial = true;
    a.minObservations = 1;
    a.maxObservations = in.neighbours;
    a.logNewDatasets = false;
    return a;
}

bool RunPoissonSmoothing(const QVector<MethodParameter>& values, MethodReport* report)
{
    PoissonSmoothingInputs in;
    if (!in.Read(values))
        return false;
    const GeoProps geography = VELT_GetGeographyProperties(DataId(in.rateDatasetId).GeoId());
    QVector<Interval> population;
    VELT_GetAllDatasetTimes(in.populationDatasetId, 0, population);
    // A rate needs its population, so only the times that both datasets cover count. The test
    // comes before the fit, so that no model is made for a period that cannot be smoothed.
    const QVector<Interval> times = VELT_IntervalIntersection(
        AnalysisIntervals(in.rateDatasetId, geography.id, in.startTime, in.endTime), population, true);
    if (NoTimes(times))
        return false;
    const QString name = VELT_SuggestUniqueVariogramModelName(in.rateDatasetId, in.modelName);
    const VariogramModelProps model = VELT_GenerateVariogramModel(
        name, in.rateDatasetId, ClosedInterval(in.startTime, in.endTime), 4, in.populationDatasetId, in.unitsMultiplier,
        false, 0.0, in.arealDeconvolution, true);
    // A negative id means that no model was made, which is logged as a cancellation without a
    // dialog. A model that was made but cannot be used gets the warning below.
    if (model.id < 0) {
        VELT_AddToLog(QStringLiteral("Poisson smoothing canceled"));
        return false;
    }
    if (HasDegenerateStructure(model)) {
        VELT_ShowWarningDialog(QStringLiteral("Invalid variogram model"),
                               QStringLiteral("A variogram model couldn't be created for your data.\nCheck that the "
                                              "method datasets are valid and that the\nunits multiplier is "
                                              "appropriate for the population dataset"));
        VELT_AddToLog(QStringLiteral("Poisson smoothing: A variogram model couldn't be created."));
        VELT_AddToLog(QStringLiteral("Poisson smoothing canceled"));
        return false;
    }
    return SmoothRatesWithModel(in, geography, model, report);
}

bool SmoothRatesWithModel(const PoissonSmoothingInputs& in, const GeoProps& geography, const VariogramModelProps& model,
                          MethodReport* report)
{
    return RunUnivariateKriging(PoissonSmoothingArguments(in, geography, model.id), &model, report);
}

bool RunNoiseFiltering(const QVector<MethodParameter>& values, MethodReport* report)
{
    NoiseFilteringInputs in;
    if (!in.Read(values))
        return false;
    // A negative id, the default among them, is refused without a lookup. For the others the
    // lookup must give back the same id, which shows that the dataset exists; this has to hold
    // before its geography and times are asked for.
    if (in.datasetId < 0 || VELT_GetDatasetProperties(in.datasetId).id != in.datasetId) {
        const QString text = QStringLiteral("The dataset to be filtered does not exist");
        VELT_ShowWarningDialog(QStringLiteral("Invalid parameters"), text);
        VELT_AddToLog(QStringLiteral("Noise filtering: %1").arg(text));
        return false;
    }
    const GeoProps geography = VELT_GetGeographyProperties(DataId(in.datasetId).GeoId());
    if (NoTimes(AnalysisIntervals(in.datasetId, geography.id, in.startTime, in.endTime)))
        return false;
    const QString name = VELT_SuggestUniqueVariogramModelName(in.datasetId, in.modelName);
    // No population takes part in this fit: -1 stands where Poisson smoothing passes its
    // population dataset.
    const VariogramModelProps model = VELT_GenerateVariogramModel(
        name, in.datasetId, ClosedInterval(in.startTime, in.endTime), 0, -1, 0, true, 0.0, false, true);
    if (model.id < 0) {
        VELT_AddToLog(QStringLiteral("Noise filtering canceled"));
        return false;
    }
    if (HasDegenerateStructure(model)) {
        VELT_ShowWarningDialog(QStringLiteral("Invalid variogram model"),
                               QStringLiteral("A variogram model couldn't be created for your data.\nCheck that the "
                                              "method datasets are valid"));
        VELT_AddToLog(QStringLiteral("Noise filtering: A variogram model couldn't be created."));
        VELT_AddToLog(QStringLiteral("Noise filtering canceled"));
        return false;
    }
    // The raw values go along with the inputs read from them, beside the model that has just
    // passed the checks.
    return FilterNoiseWithModel(in, values, geography, model, report);
}
