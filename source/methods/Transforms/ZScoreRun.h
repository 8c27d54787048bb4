#pragma once
// One z-score standardisation per time slice: within a time window, each interval's values minus
// the interval's mean over its population standard deviation, stored in a new decimal dataset
// beside the input dataset.

#include "NewDatasetList.h"
#include "PluginAPI.h"

#include <QVector>

class ZScoreRun
{
public:
    static constexpr int MethodId = 1;

    ZScoreRun(const QVector<MethodParameter>& values, MethodReport* report);

    bool Run();

    // The mean and the population standard deviation of the present values, in two passes so
    // that a large common offset does not cancel the spread. False when no value is present.
    static bool SliceMoments(const VELT_ConstDataContainer& values, double& mean, double& sd);

private:
    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    NewDatasetList mList;
};
