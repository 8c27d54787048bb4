#pragma once
// What the Janus and Vesta statistics share around their kernels: the weight set precalculated for
// the evaluation intervals, the event values read as 64-bit integers, the output folder below the
// event dataset and the writing of a result matrix.

#include "NewDatasetList.h"
#include "PluginAPI.h"

#include <QSet>
#include <QVector>

#include "ExposureWindows.h"

// The geography of a run's event dataset, its object times, the output folder below the dataset
// and the neighbours of the weight set.
struct ExposureSetting
{
    int geographyId = -1;
    GeoProps geography;
    QString folder;
    QVector<Interval> objectTimes;
    ExposureNeighbours neighbours;

    // False, with the refusal shown and logged in the method's words, for a geography without
    // object times.
    bool Open(int eventsDatasetId, int weightSetId, bool useWeights, const QString& method);
};

enum class Precalculation { Done, Canceled, Failed };

// Precalculates the weights at the middle of every interval, with the progress up to 50 percent.
// A custom weight set that cannot be computed for an interval gets a warning line and is passed.
Precalculation PrecalculateWeights(int weightSetId, const QVector<Interval>& intervals, TimeFormat format);

// One event value per object of the dataset at the time; objects without a whole number join the
// missing set.
QVector<qint64> EventValues(int datasetId, qint64 time, int objectCount, QSet<int>& missing);
// The value as a 64-bit whole number; false for a text or a decimal with a fraction.
bool WholeNumber(const datum& value, qint64& number);

// The object weights at the time when the neighbours use weights; objects without one join the
// missing set.
void ReadObjectWeights(ExposureNeighbours& neighbours, int weightsDatasetId, qint64 time);

// "%s/<%d>": the folder below the dataset.
QString FolderBelow(int datasetId);

// Adds every row of the matrix as the values of the dataset at its interval.
void StoreRows(int datasetId, const QVector<Interval>& intervals, const QVector<QVector<double>>& rows,
               const QSet<int>& missing);
