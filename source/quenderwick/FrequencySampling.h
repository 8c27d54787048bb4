#pragma once
// The rule by which a vector dataset's value table is counted again: every present value while
// there are at most FrequencyLimit of them in all, otherwise a random sample of about that many,
// each value kept when its own draw x of the library's uniform sequence has x / 2^32 <= the
// limit over the present values. Values are visited in slice order, missing ones take no draw,
// and counting stops once the table holds more than FrequencyLimit entries.

#include "MVectorDataset.h"
#include "MersenneTwister.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

struct FrequencySampler
{
    explicit FrequencySampler(qint64 total)
        : probability(total > 0 ? double(MVectorDataset::FrequencyLimit) / double(total) : 1.0),
          sampling(probability < 1.0),
          // draw / 2^32 <= p exactly when draw <= floor(p 2^32): the scaling by 2^32 is exact.
          largestKept(sampling ? quint32(std::floor(probability * 4294967296.0)) : 0xFFFFFFFFu)
    {
    }
    bool Keep() const { return !sampling || Keeps(MersenneTwisterNext()); }
    bool Keeps(quint32 draw) const { return draw <= largestKept; }

    double probability;
    bool sampling;
    quint32 largestKept;
};

// Counts slices into a table by the rule, for a known number of present values in all.
template <typename T>
class SampledFrequencyCount
{
public:
    SampledFrequencyCount(QMap<T, int>& table, qint64 present) : mTable(table), mSampler(present) {}

    bool Full() const { return mTable.size() > MVectorDataset::FrequencyLimit; }

    // The slice's values in object order; fill(outputs, count) gives the next draws of the uniform
    // sequence, and is asked for exactly one draw per present value visited.
    template <typename Fill>
    void Count(const T* values, int size, const QSet<int>& missing, Fill fill)
    {
        const auto isMissing = [&missing](int id) { return !missing.isEmpty() && missing.contains(id); };
        if (!mSampler.sampling) {
            for (int id = 0; id < size && !Full(); ++id)
                if (!isMissing(id))
                    ++mTable[values[id]];
            return;
        }
        // The draws of a run of objects are taken at once: a run is short enough that the table
        // cannot fill up within it, each kept value adding at most one entry.
        for (int id = 0; id < size && !Full();) {
            const int run = std::min(size - id, MVectorDataset::FrequencyLimit + 1 - mTable.size());
            int wanted = 0;
            for (int k = id; k < id + run; ++k)
                wanted += !isMissing(k);
            mDraws.resize(size_t(wanted));
            fill(mDraws.data(), wanted);
            if (missing.isEmpty()) {
                for (int d = 0; d < run; ++d)
                    if (mSampler.Keeps(mDraws[size_t(d)]))
                        ++mTable[values[id + d]];
            } else {
                for (int k = id, d = 0; k < id + run; ++k)
                    if (!isMissing(k) && mSampler.Keeps(mDraws[size_t(d++)]))
                        ++mTable[values[k]];
            }
            id += run;
        }
    }

private:
    QMap<T, int>& mTable;
    const FrequencySampler mSampler;
    std::vector<quint32> mDraws;
};
