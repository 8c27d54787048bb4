// The Zodederoz plug-in: target rates compared with reference rates object by object, as rate
// differences and rate ratios with their significance.

#include "LocalMethodDescriptors.h"
#include "PluginEntryPoints.h"
#include "ZodederozRun.h"

namespace {
// sameGeography holds the list positions of the other three rate and population parameters. Only
// the first dataset is created with showGeography true.
MethodParameterInfo RateDataset(const char* name, const QVector<int>& sameGeography, bool showGeography,
                                const char* info)
{
    MethodParameterInfo parameter = NumericDatasetParameter(name, info);
    parameter.sameGeoPars = sameGeography;
    parameter.showGeoCombo = showGeography;
    return parameter;
}

// The keys 4 and 8 are positions in the method's parameter list: the statistic type and the
// two-tailed switch. The threshold is tied to its own statistic type or "Both", and to "No" for
// two-tailed, which agrees with RateDisparity using thresholds in one-tailed tests only.
MethodParameterInfo ThresholdParameter(const char* name, const char* statisticType, const char* info)
{
    MethodParameterInfo parameter = PlainParameter(name, ParType_Decimal, "Advanced", "", info);
    parameter.rangeString = QStringLiteral("[0,inf)");
    parameter.depParValues = { { 4, { QString::fromUtf8(statisticType), QStringLiteral("Both") } },
                               { 8, { QStringLiteral("No") } } };
    return parameter;
}

StatsMethodInfo CreateZodederozMethodInfo()
{
    StatsMethodInfo method = MethodDescription(ZodederozRun::MethodId, "Zodederoz", "Zodederoz", "",
                                               "Statistics/Zodederoz/Calculate_Zodederoz_Statistics.htm");
    MethodParameterInfo statisticType =
        PlainParameter("Statistic type", ParType_ComboBox, "Input", "Both", "The disparity comparison type");
    // ZodederozRun::ReadInputs compares the chosen text with these literals, so a changed spelling
    // here must be changed there too.
    statisticType.values = { QStringLiteral("Rate difference"), QStringLiteral("Rate ratio"), QStringLiteral("Both") };
    MethodParameterInfo multiplier =
        PlainParameter("Rate multiplier", ParType_Integer, "Input", "100000",
                       "The population denominator for the rate and target population datasets");
    // The run divides the rates and the difference threshold by this number, so 0 must not be
    // accepted.
    multiplier.rangeString = QStringLiteral("[1,inf)");
    MethodParameterInfo alpha = PlainParameter("Alpha level", ParType_Decimal, "Advanced", "0.05",
                                               "The signficance level of the disparity statistic");
    // Both ends are open. Significance is a strict p < threshold, so with an alpha of 0 no object
    // could ever be significant.
    alpha.rangeString = QStringLiteral("(0.0,1.0)");
    MethodParameterInfo correction = PlainParameter("Multiple testing correction", ParType_ComboBox, "Advanced", "FDR",
                                                    "The type of multiple testing correction to perform");
    // MultipleTesting::FromText knows these texts and treats an unknown one as "None", so a
    // misspelling would silently switch the correction off.
    correction.values = { QStringLiteral("None"), QStringLiteral("Extended Simes"), QStringLiteral("FDR") };
    // The order is a contract: ReadInputs fetches the values by position, 0 to 13, and the
    // sameGeoPars and depParValues numbers above refer to the same positions. Inserting an entry
    // in the middle shifts all of them; for example, the alpha level is read from 11 and the
    // folder name from 13.
    method.parameters = {
        RateDataset("Reference rate", { 1, 2, 3 }, true, "The reference rate dataset"),
        RateDataset("Reference population", { 0, 2, 3 }, false, "The reference population size dataset"),
        RateDataset("Target rate", { 0, 1, 3 }, false, "The rate dataset to be compared to the reference"),
        RateDataset("Target population", { 0, 1, 2 }, false, "The population dataset to be compared to the reference"),
        statisticType,
        TimeParameter("Start time", MethodParameterInfo::StartTime, 0, "The start time for the disparity statistic"),
        TimeParameter("End time", MethodParameterInfo::EndTime, 0, "The end time for the disparity statistic"),
        multiplier,
        PlainParameter("Use two-tailed test", ParType_Bool, "Advanced", "Yes",
                       "Whether to use a one- or two-tailed test to assess disparity significance"),
        ThresholdParameter("Difference threshold", "Rate difference",
                           "The threshold used to assess the rate difference significance"),
        ThresholdParameter("Ratio threshold", "Rate ratio", "The threshold used to assess the rate ratio significance"),
        alpha,
        correction,
        PlainParameter("Output folder", ParType_String, "Output", "Zodederoz",
                       "The name of the folder holding the output datasets"),
    };
    return method;
}
} // namespace

// C linkage keeps the exported name unmangled.
extern "C" Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods() { return { CreateZodederozMethodInfo() }; }

// The run object lives just for this call, so nothing carries over from one run to the next.
extern "C" Q_DECL_EXPORT bool Zodederoz(const QVector<MethodParameter>& values, MethodReport* report)
{
    return ZodederozRun(values, report).Run();
}

QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_METHOD_ENTRY_POINT(Zodederoz);
