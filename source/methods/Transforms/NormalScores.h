#pragma once
// The normal scores of one interval: each usable value replaced by the standard normal quantile of
// its plotting position in the sorted values, optionally weighted and with ties ordered by the
// mean of each object's neighbourhood.

#include "PluginAPI.h"

#include <QVector>

struct ScoreEntry
{
    int index = 0;
    // The object's value; while ties are broken, the mean of its neighbourhood.
    double value = 0.0;
    // The object's share of the distribution; the shares of an interval sum to 1.
    double weight = 0.0;
    double position = 0.0;
};

// By value, equal values by index.
bool ScoreEntryBefore(const ScoreEntry& a, const ScoreEntry& b);

class NormalScores
{
public:
    enum class Outcome { Done, Canceled, NoWeight };

    // weights is null without a weight dataset; handle.set is null without tie-breaking.
    NormalScores(const VELT_ConstDataContainer& values, const VELT_ConstDataContainer* weights, WeightsAtT handle);

    // Fills scores: one double per value index with the missing record of the values joined with
    // that of the weights, and every index whose plotting position falls outside (0, 1) marked
    // missing as well. NoWeight when the usable weights sum to 0.
    Outcome Compute(VELT_DataContainer& scores);

private:
    bool BuildEntries(QVector<ScoreEntry>& entries) const;
    bool BreakTies(QVector<ScoreEntry>& entries) const;
    double LocalMean(const ScoreEntry& entry) const;
    static bool Canceled();

    const VELT_ConstDataContainer& mValues;
    const VELT_ConstDataContainer* mWeights;
    WeightsAtT mHandle;
    VELT_MissingData mMissing;
};
