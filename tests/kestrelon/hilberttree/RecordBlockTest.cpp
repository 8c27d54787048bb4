/*
 * Joins a record and its object bytes into one block, takes the block apart again and expects the
 * same ids, key, end flags and bytes. Shortened blocks must be refused.
 */
#include "coreHilbertRecord.h"

#include <gtest/gtest.h>

TEST(RecordBlock, MadeAndSplit)
{
    const coreHilbertRecord core(4, 9, RectInT(Rect2D { 1, 2, 3, 4 }, timeRange(5, 6, false, true)),
                                 0x0102030405060708ull);
    const QByteArray object("tpnt and the rest");
    const QByteArray block = coreHilbertRecord::MakeBlock(core, object);
    // 72 bytes, the big-endian length 17, then the bytes.
    ASSERT_EQ(72 + 4 + 17, block.size());
    // The object has 17 bytes, 0x11, with the high byte first.
    EXPECT_EQ("00000011", block.mid(72, 4).toHex().toStdString());

    coreHilbertRecord read;
    QByteArray readObject;
    ASSERT_TRUE(coreHilbertRecord::SplitBlock(block, read, readObject));
    EXPECT_EQ(object, readObject);
    EXPECT_EQ(4, read.mRecordId);
    EXPECT_EQ(9, read.mChainId);
    EXPECT_EQ(0x0102030405060708ull, read.mIndex);
    // The range (5, 6, false, true) has an open start and a closed end, stored as 0x0F.
    EXPECT_EQ(0x0F, read.mBounds.closedEnds);

    // Cut blocks and lengths that run past the end are refused.
    for (int size : { 0, 71, 75, 76, 92 })
        EXPECT_FALSE(coreHilbertRecord::SplitBlock(block.left(size), read, readObject)) << size;
}
