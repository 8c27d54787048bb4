// The Geary plug-in: local Geary's C with conditional permutation tests and the global C.

#include "GradwellRun.h"
#include "LocalMethodDescriptors.h"
#include "PluginEntryPoints.h"

namespace {
// The id comes from GradwellRun::MethodId, which the run also passes on when it creates its output
// datasets, so the description and the outputs agree.
StatsMethodInfo CreateGradwellMethodInfo()
{
    StatsMethodInfo method = MethodDescription(GradwellRun::MethodId, "Gradwell", "Geary's C", "Clustering/",
                                               "Statistics/Gearys_C/Calculate_Geary_s_C_statistic.htm");
    method.parameters = IntervalMethodParameters("Spatial weights set", 1, ExcludeEgoWeightsInfo, "[0.0000000001,1.0]",
                                                 "Geary(%1)", FolderInfo);
    return method;
}
} // namespace

extern "C" Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods() { return { CreateGradwellMethodInfo() }; }

// Each call builds its own run, so the results table and the output ids start afresh and nothing
// carries over from an earlier call.
extern "C" Q_DECL_EXPORT bool Gradwell(const QVector<MethodParameter>& values, MethodReport* report)
{
    return GradwellRun(values, report).Run();
}

QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_METHOD_ENTRY_POINT(Gradwell);
