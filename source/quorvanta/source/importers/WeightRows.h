#pragma once
// The rows a weight file reader has read, kept apart from the weight set until the whole file has
// been read, so that a file refused half-way leaves nothing behind.

#include "neighborDatum.h"

#include <QMap>
#include <QString>
#include <QVector>

class AdjacencySet;
class TimeStamp;

class WeightRows
{
public:
    // Replaces the object's row.
    void SetRow(int objectIndex, const QVector<neighborDatum>& row);
    // Adds a neighbour at the end of the object's row.
    void Append(int objectIndex, int neighborIndex, float weight);
    // Whether any row names its own object.
    bool IncludesEgo() const { return mIncludesEgo; }
    const QMap<int, QVector<neighborDatum>>& Rows() const { return mRows; }
    // Stores every row under the stamp and reports whether a row names its own object; false with
    // the error text when the set refuses a row (an object outside its geography).
    bool StoreInto(AdjacencySet& set, const TimeStamp& stamp, bool& includeEgo, QString& error) const;

    static neighborDatum Entry(int neighborIndex, float weight);
    // The value as a stored weight; false when it is not finite or beyond the float range.
    static bool ToWeight(double value, float& weight);

private:
    QMap<int, QVector<neighborDatum>> mRows;
    bool mIncludesEgo = false;
};
