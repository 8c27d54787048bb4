// The geostatistics plug-in: univariate kriging, sequential Gaussian and P-field simulation, Poisson
// smoothing and noise filtering, over one engine of neighbourhood searches and covariances. The
// tab methods run from dialogs of the plug-in's own, one per task tab, kept under the tab's key.

#include "VarigonExports.h"

#include "varigon/KrigingArguments.h"
#include "KrigingMethodDialogs.h"
#include "PFieldSimulation.h"
#include "SimulationRun.h"
#include "SmoothingMethods.h"
#include "TabDialogs.h"
#include "UnivariateKrigingRun.h"
#include "VarigonMethods.h"

namespace
{
TabDialogs<KrigingWidget>& OpenDialogs()
{
    static TabDialogs<KrigingWidget> dialogs(MakeKrigingMethodDialog);
    return dialogs;
}
} // namespace

std::vector<StatsMethodInfo> GetStatsMethods() { return VarigonMethodInfos(); }

bool UnivariateKriging(const QVector<MethodParameter>& values, MethodReport* report)
{
    KrigingArguments arguments;
    if (!ReadKrigingArguments(values, arguments))
        return false;
    const VariogramModelProps model = VELT_GetVariogramModelProperties(arguments.srcDatasetId, arguments.variogramModelId);
    return UniKriging(arguments, &model, report);
}

bool UniKriging(const KrigingArguments& arguments, const VariogramModelProps* vmProps, MethodReport* report)
{
    return RunUnivariateKriging(arguments, vmProps, report);
}

bool SGS(const SimulationArguments& arguments, const VariogramModelProps* vmProps, QVector<int>& createdIds)
{
    return RunSequentialGaussianSimulation(arguments, vmProps, createdIds);
}

bool PField(int estimateDataset, int varianceDataset, int probabilityField, qint64 startTime, qint64 endTime,
            const QString& outputName, MethodReport* report)
{
    return RunPFieldSimulation({ estimateDataset, varianceDataset, probabilityField, startTime, endTime, outputName },
                               report);
}

bool PoissonSmoothing(const QVector<MethodParameter>& values, MethodReport* report)
{
    return RunPoissonSmoothing(values, report);
}

bool NoiseFiltering(const QVector<MethodParameter>& values, MethodReport* report)
{
    return RunNoiseFiltering(values, report);
}

QV_TAB_ENTRY_POINTS(OpenDialogs)
QV_DATA_NOTICE_ENTRY_POINTS(OpenDialogs)

void VELTVariogramModelChanged(const DatasetProps& dataset) { OpenDialogs().VariogramModelChanged(dataset); }
