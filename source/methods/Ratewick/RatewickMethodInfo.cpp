/*
 * Describes the parameters of three methods as data: GetStatsMethods calls one Create function per
 * method and collects the filled StatsMethodInfo records. Each Create function starts from Record
 * and then sets the parameter list, built by small helpers that return finished values and share
 * no changing state. Turnbull and Besag and Newell use one common list with a slot for a parameter
 * of their own, while Rushton writes out a longer one. Parameters refer to each other by their
 * position in the list, counted from 0, so the order of entries matters.
 */
#include "RatewickMethodInfo.h"

#include "LocalMethodDescriptors.h"

namespace {
const char* const RandomizationsInfo =
    "The significance of the clusters is determined by repeatedly\nrandomizing the data values associated with the "
    "objects.  The number of\nrandomizations sets the minimum p-value you can resolve.\nIt must be >= 9.";
const char* const CountRandomizationsInfo =
    "The significance of the total cluster count is determined by repeatedly\nrandomizing the data values associated "
    "with the objects.  The number of\nrandomizations sets the minimum p-value you can resolve.\nIt must be >= 9.";
const char* const AlphaInfo = "The p-value threshold to declare objects significant.  Alpha must lie\nbetween "
                              "1.0E-10 and 1.0.";
const char* const StemInfo = "The base name for datasets the method creates";

// A numeric dataset of one realization; geoTypes 3 admits points and polygons, 2 points only.
MethodParameterInfo CountDataset(const char* name, int otherDataset, bool showGeography, int geoTypes, const char* info)
{
    MethodParameterInfo parameter = NumericDatasetParameter(name, info);
    // The partner's position in the method's list: the case counts at 0 pass 1 and the populations
    // at 1 pass 0, so each names the other. This holds only while the two datasets keep the first
    // two places.
    parameter.sameGeoPars = { otherDataset };
    parameter.showGeoCombo = showGeography;
    // first() needs an existing element, so this relies on NumericDatasetParameter having put at
    // least one filter in the list.
    parameter.dataFilters.first().geoType = geoTypes;
    return parameter;
}

// Takes and returns the parameter by value, so that it can wrap another helper's result inside an
// initializer list. The range is interval text: [9,inf) includes 9, while (0.0,1.0) leaves out
// both ends.
MethodParameterInfo Ranged(MethodParameterInfo parameter, const char* range)
{
    parameter.rangeString = QString::fromUtf8(range);
    return parameter;
}

MethodParameterInfo Stem(const char* defaultValue, const QVector<int>& associated)
{
    MethodParameterInfo parameter =
        PlainParameter("Output name stem", ParType_String, "Output", defaultValue, StemInfo);
    // The positions that go with the markers in the default name: TB(%1,%2,P=%3) comes with 0, 1
    // and 5, which are the case counts, the populations and the number of randomizations. A change
    // to the markers needs a matching change here.
    parameter.assPars = associated;
    return parameter;
}

// The key equals the name of the method's exported function in Ratewick.cpp, as with
// BesagAndNewell, while the name is display text with spaces. The menu path and the name swap
// places in the call below; both are plain strings, so the compiler would not notice a mix-up.
StatsMethodInfo Record(int id, const char* key, const char* menuPath, const char* name, const char* helpPath)
{
    StatsMethodInfo method = MethodDescription(id, key, name, menuPath, helpPath);
    method.useTab = false;
    return method;
}
// The eight parameters of a method over case counts and populations; the fifth is the method's own.
QVector<MethodParameterInfo> CaseMethodParameters(int geoTypes, const char* populationInfo,
                                                  const MethodParameterInfo& fifth, const char* randomizationsInfo,
                                                  const char* stem, const QVector<int>& stemParameters)
{
    // The method's own parameter lands at position 4 and the randomizations at 5, which Turnbull's
    // stem refers to. An entry added ahead of them would shift these positions without a compile
    // error.
    return {
        CountDataset("Case count dataset", 1, true, geoTypes, "The dataset holding case counts at each location"),
        CountDataset("Population dataset", 0, false, geoTypes, populationInfo),
        TimeParameter("Start time", MethodParameterInfo::StartTime, 0, "The initial time at which to analyze the data"),
        TimeParameter("End time", MethodParameterInfo::EndTime, 0, "The ending time at which to analyze the data"),
        fifth,
        Ranged(PlainParameter("Number of randomizations", ParType_Integer, "Input", "99", randomizationsInfo),
               "[9,inf)"),
        Ranged(PlainParameter("Alpha level", ParType_Decimal, "Advanced", "0.05", AlphaInfo), "(0.0,1.0)"),
        Stem(stem, stemParameters),
    };
}
} // namespace

