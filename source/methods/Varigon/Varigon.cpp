// The geostatistics plug-in: univariate kriging, sequential Gaussian and P-field simulation, Poisson
// smoothing and noise filtering, over one engine of neighbourhood searches and covariances. The
// tab methods run from dialogs of the plug-in's own, one per task tab, kept under the tab's key.

#include "VarigonExports.h"

#include "KrigingMethodDialogs.h"
#include "MethodRow.h"
#include "PFieldSimulation.h"
#include "ReadKrigingArguments.h"
#include "SimulationRun.h"
#include "SmoothingMethods.h"
#include "TabDialogs.h"
#include "UnivariateKrigingRun.h"
#include "VarigonMethods.h"

namespace {
// The methods in the order the host lists them, with the dialogs of the tab methods.
const MethodRow<KrigingWidget> Methods[] = {
    { KrigingMethodInfo, MakeUnivariateKrigingDlg },
    { SGSMethodInfo, MakeSGSDlg },
    { PoissonSmoothingMethodInfo, nullptr },
    { NoiseFilteringMethodInfo, nullptr },
    { PFieldMethodInfo, MakePFieldDlg },
};

TabDialogs<KrigingWidget>& OpenDialogs()
{
    static TabDialogs<KrigingWidget> dialogs([](int methodId) { return MakeMethodDialog(Methods, methodId); });
    return dialogs;
}
} // namespace

std::vector<StatsMethodInfo> GetStatsMethods() { return MethodRecords(Methods); }

bool UnivariateKriging(const QVector<MethodParameter>& values, MethodReport* report)
{
    KrigingArguments arguments;
    if (!ReadKrigingArguments(values, arguments))
        return false;
    const VariogramModelProps model =
        VELT_GetVariogramModelProperties(arguments.srcDatasetId, arguments.variogramModelId);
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

// The exports, checked against their types once, in this source.
QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_METHOD_ENTRY_POINT(UnivariateKriging);
QV_CHECK_METHOD_ENTRY_POINT(PoissonSmoothing);
QV_CHECK_METHOD_ENTRY_POINT(NoiseFiltering);
QV_CHECK_TAB_ENTRY_POINTS();
QV_CHECK_DATA_NOTICES();
QV_CHECK_ENTRY_POINT(VELTVariogramModelChanged);
QV_CHECK_VARIGON_ENTRY_POINT(UniKriging);
QV_CHECK_VARIGON_ENTRY_POINT(SGS);
QV_CHECK_VARIGON_ENTRY_POINT(PField);
