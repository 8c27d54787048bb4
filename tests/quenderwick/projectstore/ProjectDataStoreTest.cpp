/*
 * Runs data blocks through the store's whole cycle: saved under ids, written to a QDataStream,
 * dropped by a reset and restored from the same bytes. The free functions and ProjectDataManager()
 * work on one shared store, so each test initializes it on its own temporary directory before use
 * and clears it at the end. The stream holds the next id and the block count, then an id and its
 * bytes.
 */
#include "ProjectDataStore.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

// Save, reset, restore: the same ids, bytes and next id, with and without compression.
TEST(ProjectDataStore, SaveResetRestoreRoundTrip)
{
    QTemporaryDir dir;
    // The second round initializes again without clearing first, and ids must still start at 0.
    for (bool compress : { false, true }) {
        InitializeDataManager(dir.path(), 20971520);
        std::map<int, QByteArray> kept;
        for (int i = 0; i < 50; ++i) {
            const QByteArray bytes = QByteArray::number(i * 7919).repeated(i + 1);
            const int id = SaveDataBlock(bytes);
            EXPECT_EQ(i, id);
            if (i % 3 == 1)
                DeleteDataBlock(id); // only ever cached: nothing on file
            else
                kept[id] = bytes;
        }
        // The loop deleted id 4, as 4 % 3 is 1, so this update must bring a deleted id back. That
        // makes 33 + 1 = 34 blocks to restore.
        ProjectDataManager().UpdateBlock(4, "rewritten");
        kept[4] = "rewritten";

        QByteArray saved;
        {
            QDataStream out(&saved, QIODevice::WriteOnly);
            ASSERT_TRUE(SaveProjectData(out, compress));
        }
        ResetDataManager();
        EXPECT_EQ(0, ProjectDataManager().NextBlockId());
        QByteArray read;
        EXPECT_FALSE(ReadDataBlock(0, read));

        QDataStream in(saved);
        ASSERT_TRUE(RestoreProjectData(in, compress));
        EXPECT_TRUE(in.atEnd());
        // Id 49 was deleted and 48 is the highest kept, so 50 can come neither from the block
        // count nor from the largest restored id.
        EXPECT_EQ(50, ProjectDataManager().NextBlockId());
        EXPECT_EQ(int(kept.size()), ProjectDataManager().BlockCount());
        for (const auto& entry : kept) {
            ASSERT_TRUE(ReadDataBlock(entry.first, read)) << entry.first;
            EXPECT_EQ(entry.second, read);
        }
        EXPECT_FALSE(ReadDataBlock(1, read));
        EXPECT_EQ(50, SaveDataBlock("next")) << "new ids continue after the restored ones";
    }
    ClearDataManager();
}

TEST(ProjectDataStore, CompressedBlocksUseQtsForm)
{
    QTemporaryDir dir;
    InitializeDataManager(dir.path(), 1000);
    SaveDataBlock(QByteArray(64, 'z'));
    QByteArray saved;
    {
        QDataStream out(&saved, QIODevice::WriteOnly);
        ASSERT_TRUE(SaveProjectData(out, true));
    }
    QDataStream in(saved);
    qint32 nextId = 0, count = 0, id = -1;
    QByteArray packed;
    in >> nextId >> count >> id >> packed;
    EXPECT_EQ(1, nextId);
    EXPECT_EQ(1, count);
    EXPECT_EQ(0, id);
    // A 4-byte big-endian length, then a zlib stream (0x78 0xDA at level 9).
    ASSERT_GE(packed.size(), 6);
    // The explicit length is needed because the literal starts with null bytes. 0x40 is 64, the
    // unpacked size.
    EXPECT_EQ(QByteArray("\0\0\0\x40", 4), packed.left(4));
    EXPECT_EQ(char(0x78), packed[4]);
    EXPECT_EQ(char(0xDA), packed[5]);
    EXPECT_EQ(QByteArray(64, 'z'), qUncompress(packed));
    ClearDataManager();
}