StatsMethodInfo CreateTurnbullMethodInfo()
{
    StatsMethodInfo method = Record(200, "Turnbull", "Ratewick methods", "Turnbull",
                                    "Statistics/Turnbull/Calculate_Turnbulls_Statistic.htm");
    method.parameters = CaseMethodParameters(3, "The dataset holding the population at risk at each location",
                                             Ranged(PlainParameter("Population threshold (R)", ParType_Integer, "Input",
                                                                   "", "The population size of a cluster"),
                                                    "[1,inf)"),
                                             RandomizationsInfo, "TB(%1,%2,P=%3)", { 0, 1, 5 });
    return method;
}

// Passes geography type 2, so points only, where the other two methods pass 3. Its randomization
// text differs too, since it speaks of the total cluster count.
StatsMethodInfo CreateBesagAndNewellMethodInfo()
{
    StatsMethodInfo method = Record(210, "BesagAndNewell", "Ratewick methods", "Besag and Newell",
                                    "Statistics/BesagNewell/Calculate_Besag_and_Newell_Statistics.htm");
    // k counts whole cases: a fraction below 1 would leave no Poisson tail to take.
    method.parameters = CaseMethodParameters(2, "The dataset holding the population-at-risk at each location",
                                             Ranged(PlainParameter("Cluster case count (k)", ParType_Integer, "Input",
                                                                   "", "The minimum number of cases in a cluster"),
                                                    "[1,inf)"),
                                             CountRandomizationsInfo, "B&N(%1)", { 0 });
    return method;
}

StatsMethodInfo CreateRushtonMethodInfo()
{
    StatsMethodInfo method = Record(MethodInfo::DisabledMethodId, "Rushton", "Ratewick methods/", "Rushton", "");
    MethodParameterInfo destination("Destination geography", ParType_Geography);
    destination.group = QStringLiteral("Input");
    ParameterDataFilter rasters;
    rasters.kind = 1;
    rasters.dataType = 0xffff;
    rasters.realizationType = 1;
    // Results are raster values: only raster destinations are offered.
    rasters.geoType = 8;
    // Assigning the list replaces any filters already there, leaving the raster filter as the only
    // one.
    destination.dataFilters = { rasters };
    destination.info = QStringLiteral("The target grid geography");
    // Written out because the destination and the radius come between the datasets and the times:
    // the start time moves from position 2 to 4 and the randomizations from 5 to 6. The stem's
    // name has no markers, hence its empty list of positions.
    method.parameters = {
        CountDataset("Case count dataset", 1, true, 3, "The dataset holding case counts at each location"),
        CountDataset("Population dataset", 0, false, 3, "The dataset holding the population at risk at each location"),
        destination,
        Ranged(PlainParameter("Cluster radius", ParType_Distance, "Input", "", "The radius of the clusters"),
               "(0,inf)"),
        TimeParameter("Start time", MethodParameterInfo::StartTime, 0, "The initial time at which to analyze the data"),
        TimeParameter("End time", MethodParameterInfo::EndTime, 0, "The ending time at which to analyze the data"),
        Ranged(PlainParameter("Number of randomizations", ParType_Integer, "Input", "99", RandomizationsInfo),
               "[9,inf)"),
        Ranged(PlainParameter("Alpha level", ParType_Decimal, "Advanced", "0.05", AlphaInfo), "(0.0,1.0)"),
        Stem("Rushton clusters", {}),
    };
    return method;
}
