#pragma once
// Turnbull's method: for every location and interval the cases of the nearest neighbourhood that
// holds R people, judged against Poisson Monte Carlo runs that deal the total cases out in
// proportion to population. Writes the statistic, P-value and significance datasets, the cluster
// set and the map of the significance.

#include "CaseSlice.h"
#include "ClusterRunInputs.h"
#include "NewDatasetList.h"
#include "TurnbullClusters.h"

class ClusterSetRows;

class TurnbullRun
{
public:
    static constexpr int MethodId = 200;

    TurnbullRun(const QVector<MethodParameter>& values, MethodReport* report);

    bool Run();

private:
    enum class Outcome { Clusters, Skipped, Canceled };

    bool ReadValues();
    void CreateOutputs();
    Outcome AnalyseInterval(const Interval& interval, int index, int count, int clusterSetId);
    // The exceedance count of every object, storing some of the rows meanwhile; false when the
    // user cancelled.
    bool MonteCarlo(const CaseSlice& slice, const TurnbullClusters& clusters, const QVector<double>& observed,
                    const VELT_MissingData& outputMissing, ClusterSetRows& rows, QVector<int>& exceedances) const;
    void LogSkipped(const QVector<int>& skipped) const;
    QString Significance(const WeightedCluster& cluster, double p) const;
    void ShowMap(const QVector<Interval>& intervals, int clusterSetId) const;

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    NewDatasetList mList;
    ClusterRunInputs mInputs;
    int mThreshold = 0;
    QString mSignificantLabel;
    int mStatisticId = -1;
    int mPValueId = -1;
    int mSignificanceId = -1;
};
