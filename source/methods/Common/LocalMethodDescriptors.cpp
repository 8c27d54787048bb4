/*
 * Builds the method records and parameter descriptors that the local statistics give the host, and
 * turns the values that come back into typed fields. Small builders each fill one descriptor, and
 * IntervalMethodParameters joins eight of them into the list of a method over a time range.
 * IntervalMethodInputs::Read takes the values by position in that same order, so the list and the
 * reader have to change together. PermutationCount bounds the number of runs that Read stores, and
 * OutputFolderPath composes the path of a folder below a dataset.
 */
#include "LocalMethodDescriptors.h"

#include "PositionalParameters.h"

#include <algorithm>
#include <climits>

const char* const ExcludeEgoWeightsInfo =
    "The spatial weight set defining neighbor relationships.<br>Only weight sets which exclude ego are displayed";
const char* const SimesInfo = "A correction to adjust your results for multiple testing\n(since neighboring locations "
                              "are not independent).  If selected more\nrandomizations will be required to detect "
                              "signicant clusters.";
const char* const FolderInfo = "The name of the folder containing the datasets the method creates";

StatsMethodInfo MethodDescription(int id, const char* key, const char* name, const char* menuPath, const char* helpPath)
{
    StatsMethodInfo method;
    method.id = id;
    method.key = QString::fromUtf8(key);
    method.name = QString::fromUtf8(name);
    method.menuPath = QString::fromUtf8(menuPath);
    method.helpPath = QString::fromUtf8(helpPath);
    return method;
}

MethodParameterInfo PlainParameter(const char* name, int type, const char* group, const char* defaultValue,
                                   const char* info)
{
    MethodParameterInfo parameter(name, type);
    parameter.group = QString::fromUtf8(group);
    parameter.defaultValue = QString::fromUtf8(defaultValue);
    parameter.info = QString::fromUtf8(info);
    return parameter;
}

MethodParameterInfo NumericDatasetParameter(const char* name, const char* info)
{
    MethodParameterInfo parameter(name, ParType_Dataset);
    parameter.group = QStringLiteral("Input");
    ParameterDataFilter filter;
    filter.kind = 1;
    filter.dataType = 1795;
    filter.realizationType = 1;
    filter.geoType = 3;
    parameter.dataFilters = { filter };
    parameter.info = QString::fromUtf8(info);
    return parameter;
}

// datasetIndex is the position, in the method's own parameter list, of the dataset this time
// belongs to. A parameter inserted ahead of that dataset shifts the position, and the callers'
// index has to follow.
MethodParameterInfo TimeParameter(const char* name, int usage, int datasetIndex, const char* info)
{
    MethodParameterInfo parameter(name, ParType_Time);
    parameter.group = QStringLiteral("Input");
    parameter.usage = usage;
    parameter.assPars = { datasetIndex };
    parameter.info = QString::fromUtf8(info);
    return parameter;
}

MethodParameterInfo RandomizationsParameter()
{
    MethodParameterInfo parameter("Number of randomizations", ParType_Integer);
    parameter.group = QStringLiteral("Input");
    parameter.defaultValue = QStringLiteral("999");
    // The bound is text in the descriptor. Read does not test it again, and PermutationCount
    // passes 0 to 8 through unchanged.
    parameter.rangeString = QStringLiteral("[9,inf)");
    parameter.info =
        QStringLiteral("The significance of the clusters is determined by repeatedly\nrandomizing the data "
                       "values associated with the objects.  The number of\nrandomizations sets the "
                       "minimum p-value you can resolve.");
    return parameter;
}

// As with TimeParameter, datasetIndex is a position in the method's list and not a dataset id.
MethodParameterInfo WeightSetParameter(const char* name, int datasetIndex, int excludeEgo, const char* info)
{
    MethodParameterInfo parameter(name, ParType_SpatialWeightSet);
    parameter.group = QStringLiteral("Input");
    parameter.assPars = { datasetIndex };
    parameter.excludeEgo = excludeEgo;
    parameter.info = QString::fromUtf8(info);
    return parameter;
}

