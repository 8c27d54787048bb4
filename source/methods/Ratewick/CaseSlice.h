#pragma once
// The case counts and populations of a geography's objects at one time: the objects with both
// values, the run's missing record (either value missing) and the two totals over the valid ones.

#include "PluginAPI.h"

#include <QVector>

class CaseSlice
{
public:
    CaseSlice(int caseDatasetId, int populationDatasetId, qint64 time);

    // The object count of the population data.
    int Count() const { return mCases.size(); }
    double Cases(int object) const { return mCases[object]; }
    double Population(int object) const { return mPopulations[object]; }
    bool IsMissing(int object) const { return missing.isMissing(object); }

    const QVector<double>& AllCases() const { return mCases; }
    const QVector<double>& AllPopulations() const { return mPopulations; }

    VELT_MissingData missing;
    QVector<int> valid;
    double totalCases = 0.0;
    double totalPopulation = 0.0;

private:
    QVector<double> mCases;
    QVector<double> mPopulations;
};

// The data intervals of the two datasets (realization 0) merged and cut to [start, end].
QVector<Interval> CaseAnalysisIntervals(int caseDatasetId, int populationDatasetId, qint64 start, qint64 end);
