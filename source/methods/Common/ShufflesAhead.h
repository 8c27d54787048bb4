#pragma once
// The shuffles of a permutation test, arranged on Qt's global thread pool ahead of the runs that
// take them, each with the values it rearranges. The generator's outputs are drawn on the calling
// thread, in order, so a fixed seed gives the shuffles VELT_ShuffleIds would give one after another.

#include "PluginAPI.h"

#include <QFuture>

#include <deque>

class ShufflesAhead
{
public:
    struct Shuffle
    {
        QVector<int> ids;
        // values[ids[i]] for every position i.
        QVector<double> values;
    };

    ShufflesAhead(int objectCount, const VELT_MissingData& shuffled, int permutations, const QVector<double>& values);
    // Waits for the shuffles still being arranged.
    ~ShufflesAhead();
    ShufflesAhead(const ShufflesAhead&) = delete;
    ShufflesAhead& operator=(const ShufflesAhead&) = delete;

    // Draws the outputs of one more shuffle, unless every permutation has its shuffle already.
    void DrawNext();
    // The oldest shuffle not yet taken, once it is arranged.
    Shuffle Take();

private:
    IdShuffler mShuffler;
    QVector<double> mValues;
    int mPermutations;
    int mDrawn = 0;
    std::deque<QFuture<Shuffle>> mArranging;
    // Output buffers taken in turn, more than the shuffles in flight: one whose arrangement is
    // over is refilled in place.
    static constexpr int OutputBuffers = 3;
    QVector<quint32> mOutputs[OutputBuffers];
};