MethodParameterInfo AlphaParameter(const char* range)
{
    MethodParameterInfo parameter("Alpha level", ParType_Decimal);
    parameter.group = QStringLiteral("Advanced");
    parameter.defaultValue = QStringLiteral("0.05");
    parameter.rangeString = QString::fromUtf8(range);
    parameter.info = QStringLiteral("The p-value threshold to declare objects significant.");
    return parameter;
}

MethodParameterInfo SimesParameter(const char* info)
{
    MethodParameterInfo parameter("Use Simes correction", ParType_Bool);
    parameter.group = QStringLiteral("Advanced");
    parameter.defaultValue = QStringLiteral("Yes");
    parameter.info = QString::fromUtf8(info);
    return parameter;
}

// assPars is a whole list here, where the time and weight set builders take one index, so a folder
// can be tied to several parameters.
MethodParameterInfo FolderParameter(const char* defaultValue, const QVector<int>& assPars, const char* info)
{
    MethodParameterInfo parameter("Dataset folder name", ParType_String);
    parameter.group = QStringLiteral("Output");
    parameter.assPars = assPars;
    parameter.defaultValue = QString::fromUtf8(defaultValue);
    parameter.info = QString::fromUtf8(info);
    return parameter;
}

// The order of the entries is a contract with IntervalMethodInputs::Read, which knows the values
// by index only. The 0 given to the time, weight set and folder entries is the position of
// "Dataset", so that entry has to stay first.
QVector<MethodParameterInfo> IntervalMethodParameters(const char* weightSetName, int excludeEgo,
                                                      const char* weightsInfo, const char* alphaRange,
                                                      const char* folder, const char* folderInfo)
{
    return {
        NumericDatasetParameter("Dataset", "The geography and the variable to analyze"),
        TimeParameter("Start time", MethodParameterInfo::StartTime, 0, "The initial time at which to analyze the data"),
        TimeParameter("End time", MethodParameterInfo::EndTime, 0, "The ending time at which to analyze the data"),
        RandomizationsParameter(),
        WeightSetParameter(weightSetName, 0, excludeEgo, weightsInfo),
        AlphaParameter(alphaRange),
        SimesParameter(SimesInfo),
        FolderParameter(folder, { 0 }, folderInfo),
    };
}

// The count is tested before any value is taken, so a false return leaves the fields as they were.
// More than Count values are accepted, and those from index 8 on are ignored.
bool IntervalMethodInputs::Read(const QVector<MethodParameter>& values, const char* methodName)
{
    const PositionalParameters p(values);
    if (!p.CheckCount(Count, PositionalParameters::CountRule::AtLeast,
                      QString::fromUtf8(methodName) + QStringLiteral(" method")))
        return false;
    datasetId = p.Int(0);
    startTime = p.Integer(1);
    endTime = p.Integer(2);
    // The stored count is already bounded, so it can differ from the number in the parameter
    // values: -5 is stored as 0.
    permutations = PermutationCount(p.Integer(3));
    weightSetId = p.Int(4);
    alpha = p.Decimal(5);
    simes = p.IsYes(6);
    folderName = p.Text(7);
    return true;
}

// The clamp works on the 64-bit value before the cast, so a large request cannot wrap to a
// negative int: 3000000000 becomes 2147483646. Stopping one short of INT_MAX keeps count + 1
// within int.
int PermutationCount(qint64 value) { return int(std::clamp<qint64>(value, 0, INT_MAX - 1)); }

// With hierarchyPath "P", id 12 and folder "Out" the result is "P/<12>/Out". An empty folder name
// leaves the path ending in the slash.
QString OutputFolderPath(const DatasetProps& dataset, const QString& folderName)
{
    // Concatenated, so that a "%" in a name is never taken for a place marker.
    return dataset.hierarchyPath + QStringLiteral("/<") + QString::number(dataset.id) + QStringLiteral(">/")
           + folderName;
}
