#pragma once
// The method records and parameter descriptors of the local statistics, and the reading of the
// values that the host passes in descriptor order.

#include "PluginAPI.h"

#include <QVector>

StatsMethodInfo MethodDescription(int id, const char* key, const char* name, const char* menuPath,
                                  const char* helpPath);

// A parameter of the type on the panel page, with its default value text and help text.
MethodParameterInfo PlainParameter(const char* name, int type, const char* group, const char* defaultValue,
                                   const char* info);
// A numeric dataset of one realization on a polygon or point geography.
MethodParameterInfo NumericDatasetParameter(const char* name, const char* info);
MethodParameterInfo TimeParameter(const char* name, int usage, int datasetIndex, const char* info);
MethodParameterInfo RandomizationsParameter();
MethodParameterInfo WeightSetParameter(const char* name, int datasetIndex, int excludeEgo, const char* info);
MethodParameterInfo AlphaParameter(const char* range);
MethodParameterInfo SimesParameter(const char* info);
MethodParameterInfo FolderParameter(const char* defaultValue, const QVector<int>& assPars, const char* info);

// The eight parameters of a method over a time range, in value order: "Dataset", "Start time",
// "End time", randomizations, the weight set, alpha, the correction switch and the folder name.
QVector<MethodParameterInfo> IntervalMethodParameters(const char* weightSetName, int excludeEgo,
                                                      const char* weightsInfo, const char* alphaRange,
                                                      const char* folder, const char* folderInfo);

extern const char* const ExcludeEgoWeightsInfo;
extern const char* const SimesInfo;
extern const char* const FolderInfo;

// The eight values of a method over a range of intervals: dataset, start time, end time,
// randomizations, weight set, alpha, correction switch, folder name.
struct IntervalMethodInputs
{
    static constexpr int Count = 8;

    // False, with a log line naming the method, when fewer values came than the method has
    // parameters.
    bool Read(const QVector<MethodParameter>& values, const char* methodName);

    int datasetId = -1;
    qint64 startTime = 0;
    qint64 endTime = 0;
    int permutations = 0;
    int weightSetId = -1;
    double alpha = 0.0;
    bool simes = false;
    QString folderName;
};

// Randomizations as the runs count them: negative counts run none.
int PermutationCount(qint64 value);
// "%s/<%d>/%s": a folder of the given name below the dataset.
QString OutputFolderPath(const DatasetProps& dataset, const QString& folderName);
