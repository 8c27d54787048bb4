/*
 * Turns values into normal scores by rank. BuildEntries gives each usable object a share of a
 * total weight of 1, Compute sorts the entries by value and, if a spatial weight set is present,
 * BreakTies reorders equal values by their local means. A running sum of the shares then yields
 * each object's plotting position, whose normal quantile is the score. mMissing collects the gaps
 * of the values and the weights and, at the end, objects without a quantile.
 */
#include "NormalScores.h"

#include <algorithm>

// The index settles equal values, which makes the order the same on each run although std::sort is
// not stable.
bool ScoreEntryBefore(const ScoreEntry& a, const ScoreEntry& b)
{
    if (a.value != b.value)
        return a.value < b.value;
    return a.index < b.index;
}

NormalScores::NormalScores(const VELT_ConstDataContainer& values, const VELT_ConstDataContainer* weights,
                           WeightsAtT handle)
    : mValues(values), mWeights(weights), mHandle(handle), mMissing(values.getMissingData())
{
    if (mWeights) {
        mMissing += mWeights->getMissingData();
        // A weight container shorter than the values leaves the rest without a weight.
        for (int i = mWeights->count(); i < mValues.count(); ++i)
            mMissing.setMissing(i);
    }
}

bool NormalScores::Canceled() { return VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled(); }

bool NormalScores::BuildEntries(QVector<ScoreEntry>& entries) const
{
    const int n = mValues.count();
    double weightSum = 0.0;
    int usable = 0;
    for (int i = 0; i < n; ++i) {
        if (mMissing.isMissing(i))
            continue;
        ++usable;
        if (mWeights)
            weightSum += mWeights->value(i);
    }
    // The negated test also stops a NaN sum, before it could be used as the divisor.
    if (mWeights && !(weightSum > 0.0))
        return false;
    entries.reserve(usable);
    for (int i = 0; i < n; ++i) {
        if (mMissing.isMissing(i))
            continue;
        // Weights 1 and 3 become shares 0.25 and 0.75; four unweighted values get 0.25 each.
        const double weight = mWeights ? mWeights->value(i) / weightSum : 1.0 / usable;
        entries.append({ i, mValues.value(i), weight, 0.0 });
    }
    return true;
}

// The object itself counts, so one without usable neighbours keeps its own value. A value of 5
// with neighbours 3 and 10 gives 18 / 3 = 6.
double NormalScores::LocalMean(const ScoreEntry& entry) const
{
    QVector<neighborDatum> row;
    VELT_GetSpatialWeights(mHandle, unsigned(entry.index), row, mValues.getMissingData());
    double sum = entry.value;
    int count = 1;
    for (const neighborDatum& neighbour : row) {
        if (neighbour.id < 0 || neighbour.id >= mValues.count() || mMissing.isMissing(neighbour.id))
            continue;
        sum += mValues.value(neighbour.id);
        ++count;
    }
    return sum / count;
}

// Needs sorted entries, because it finds ties as runs of adjacent equal values.
bool NormalScores::BreakTies(QVector<ScoreEntry>& entries) const
{
    for (int first = 0; first < entries.size();) {
        int end = first + 1;
        while (end < entries.size() && entries[end].value == entries[first].value)
            ++end;
        if (end - first > 1) {
            const double tie = entries[first].value;
            QVector<ScoreEntry> run(entries.begin() + first, entries.begin() + end);
            // The local mean stands in for the value only while the run is sorted; the tied value
            // is written back afterwards. Means that are equal again fall back to the index.
            for (ScoreEntry& entry : run)
                entry.value = LocalMean(entry);
            std::sort(run.begin(), run.end(), ScoreEntryBefore);
            for (int k = 0; k < run.size(); ++k)
                entries[first + k] = { run[k].index, tie, run[k].weight, 0.0 };
        }
        first = end;
        if (first < entries.size() && Canceled())
            return false;
    }
    return true;
}

NormalScores::Outcome NormalScores::Compute(VELT_DataContainer& scores)
{
    QVector<ScoreEntry> entries;
    if (!BuildEntries(entries))
        return Outcome::NoWeight;
    if (Canceled())
        return Outcome::Canceled;
    std::sort(entries.begin(), entries.end(), ScoreEntryBefore);
    if (mHandle.set && !BreakTies(entries))
        return Outcome::Canceled;

    QVector<double> z(mValues.count(), 0.0);
    double running = 0.0;
    for (const ScoreEntry& entry : entries) {
        running += entry.weight;
        double score = 0.0;
        // The position is the middle of the entry's share, which keeps it off 0 and 1: four equal
        // shares give 0.125, 0.375, 0.625 and 0.875.
        if (VELT_GetNormalQuantile(running - 0.5 * entry.weight, score))
            z[entry.index] = score;
        else
            mMissing.setMissing(entry.index);
    }
    if (Canceled())
        return Outcome::Canceled;
    const auto type = mValues.isRasterData() ? VELT_DataContainer::RasterDouble : VELT_DataContainer::VectorDouble;
    scores = VELT_DataContainer(type, z, mMissing);
    return Outcome::Done;
}
