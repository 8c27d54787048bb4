#pragma once
// A run of new blocks whose place in the block file is taken first and whose bytes are written
// afterwards, block by block, from any thread and in any order: so that each block can be written
// by the thread that made it while its bytes are still in that processor's cache. The run is placed
// where AddBlockRun would place it. Blocks not written by the time the run is kept are given back,
// and a run never kept is given back whole, leaving the store as it was when nothing was stored
// after it.

#include "common_export.h"

#include "DataManager.h"

#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class COMMON_EXPORT ReservedBlockRun
{
public:
    // Ids FirstId(), FirstId() + 1, ... for blocks of the given sizes, in order. Raises velt_error,
    // taking nothing, when the file cannot be lengthened to hold them.
    ReservedBlockRun(DataManager& store, const QVector<int>& sizes);
    ~ReservedBlockRun();
    ReservedBlockRun(const ReservedBlockRun&) = delete;
    ReservedBlockRun& operator=(const ReservedBlockRun&) = delete;

    int FirstId() const { return mPlace.first; }
    // Writes block k, gathered from the pieces, which must add up to its size. Safe from several
    // threads at once for different blocks; the store must stay open. False when the write fails:
    // the block counts as unwritten.
    bool Write(int k, const std::vector<BlockRunPiece>& pieces);
    // The written blocks are the store's; the others are given back. Call once, after every Write.
    void Keep();

private:
    DataManager& mStore;
    const QVector<int> mSizes;
    DataManager::RunPlace mPlace;
    std::vector<qint64> mOffsets;
    std::unique_ptr<std::atomic<bool>[]> mWritten;
    bool mKept = false;
};
