#pragma once
// The realization stacks of the neutral models: datasets of many realizations of a variable
// under a null hypothesis, made whole or not at all. A stack that fails or is cancelled part way
// is removed again, so that the project keeps nothing of a run that did not finish.

#include "DataId.h"

#include <QString>

class MGeoData;

class NeutralModelRealizations
{
public:
    // Complete spatial randomness: count realizations of independent standard normal values per
    // object (or pixel) over the geography's time bounds, drawn in order from the data library's
    // generator and tagged "Normal scores"; the mask dataset's missing objects stay missing in
    // every realization. The id of the announced stack, or -1.
    static int GenerateUncorrelated(MGeoData& destination, const DataId& mask, int count, const QString& name);
};
