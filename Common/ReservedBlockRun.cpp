/*
 * Takes the whole run in the constructor, fills it through Write, and lets Keep or the destructor
 * settle which ids stay with the store.
 */
#include "ReservedBlockRun.h"

#include "velt_error.h"

ReservedBlockRun::ReservedBlockRun(DataManager& store, const QVector<int>& sizes)
    : mStore(store), mSizes(sizes), mPlace(store.ReserveRun(sizes)),
      mWritten(new std::atomic<bool>[size_t(sizes.size())])
{
    // The destructor does not run after a throw here, so a failed reservation is never given back.
    if (mPlace.first < 0)
        VELT_FAIL("Can't write value block");
    // Blocks lie back to back: sizes 10, 20 and 5 from offset 100 start at 100, 110 and 130.
    qint64 offset = mPlace.offset;
    for (int k = 0; k < sizes.size(); ++k) {
        mOffsets.push_back(offset);
        offset += sizes[k];
        mWritten[size_t(k)] = false;
    }
}

ReservedBlockRun::~ReservedBlockRun()
{
    if (!mKept)
        mStore.GiveBackRun(mPlace, mSizes.size());
}

bool ReservedBlockRun::Write(int k, const std::vector<BlockRunPiece>& pieces)
{
    VELT_ASSERT_MSG(k >= 0 && k < mSizes.size() && !mKept, "No such reserved block");
    qint64 given = 0;
    for (const BlockRunPiece& piece : pieces)
        given += piece.size;
    VELT_ASSERT_MSG(given == mSizes[k], "Data block too small");
    if (!DataManager::WritePiecesAt(mPlace.fd, mOffsets[size_t(k)], pieces))
        return false;
    // Set only once the write has succeeded, because Keep deletes each block still false.
    mWritten[size_t(k)] = true;
    return true;
}

void ReservedBlockRun::Keep()
{
    if (mKept)
        return;
    mKept = true;
    for (int k = 0; k < mSizes.size(); ++k)
        if (!mWritten[size_t(k)])
            mStore.DeleteBlock(mPlace.first + k);
}
