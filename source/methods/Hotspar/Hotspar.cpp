// The hot-spot plug-in: local G and local G* with conditional permutation tests.

#include "HotsparRun.h"
#include "LocalMethodDescriptors.h"
#include "PluginEntryPoints.h"

namespace {
// Id and name come from the variant that the run also uses, so the two methods differ here only in
// the key, help path, folder and weights arguments.
StatsMethodInfo CreateMethodInfo(const HotsparVariant& variant, const char* key, const char* helpPath,
                                 const char* folder, int excludeEgo, const char* weightsInfo)
{
    StatsMethodInfo method = MethodDescription(variant.methodId, key, variant.name, "Clustering/Local G/", helpPath);
    method.parameters =
        IntervalMethodParameters("Spatial weight set", excludeEgo, weightsInfo, "(0.0,1.0)", folder, FolderInfo);
    return method;
}

StatsMethodInfo CreateHotsparMethodInfo()
{
    // Passes 1 for excludeEgo, in keeping with a statistic whose reference mean and variance leave
    // out the object's own value.
    return CreateMethodInfo(HotsparVariant::LocalG(), "Hotspar", "Statistics/G/Calculate_Local_G_statistics.htm",
                            "G(%1)", 1, ExcludeEgoWeightsInfo);
}

StatsMethodInfo CreateHotsparStarMethodInfo()
{
    // Passes 0 for excludeEgo: the own value enters local G* only through the object's own weight
    // in the row.
    return CreateMethodInfo(HotsparVariant::LocalGStar(), "HotsparStar",
                            "Statistics/G/Calculate_Local_Gstar_Statistics.htm", "G*(%1)", 0,
                            "The spatial weight set defining neighbor relationships.");
}
} // namespace

extern "C" Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    return { CreateHotsparMethodInfo(), CreateHotsparStarMethodInfo() };
}

// This and the next entry point differ only in the variant, which selects the functor, texts and
// method id inside HotsparRun.
extern "C" Q_DECL_EXPORT bool Hotspar(const QVector<MethodParameter>& values, MethodReport* report)
{
    return HotsparRun(HotsparVariant::LocalG(), values, report).Run();
}

extern "C" Q_DECL_EXPORT bool HotsparStar(const QVector<MethodParameter>& values, MethodReport* report)
{
    return HotsparRun(HotsparVariant::LocalGStar(), values, report).Run();
}

QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_METHOD_ENTRY_POINT(Hotspar);
QV_CHECK_METHOD_ENTRY_POINT(HotsparStar);
