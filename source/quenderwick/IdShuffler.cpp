#include "IdShuffler.h"

#include "MersenneTwister.h"
#include "velt_error.h"

#include <climits>
#include <cstddef>
#include <numeric>
#include <utility>

namespace {
// A Fisher-Yates shuffle from the front over m places, place k swapping with the index
// RandomIndexFrom(k, m) would draw from outputs[k]. Targets a few swaps ahead are prefetched: the
// places lie anywhere in the array and the outputs are all known.
template <class Swap>
void FisherYates(const QVector<quint32>& outputs, int m, const int* places, Swap swap)
{
    constexpr int Ahead = 16;
    const int steps = outputs.size();
    const quint32* drawn = outputs.constData();
    for (int k = 0; k < steps; ++k) {
        if (k + Ahead < steps)
            __builtin_prefetch(places + RandomIndexOf(drawn[k + Ahead], k + Ahead, m), 1);
        swap(k, RandomIndexOf(drawn[k], k, m));
    }
}
} // namespace

IdShuffler::IdShuffler(unsigned n, const VELT_MissingData& missing) : mCount(0), mAllTakePart(missing.noneMissing())
{
    // Ids are ints; a count beyond their range cannot be shuffled.
    VELT_ASSERT(n <= static_cast<unsigned>(INT_MAX));
    mCount = static_cast<int>(n);
    if (mAllTakePart)
        return;
    mTakingPart.reserve(std::size_t(mCount));
    for (int i = 0; i < mCount; ++i)
        if (!missing.isMissing(i))
            mTakingPart.push_back(i);
}

QVector<quint32> IdShuffler::Draw() const
{
    QVector<quint32> outputs;
    Draw(outputs);
    return outputs;
}

void IdShuffler::Draw(QVector<quint32>& outputs) const
{
    const int m = mAllTakePart ? mCount : int(mTakingPart.size());
    outputs.resize(m > 1 ? m - 1 : 0);
    MersenneTwisterFill(outputs.data(), outputs.size());
}

QVector<int> IdShuffler::Arrange(const QVector<quint32>& outputs) const
{
    QVector<int> result;
    Arrange(outputs, result);
    return result;
}

void IdShuffler::Arrange(const QVector<quint32>& outputs, QVector<int>& result) const
{
    if (!result.isDetached())
        result = QVector<int>();
    result.resize(mCount);
    int* places = result.data();
    std::iota(places, places + mCount, 0);
    if (mAllTakePart) {
        VELT_ASSERT(outputs.size() == (mCount > 1 ? mCount - 1 : 0));
        FisherYates(outputs, mCount, places, [places](int k, int c) { std::swap(places[k], places[c]); });
        return;
    }
    const int m = int(mTakingPart.size());
    VELT_ASSERT(outputs.size() == (m > 1 ? m - 1 : 0));
    // The ids that take part are shuffled among themselves, and the result follows each exchange.
    std::vector<int> ids = mTakingPart;
    int* p = ids.data();
    FisherYates(outputs, m, p, [p, places](int k, int c) {
        std::swap(p[k], p[c]);
        std::swap(places[p[k]], places[p[c]]);
    });
}
