#include "MethodFunctor.h"

MethodFunctor::MethodFunctor(const WeightRowsCache* weightRows)
    : mMutex(std::make_shared<QMutex>()), mWeightRows(weightRows)
{
}

void MethodFunctor::SetPermutation(const QVector<int>& shuffle)
{
    mPermutation = shuffle;
    mPermuted = true;
}
