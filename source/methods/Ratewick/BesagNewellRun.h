#pragma once
// Besag and Newell's method: for every location and interval the smallest neighbourhood holding k
// cases, its size and its Poisson P value, and a Monte Carlo test of the number of significant
// clusters. Writes the cluster-size and P-value datasets, the cluster set, the cluster counts in
// the log and the map of the P values.

#include "ClusterRunInputs.h"
#include "NewDatasetList.h"

class CaseSlice;
class BesagNewellClusters;
class ClusterSetRows;

class BesagNewellRun
{
public:
    static constexpr int MethodId = 210;

    BesagNewellRun(const QVector<MethodParameter>& values, MethodReport* report);

    bool Run();

private:
    enum class Outcome { Clusters, Skipped, Canceled };

    bool ReadValues();
    void CreateOutputs();
    Outcome AnalyseInterval(const Interval& interval, int index, int count, int clusterSetId);
    // The runs whose significant-cluster count reaches the observed one, storing some of the rows
    // meanwhile; false when the user cancelled. failed: a Poisson probability could not be found,
    // which stops the runs.
    bool CountTest(CaseSlice& slice, const BesagNewellClusters& clusters, int treeHandle,
                   const QVector<QPointF>& locations, ClusterSetRows& rows, int& exceedances, bool& failed) const;
    void ShowMap(const QVector<Interval>& intervals, int clusterSetId) const;

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    NewDatasetList mList;
    ClusterRunInputs mInputs;
    int mK = 0;
    int mSizeId = -1;
    int mPValueId = -1;
};
