/*
 * Keeps the neighbour values in observed order and, once SetPermutation has run, also in shuffled
 * order for NeighbourValue to read.
 */
#include "MethodFunctor.h"

MethodFunctor::MethodFunctor(const WeightRowsCache* weightRows, const QVector<double>& neighbourValues)
    : mMutex(std::make_shared<QMutex>()), mWeightRows(weightRows), mNeighbourValues(neighbourValues)
{
}

void MethodFunctor::SetPermutation(const QVector<int>& shuffle)
{
    SetPermutation(shuffle, ShuffledValues(mNeighbourValues, shuffle));
}

// shuffledValues must come from this same shuffle, since NeighbourValue reads the two by the same
// index.
void MethodFunctor::SetPermutation(const QVector<int>& shuffle, const QVector<double>& shuffledValues)
{
    mPermutation = shuffle;
    mShuffledValues = shuffledValues;
    mPermuted = true;
}

QVector<double> MethodFunctor::ShuffledValues(const QVector<double>& values, const QVector<int>& shuffle)
{
    QVector<double> shuffled(shuffle.size());
    double* out = shuffled.data();
    const double* in = values.constData();
    const int count = values.size();
    for (int i = 0; i < shuffle.size(); ++i) {
        const int id = shuffle[i];
        // Values {5, 7, 9} with shuffle {2, 0, 1} give {9, 5, 7}.
        out[i] = id >= 0 && id < count ? in[id] : 0.0;
    }
    return shuffled;
}
