#pragma once
// The split of a geography's object ids into blocks, about one per processor thread, and the
// parallel run of a functor over the blocks on Qt's global thread pool.

#include "PluginAPI.h"

#include <QVector>
#include <QtConcurrent>

using IdBlocks = QVector<QVector<int>>;

// Blocks of N / (ideal thread count) consecutive ids (at least 1), each holding in ascending order
// the ids the missing record does not mark; a block left empty is kept.
IdBlocks MakeIdBlocks(int objectCount, const VELT_MissingData& missing);

// Returns once a copy of the functor has processed every block.
template <class Functor>
void RunFunctorOnBlocks(IdBlocks& blocks, const Functor& functor)
{
    QtConcurrent::blockingMap(blocks, functor);
}
