// The builder's record blocks: every block reads back as it was added, whether its chunk is still in
// memory or has moved to the file, and the memory held stays within the budget.

#include "RecordBlockArena.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {
// Bytes that tell blocks and places within them apart.
QByteArray Pattern(int id, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((id * 131 + i * 7) & 0xFF);
    return bytes;
}

constexpr qint64 kLargestChunk = qint64(4) << 20;
} // namespace

TEST(RecordBlockArena, BlocksReadBackInMemoryAndFromTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Empty blocks, small ones, one that crosses a chunk's end and one larger than any chunk; with
    // no budget every chunk but the newest moves to the file.
    const std::vector<int> sizes { 0, 1, 72, 300, 65000, 1000, int(kLargestChunk) + 17, 5, 0, 4096 };
    for (const qint64 budget : { qint64(1) << 30, qint64(0), qint64(100000) }) {
        SCOPED_TRACE(budget);
        RecordBlockArena arena(folder.path(), budget);
        for (int round = 0; round < 40; ++round) {
            for (size_t k = 0; k < sizes.size(); ++k) {
                const int id = int(round * sizes.size() + k);
                ASSERT_EQ(arena.Add(Pattern(id, sizes[k])), id);
            }
        }
        ASSERT_EQ(arena.Count(), int(40 * sizes.size()));
        for (int id = 0; id < arena.Count(); ++id) {
            const QByteArray expected = Pattern(id, sizes[size_t(id) % sizes.size()]);
            QByteArray read;
            QByteArray viewed;
            ASSERT_TRUE(arena.Read(id, read));
            ASSERT_TRUE(arena.View(id, viewed));
            ASSERT_EQ(read, expected) << "block " << id;
            ASSERT_EQ(viewed, expected) << "block " << id;
        }
        if (budget < kLargestChunk) {
            EXPECT_LE(arena.HeldBytes(), budget + 2 * kLargestChunk + 64);
        }
    }
}

TEST(RecordBlockArena, ACopyOfItsOwnBlockSurvivesTheMoveOfThatBlocksChunk)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RecordBlockArena arena(folder.path(), 0);
    const QByteArray first = Pattern(1, 60000);
    ASSERT_EQ(arena.Add(first), 0);
    // A view of block 0 given back to Add while the chunk under it moves to the file, several times.
    for (int copy = 1; copy <= 4; ++copy) {
        QByteArray view;
        ASSERT_TRUE(arena.View(0, view));
        ASSERT_EQ(arena.Add(view), copy);
        QByteArray copied;
        ASSERT_TRUE(arena.Read(copy, copied));
        EXPECT_EQ(copied, first) << "copy " << copy;
    }
    QByteArray again;
    ASSERT_TRUE(arena.Read(0, again));
    EXPECT_EQ(again, first);
}

TEST(RecordBlockArena, UnknownIdsAndClearing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RecordBlockArena arena(folder.path(), 0);
    QByteArray bytes("left as it was");
    EXPECT_FALSE(arena.Read(0, bytes));
    EXPECT_TRUE(bytes.isEmpty());
    for (int id = 0; id < 100; ++id)
        arena.Add(Pattern(id, 20000));
    EXPECT_FALSE(arena.Read(-1, bytes));
    EXPECT_FALSE(arena.View(100, bytes));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);

    arena.Clear();
    EXPECT_EQ(arena.Count(), 0);
    EXPECT_EQ(arena.HeldBytes(), 0);
    EXPECT_FALSE(arena.Read(0, bytes));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    // It takes blocks again after clearing, numbered from 0.
    EXPECT_EQ(arena.Add(Pattern(7, 10)), 0);
    ASSERT_TRUE(arena.Read(0, bytes));
    EXPECT_EQ(bytes, Pattern(7, 10));
}
