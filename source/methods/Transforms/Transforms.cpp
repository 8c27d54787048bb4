// The Transforms plug-in: z-scores per time slice and time-weighted, the normal-score transform
// and its back transform. The back transform has no parameter descriptors: it runs from a panel
// of the plug-in's own, one dialog per task tab, kept under the tab's key.

#include "TransformsExports.h"

#include "BackTransformDlg.h"
#include "BackTransformRun.h"
#include "LocalMethodDescriptors.h"
#include "NormalScoreRun.h"
#include "ParameterList.h"
#include "TabDialogs.h"
#include "TimeWeightedZScoreRun.h"
#include "ZScoreRun.h"

namespace {
// Shared by both z-score methods.
const char* const ZScoreHelp = "Data_Preparation/Transformation/Z-Score/How_to_Get_a_Z-Score.htm";

// A numeric dataset of one realization on a geography of any kind.
MethodParameterInfo AnyNumericDataset(const char* name, const char* info)
{
    MethodParameterInfo parameter = NumericDatasetParameter(name, info);
    // Changes the filter that NumericDatasetParameter set up, so that helper has to return at
    // least one data filter.
    parameter.dataFilters[0].geoType = 15;
    return parameter;
}

// The associated parameter is index 0, which is the input dataset in both lists that use this
// helper. If the dataset moves within a list, the index has to move with it.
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
    // The second argument is the name of the exported function further down, so renaming one means
    // renaming the other. The id comes from the run class, which also records it with its output
    // dataset.
    StatsMethodInfo method =
        MethodDescription(ZScoreRun::MethodId, "ZScoreTransform", "Z-score (time slices)", "Transforms", ZScoreHelp);
    // ZScoreRun reads its values by position: 0 the dataset, 1 the start time, 2 the end time, 3
    // the output name. Reordering this list without changing Run would, for example, turn a time
    // into a dataset id.
    method.parameters = {
        AnyNumericDataset("Dataset", "The geography and the variable to transform"),
        TimeParameter("Start time", MethodParameterInfo::StartTime, 0,
                      "The initial time at which to transform the data"),
        TimeParameter("End time", MethodParameterInfo::EndTime, 0, "The ending time at which to transform the data"),
        OutputNameParameter("%1(Z, time-slice mean)", "The name of the transformed dataset"),
    };
    return method;
}

StatsMethodInfo CreateTimeWeightedZScoreMethodInfo()
{
    StatsMethodInfo method = MethodDescription(TimeWeightedZScoreRun::MethodId, "TimeWeightedZScore",
                                               "Z score (time-weighted)", "Transforms", ZScoreHelp);
    // TimeWeightedZScoreRun takes position 0 as the dataset and position 1 as the output name, and
    // rejects a shorter list. There are no time parameters because its mean covers all times.
    method.parameters = {
        AnyNumericDataset("Dataset", ""),
        OutputNameParameter("%1(Z, time-weighted mean)", ""),
    };
    return method;
}

// The parameters refer to one another by their index in the list assembled at the end, so
// inserting or moving one means updating sameGeoPars, depParValues and the index arguments of
// WeightSetParameter.
StatsMethodInfo CreateNormalScoreMethodInfo()
{
    StatsMethodInfo method =
        MethodDescription(820, "NormalScoreTransform", "Normal-score transform", "Transforms",
                          "Data_Preparation/Transformation/Normal_Score/Normal_Score_Transform.htm");
    MethodParameterInfo dataset = AnyNumericDataset("Dataset", "");
    // The dataset and the weight dataset name each other, 0 pointing to 1 and 1 to 0, because
    // weights are matched to values by object index and so need the same geography.
    dataset.sameGeoPars = { 1 };
    MethodParameterInfo weights = AnyNumericDataset("Weight dataset", "");
    weights.sameGeoPars = { 0 };
    // Weighting is optional: NormalScores takes a null weight container when there is none.
    weights.allowChoiceOfNone = true;
    weights.showGeoCombo = false;
    MethodParameterInfo ties("Break normal-score ties with local means", ParType_Bool);
    ties.group = QStringLiteral("Input");
    ties.defaultValue = QStringLiteral("No");
    MethodParameterInfo weightSet =
        WeightSetParameter("Local means spatial weight set", 0, 1,
                           "The spatial weight set defining neighbors for each object.<br>Only weight sets which "
                           "exclude ego are displayed");
    // Index 2 is the tie-breaking switch, and the text has to match its value exactly. The switch
    // defaults to No, so the weight set does not apply until the user turns it on.
    weightSet.depParValues = { { 2, { QStringLiteral("Yes") } } };
    method.parameters = { dataset, weights, ties, weightSet };
    return method;
}

// Only the record is made here; the settings come from the tab's panel, so no parameter is added
// and no index rules apply.
StatsMethodInfo CreateNormalScoreBackMethodInfo()
{
    StatsMethodInfo method =
        MethodDescription(825, "NormalScoreBackTransform", "Normal-score back transform", "Transforms",
                          "Data_Preparation/Transformation/Normal_Score/Normal_Score_Back_Transform.htm");
    method.useTab = true;
    return method;
}

// The dialog of each open back-transform tab, by tab key: every method id gets one.
TabDialogs<BackTransformDlg>& OpenDialogs()
{
    // A function-local static, created on first use and kept from then on, so that the tab and
    // data-notice entry points below reach the same set of dialogs. The factory ignores the method
    // id it is given and passes ownership of each new dialog to the set.
    static TabDialogs<BackTransformDlg> dialogs([](int) { return std::make_unique<BackTransformDlg>(nullptr); });
    return dialogs;
}
} // namespace

// The records are built anew on each call and returned by value, so the caller may change its copy
// freely.
std::vector<StatsMethodInfo> GetStatsMethods()
{
    return { CreateZScoreMethodInfo(), CreateTimeWeightedZScoreMethodInfo(), CreateNormalScoreMethodInfo(),
             CreateNormalScoreBackMethodInfo() };
}

bool ZScoreTransform(const QVector<MethodParameter>& values, MethodReport* report)
{
    // The run keeps only a reference to values. That holds because the temporary is created, run
    // and destroyed within this one statement; a run stored for later would outlive its
    // parameters.
    return ZScoreRun(values, report).Run();
}

bool TimeWeightedZScore(const QVector<MethodParameter>& values, MethodReport* report)
{
    return TimeWeightedZScoreRun(values, report).Run();
}

bool NormalScoreTransform(const QVector<MethodParameter>& values, MethodReport* report)
{
    return NormalScoreRun(values, report).Run();
}

bool NormalScoreBackTransform(const QVector<MethodParameter>& values, MethodReport* report)
{
    return BackTransformRun(values, report).Run();
}

// The host's tab takes each dialog's panel; the dialog itself stays hidden and without parent.
QV_TAB_ENTRY_POINTS(OpenDialogs)
QV_DATA_NOTICE_ENTRY_POINTS(OpenDialogs)

// The exports, checked against their types once, in this source.
QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_TAB_ENTRY_POINTS();
QV_CHECK_DATA_NOTICES();
// A further method needs an export in the header, a definition above, a record in GetStatsMethods
// and a check here.
QV_CHECK_METHOD_ENTRY_POINT(ZScoreTransform);
QV_CHECK_METHOD_ENTRY_POINT(TimeWeightedZScore);
QV_CHECK_METHOD_ENTRY_POINT(NormalScoreTransform);
QV_CHECK_METHOD_ENTRY_POINT(NormalScoreBackTransform);
