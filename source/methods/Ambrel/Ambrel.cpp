// The local Moran plug-in: univariate and bivariate local Moran with conditional permutation tests.

#include "BivariateLisaRun.h"
#include "LocalMethodDescriptors.h"
#include "PluginEntryPoints.h"
#include "UnivariateLisaRun.h"

namespace {
StatsMethodInfo CreateUnivariateLisaMethodInfo()
{
    // The second string passed to MethodDescription is the same as the name of the exported
    // function that runs the method, here and in the bivariate description, so the two are best
    // renamed together.
    StatsMethodInfo method =
        MethodDescription(UnivariateLisaRun::MethodId, "UnivariateLisa", "Univariate local Moran",
                          "Clustering/Local Moran/", "Statistics/LM/Calculate_Univariate_Moran_Statistics.htm");
    method.parameters = IntervalMethodParameters("Spatial weight set", 1, ExcludeEgoWeightsInfo, "(0.0,1.0)",
                                                 "Moran(%1)", "The base name for datasets the method creates");
    return method;
}

// The order of the parameter list is a contract: BivariateLisaRun::ReadInputs takes the values by
// position, from 0 for the ego dataset to 8 for the folder name. Adding or moving an entry means
// changing ReadInputs, ValueCount and the positions used inside the list itself.
StatsMethodInfo CreateBivariateLisaMethodInfo()
{
    StatsMethodInfo method =
        MethodDescription(BivariateLisaRun::MethodId, "BivariateLisa", "Bivariate local Moran",
                          "Clustering/Local Moran/", "Statistics/LM/Calculate_Bivariate_Local_Moran_Statistics.htm");
    MethodParameterInfo ego =
        NumericDatasetParameter("Ego dataset", "The primary (ego) geography and dataset to analyze");
    // The numbers are positions in the list below: the ego at 0 points to the neighbour dataset at
    // 2, which points back to 0. Run later uses one object id to index the values of both.
    ego.sameGeoPars = { 2 };
    MethodParameterInfo neighbour = NumericDatasetParameter("Neighbor dataset", "The neighbor dataset to analyze");
    neighbour.showGeoCombo = false;
    neighbour.sameGeoPars = { 0 };
    // Times, weight set and folder refer to earlier entries by position. The ego time belongs to
    // dataset 0 and the neighbour time to dataset 2; the folder pattern is filled from 0 and 2, so
    // datasets A and B give Moran(A,B).
    method.parameters = {
        ego,
        TimeParameter("Ego time", MethodParameterInfo::StartTime, 0, "The time associated with the primary dataset"),
        neighbour,
        TimeParameter("Neighbor time", MethodParameterInfo::StartTime, 2,
                      "The time associated with the neighbor dataset"),
        RandomizationsParameter(),
        WeightSetParameter("Spatial weight set", 0, 1, ExcludeEgoWeightsInfo),
        AlphaParameter("(0.0,1.0)"),
        SimesParameter("A correction to adjust your results for multiple testing\n(since neighboring locations are not "
                       "independent).  If selected more\nrandomizations will be required to detect significant "
                       "clusters."),
        FolderParameter("Moran(%1,%2)", { 0, 2 }, FolderInfo),
    };
    return method;
}
} // namespace

// C linkage keeps the exported names unmangled, so they can be looked up as plain text.
extern "C" Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    return { CreateUnivariateLisaMethodInfo(), CreateBivariateLisaMethodInfo() };
}

extern "C" Q_DECL_EXPORT bool UnivariateLisa(const QVector<MethodParameter>& values, MethodReport* report)
{
    return UnivariateLisaRun(values, report).Run();
}

// The run object keeps only a reference to the values, which is enough because the object lives no
// longer than this one statement.
extern "C" Q_DECL_EXPORT bool BivariateLisa(const QVector<MethodParameter>& values, MethodReport* report)
{
    return BivariateLisaRun(values, report).Run();
}

QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_METHOD_ENTRY_POINT(UnivariateLisa);
QV_CHECK_METHOD_ENTRY_POINT(BivariateLisa);
