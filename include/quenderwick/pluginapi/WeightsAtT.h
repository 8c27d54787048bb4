#pragma once
// The handle of one spatial weight set's rows at one time, taken before worker threads read them;
// both null when the rows could not be had. Plug-ins test it for being empty and pass it on.

#include "quenderwick_export.h"

#include <QVector>

class AdjacencySet;
class egoNeighbors;

struct QUENDERWICK_EXPORT WeightsAtT
{
    AdjacencySet* set = nullptr;
    QVector<egoNeighbors>* weights = nullptr;
};
