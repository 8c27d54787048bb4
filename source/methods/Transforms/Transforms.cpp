// The Transforms plug-in: z-scores per time slice and time-weighted, the normal-score transform
// and its back transform. The back transform has no record yet: it is run from a panel of its own,
// which the plug-in does not supply so far.

#include "BackTransformRun.h"
#include "LocalMethodDescriptors.h"
#include "NormalScoreRun.h"
#include "TimeWeightedZScoreRun.h"
#include "ZScoreRun.h"

namespace
{
const char* const ZScoreHelp = "Data_Preparation/Transformation/Z-Score/How_to_Get_a_Z-Score.htm";

// A numeric dataset of one realization on a geography of any kind.
MethodParameterInfo AnyNumericDataset(const char* name, const char* info)
{
    MethodParameterInfo parameter = NumericDatasetParameter(name, info);
    parameter.dataFilters[0].geoType = 15;
    return parameter;
}

MethodParameterInfo OutputNameParameter(const char* defaultValue, const char* info)
{
    MethodParameterInfo parameter("Output dataset name", ParType_String);
    parameter.group = QStringLiteral("Input");
    parameter.assPars = { 0 };
    parameter.defaultValue = QString::fromUtf8(defaultValue);
    parameter.info = QString::fromUtf8(info);
    return parameter;
}

StatsMethodInfo CreateZScoreMethodInfo()
{
    StatsMethodInfo method =
        MethodDescription(ZScoreRun::MethodId, "ZScoreTransform", "Z-score (time slices)", "Transforms", ZScoreHelp);
    method.parameters = {
        AnyNumericDataset("Dataset", "The geography and the variable to transform"),
        TimeParameter("Start time", MethodParameterInfo::StartTime, 0, "The initial time at which to transform the data"),
        TimeParameter("End time", MethodParameterInfo::EndTime, 0, "The ending time at which to transform the data"),
        OutputNameParameter("%1(Z, time-slice mean)", "The name of the transformed dataset"),
    };
    return method;
}

StatsMethodInfo CreateTimeWeightedZScoreMethodInfo()
{
    StatsMethodInfo method = MethodDescription(TimeWeightedZScoreRun::MethodId, "TimeWeightedZScore",
                                               "Z score (time-weighted)", "Transforms", ZScoreHelp);
    method.parameters = {
        AnyNumericDataset("Dataset", ""),
        OutputNameParameter("%1(Z, time-weighted mean)", ""),
    };
    return method;
}

StatsMethodInfo CreateNormalScoreMethodInfo()
{
    StatsMethodInfo method =
        MethodDescription(820, "NormalScoreTransform", "Normal-score transform", "Transforms",
                          "Data_Preparation/Transformation/Normal_Score/Normal_Score_Transform.htm");
    MethodParameterInfo dataset = AnyNumericDataset("Dataset", "");
    dataset.sameGeoPars = { 1 };
    MethodParameterInfo weights = AnyNumericDataset("Weight dataset", "");
    weights.sameGeoPars = { 0 };
    weights.allowChoiceOfNone = true;
    weights.showGeoCombo = false;
    MethodParameterInfo ties("Break normal-score ties with local means", ParType_Bool);
    ties.group = QStringLiteral("Input");
    ties.defaultValue = QStringLiteral("No");
    MethodParameterInfo weightSet =
        WeightSetParameter("Local means spatial weight set", 0, 1,
                           "The spatial weight set defining neighbors for each object.<br>Only weight sets which "
                           "exclude ego are displayed");
    weightSet.depParValues = { { 2, { QStringLiteral("Yes") } } };
    method.parameters = { dataset, weights, ties, weightSet };
    return method;
}
} // namespace

extern "C" Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    return { CreateZScoreMethodInfo(), CreateTimeWeightedZScoreMethodInfo(), CreateNormalScoreMethodInfo() };
}

extern "C" Q_DECL_EXPORT bool ZScoreTransform(const QVector<MethodParameter>& values, MethodReport* report)
{
    return ZScoreRun(values, report).Run();
}

extern "C" Q_DECL_EXPORT bool TimeWeightedZScore(const QVector<MethodParameter>& values, MethodReport* report)
{
    return TimeWeightedZScoreRun(values, report).Run();
}

extern "C" Q_DECL_EXPORT bool NormalScoreTransform(const QVector<MethodParameter>& values, MethodReport* report)
{
    return NormalScoreRun(values, report).Run();
}

extern "C" Q_DECL_EXPORT bool NormalScoreBackTransform(const QVector<MethodParameter>& values, MethodReport* report)
{
    return BackTransformRun(values, report).Run();
}
