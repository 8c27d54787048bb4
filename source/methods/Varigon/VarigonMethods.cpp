/*
 * Builds the records that describe the kriging, simulation and smoothing methods to the host.
 * Record fills the fields they have in common, and each public function passes its own texts and
 * flags. The two smoothing methods then attach a parameter list, while the three tab methods
 * return without one because they are run from the plug-in's dialogs. No state is kept: each call
 * builds a fresh record.
 */
#include "VarigonMethods.h"

#include "LocalMethodDescriptors.h"

namespace {
// Leaves the parameters at their default, so a method without a dialog has to set them on the
// returned record.
StatsMethodInfo Record(int id, const char* key, const char* menuPath, const char* name, const char* helpPath,
                       bool useTab, bool showInMenu)
{
    StatsMethodInfo method;
    method.id = id;
    method.key = QString::fromUtf8(key);
    method.menuPath = QString::fromUtf8(menuPath);
    method.name = QString::fromUtf8(name);
    method.helpPath = QString::fromUtf8(helpPath);
    method.useTab = useTab;
    method.showInMenu = showInMenu;
    return method;
}
// Starts from the common numeric dataset parameter and overwrites the types in its first data
// filter, so NumericDatasetParameter must return at least one filter.
MethodParameterInfo DatasetParameter(const char* name, int dataTypes, int geoTypes, const char* info)
{
    MethodParameterInfo parameter = NumericDatasetParameter(name, info);
    parameter.dataFilters[0].dataType = dataTypes;
    parameter.dataFilters[0].geoType = geoTypes;
    return parameter;
}

const char* const ModelNameInfo = "The name of the variogram model the method creates";
const char* const SmoothStartInfo = "The initial time at which to smooth the data";
const char* const SmoothEndInfo = "The ending time at which to smooth the data";

// Rates and populations of points or polygons on one geography, their period, a weight set that
// lists every object among its own neighbours, the rate units and the deconvolution switch.
QVector<MethodParameterInfo> PoissonSmoothingParameters()
{
    MethodParameterInfo rates = DatasetParameter("Rate dataset", 257, 3, "Dataset defining the rate");
    // The numbers are positions in the list returned below: the rates at 0 point to the
    // populations at 1, and the populations point back to 0. Moving either entry means changing
    // both.
    rates.sameGeoPars = { 1 };
    MethodParameterInfo populations =
        DatasetParameter("Population dataset", 1795, 3, "Dataset defining the population");
    populations.sameGeoPars = { 0 };
    MethodParameterInfo multiplier = PlainParameter("Units multiplier", ParType_Integer, "Input", "100000",
                                                    "Units multiplier.  E.g., if the rate units are \"deaths per "
                                                    "100,000 people\" then the multiplier is 100000");
    // Keeps out 0 and negative multipliers and sets no upper bound.
    multiplier.rangeString = QStringLiteral("[1,inf)");
    return {
        rates,
        populations,
        TimeParameter("Start time", MethodParameterInfo::StartTime, 0, SmoothStartInfo),
        TimeParameter("End time", MethodParameterInfo::EndTime, 0, SmoothEndInfo),
        WeightSetParameter("Spatial weight set", 0, 0,
                           "The spatial weight set defining neighbor relationships.<br>Only weight sets which include "
                           "ego are displayed"),
        multiplier,
        PlainParameter("Use areal deconvolution", ParType_Bool, "Advanced", "Yes", ""),
        PlainParameter("Variogram model name", ParType_String, "Output", "Poisson smoothing model", ModelNameInfo),
    };
}

// A numeric dataset of polygons, points or a raster, the neighbour count and the period.
QVector<MethodParameterInfo> NoiseFilteringParameters()
{
    return {
        DatasetParameter("Dataset", 1795, 11, "Dataset to be filtered"),
        PlainParameter("Number of neighbors", ParType_Integer, "Input", "24",
                       "The number of neighboring locations to use for noise filtering"),
        TimeParameter("Start time", MethodParameterInfo::StartTime, 0, SmoothStartInfo),
        TimeParameter("End time", MethodParameterInfo::EndTime, 0, SmoothEndInfo),
        PlainParameter("Variogram model name", ParType_String, "Output", "Noise filtering model", ModelNameInfo),
    };
}
} // namespace

StatsMethodInfo KrigingMethodInfo()
{
    // The key is spelled like the exported function UnivariateKriging. The other records follow
    // the same pattern, so renaming an export concerns its key too.
    return Record(VarigonMethod::Kriging, "UnivariateKriging", "", "Kriging",
                  "Statistics/Kriging/Perform_Univariate_Kriging.htm", true, true);
}

StatsMethodInfo SGSMethodInfo()
{
    // A tab method that stays out of the menu; its dialog comes from MakeSGSDlg in the plug-in's
    // method table.
    return Record(VarigonMethod::SGS, "SGS", "Kriging", "Sequential Gaussian simulation", "", true, false);
}

StatsMethodInfo PoissonSmoothingMethodInfo()
{
    StatsMethodInfo method = Record(VarigonMethod::PoissonSmoothing, "PoissonSmoothing", "Smoothing",
                                    "Poisson smoother", "Statistics/Smoothing/Poisson_Smoother.htm", false, true);
    // The method table holds no dialog for this method, so its inputs are described here.
    method.parameters = PoissonSmoothingParameters();
    return method;
}

StatsMethodInfo NoiseFilteringMethodInfo()
{
    StatsMethodInfo method =
        Record(VarigonMethod::NoiseFiltering, "NoiseFiltering", "Smoothing", "Noise filtering", "", false, true);
    method.parameters = NoiseFilteringParameters();
    return method;
}

StatsMethodInfo PFieldMethodInfo()
{
    return Record(VarigonMethod::PField, "PField", "Kriging", "P-field simulation", "", true, false);
}
