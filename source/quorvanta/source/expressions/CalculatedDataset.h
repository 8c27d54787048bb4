#pragma once
// Fills a dataset the calculator has just created with the values of its formula: for every
// object, at every time the result needs, in every realization. Datasets stored by time slices
// (and all raster datasets) get one slice per stamp of the merged stamps of the datasets read;
// datasets stored by time series get each object's merged stamps. Integer results are stored in
// 32 bits; results outside that range are left missing and counted.

#include "expressions/ThrottledProgress.h"

#include <MDatum.h>
#include <TimeStamp.h>

#include <QList>
#include <QVector>

class MDataSource;
class MGeoData;
class MParseNode;

class CalculatedDataset
{
public:
    // referenced: the ids the formula reads with $(...); the tree is not owned.
    CalculatedDataset(MParseNode& tree, const QList<int>& referenced, MGeoData& geography, int datasetId,
                      int realizationCount, bool timeSeries);

    // Throws ThrottledProgress::Cancelled when the user cancels, velt_error when the data library
    // refuses the values.
    void Fill();
    qint64 OutOfRangeCount() const { return mOutOfRange; }

private:
    template <typename T>
    void FillSlices();
    template <typename T>
    void FillSeries();
    // The value as the new dataset stores it; false for a missing or unstorable value.
    bool Take(const MDatum& value, double* out);
    bool Take(const MDatum& value, int* out);
    bool Take(const MDatum& value, QString* out);
    QList<TimeStamp> SliceStamps() const;
    QList<TimeStamp> ObjectStamps(int object, int realization) const;
    int Served(int datasetId, int realization) const;

    MParseNode& mTree;
    const QList<int> mReferenced;
    MGeoData& mGeography;
    MDataSource& mSource;
    const int mDatasetId;
    const int mRealizations;
    const bool mTimeSeries;
    const int mObjects;
    ThrottledProgress mProgress;
    qint64 mOutOfRange = 0;
};
