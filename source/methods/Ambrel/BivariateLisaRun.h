#pragma once
// One run of the bivariate local Moran method: the ego dataset at the ego time against the
// weighted sum of the neighbours' values of the neighbour dataset at the neighbour time, with
// permutation p values, cluster labels and the global bivariate Moran's I. The results are stored
// for the ego dataset's no-change interval around the ego time.

#include "NewDatasetList.h"
#include "RunLog.h"

class BivariateLisaRun
{
public:
    static constexpr int MethodId = 110;
    static constexpr int ValueCount = 9;

    BivariateLisaRun(const QVector<MethodParameter>& values, MethodReport* report);
    bool Run();

private:
    bool ReadInputs();
    void CreateOutputs();
    // False, with the warning and the log line, when the values at the time are all the same.
    bool Standardise(const VELT_ConstDataContainer& data, int datasetId, qint64 time, const char* role,
                     QVector<double>& z) const;
    void Display() const;

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    RunLog mLog;
    int mEgoId = -1;
    qint64 mEgoTime = 0;
    int mNeighbourId = -1;
    qint64 mNeighbourTime = 0;
    int mPermutations = 0;
    int mWeightSetId = -1;
    double mAlpha = 0.0;
    bool mSimes = false;
    QString mFolderName;
    int mGeographyId = -1;
    GeoProps mGeography;
    Interval mInterval;
    NewDatasetList mList;
    // Ego z-scores, neighbour z-scores, lag, Ii, labels, p values.
    int mOutputs[6] = { -1, -1, -1, -1, -1, -1 };
};
