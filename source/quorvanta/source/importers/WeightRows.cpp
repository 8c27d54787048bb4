/*
 * Collects neighbour rows by object index and later copies them into a weight set under one time
 * stamp. Whether a row names its own object is noted as entries arrive, so storing needs no second
 * pass.
 */
#include "importers/WeightRows.h"

#include "AdjacencySet.h"
#include "importers/WeightIdentifiers.h"

#include <cmath>
#include <limits>

void WeightRows::SetRow(int objectIndex, const QVector<neighborDatum>& row)
{
    for (const neighborDatum& entry : row)
        mIncludesEgo = mIncludesEgo || entry.id == objectIndex;
    mRows[objectIndex] = row;
}

void WeightRows::Append(int objectIndex, int neighborIndex, float weight)
{
    mIncludesEgo = mIncludesEgo || neighborIndex == objectIndex;
    mRows[objectIndex].append(Entry(neighborIndex, weight));
}

bool WeightRows::StoreInto(AdjacencySet& set, const TimeStamp& stamp, bool& includeEgo, QString& error) const
{
    for (auto row = mRows.cbegin(); row != mRows.cend(); ++row) {
        QVector<neighborDatum> stored = row.value();
        // Squeezing works on the copy, so the set gets a vector without spare capacity and the
        // kept row is untouched.
        stored.squeeze();
        if (!set.AddToSpatialWeights(row.key(), stored, stamp, true)) {
            // Rows are keyed from 0 but the message counts objects from 1: key 4 is reported as 5.
            error = WeightIdentifiers::AbsentText(QString::number(row.key() + 1));
            return false;
        }
    }
    // Written only once every row is stored; a refusal leaves the caller's flag alone.
    includeEgo = mIncludesEgo;
    return true;
}

neighborDatum WeightRows::Entry(int neighborIndex, float weight)
{
    neighborDatum entry;
    entry.id = neighborIndex;
    entry.weight = weight;
    entry.angle = 0.0f;
    entry.distance = 0.0f;
    return entry;
}

bool WeightRows::ToWeight(double value, float& weight)
{
    // Converting a double beyond the float range is undefined, so the range is checked first.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    weight = static_cast<float>(value);
    return true;
}
