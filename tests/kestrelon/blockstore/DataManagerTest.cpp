#include "DataManager.h"
#include "DataManagerInspector.h"
#include "FileSizeLimit.h"
#include "ReservedBlockRun.h"
#include "velt_error.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace {
QByteArray Filled(int size, char c) { return QByteArray(size, c); }

// A store whose budget of 100 sends every block of more than 84 bytes straight to the file.
class SmallStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.SetTemporaryFolder(dir.path());
        store.SetCacheBudget(100);
        store.OpenTemporaryFile();
    }

    std::vector<SlotView> Slots() { return DataManagerInspector(store).Slots(); }

    QTemporaryDir dir;
    DataManager store;
};

// The bytes as consecutive pieces of the given length (the last one shorter).
std::vector<BlockRunPiece> Pieces(const QByteArray& bytes, int length)
{
    std::vector<BlockRunPiece> pieces;
    for (int at = 0; at < bytes.size(); at += length)
        pieces.push_back(BlockRunPiece { bytes.constData() + at, std::min(length, bytes.size() - at) });
    return pieces;
}

void ExpectSlots(const std::vector<SlotView>& expected, const std::vector<SlotView>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].blockId, actual[i].blockId) << "slot " << i;
        EXPECT_EQ(expected[i].offset, actual[i].offset) << "slot " << i;
        EXPECT_EQ(expected[i].size, actual[i].size) << "slot " << i;
        EXPECT_EQ(expected[i].inUse, actual[i].inUse) << "slot " << i;
    }
}
} // namespace

TEST_F(SmallStore, BlocksOverBudgetGoStraightToFile)
{
    DataManagerInspector look(store);
    // 84 + 16 = 100 fits the budget exactly; 85 + 16 does not.
    const int fits = store.AddBlock(Filled(84, 'a'));
    const int over = store.AddBlock(Filled(85, 'b'));
    EXPECT_TRUE(look.IsDirty(fits));
    EXPECT_FALSE(look.HasSlot(fits));
    EXPECT_FALSE(look.IsCached(over));
    ASSERT_TRUE(look.HasSlot(over));
    QByteArray read;
    ASSERT_TRUE(store.ReadBlock(over, read));
    EXPECT_EQ(Filled(85, 'b'), read);
    EXPECT_FALSE(look.IsCached(over)) << "a block over budget is read from the file each time";
    EXPECT_EQ("", look.Check());
}

TEST_F(SmallStore, ShrinkStaysGrowMovesToEnd)
{
    const int a = store.AddBlock(Filled(100, 'a'));
    const int b = store.AddBlock(Filled(100, 'b'));
    const int c = store.AddBlock(Filled(100, 'c'));
    ExpectSlots({ { a, 0, 100, true }, { b, 100, 100, true }, { c, 200, 100, true } }, Slots());

    store.UpdateBlock(b, Filled(90, 'B'));
    ExpectSlots({ { a, 0, 100, true }, { b, 100, 90, true }, { -1, 190, 10, false }, { c, 200, 100, true } }, Slots());

    // Growing frees the old place (merged with the free rest above it) and appends.
    store.UpdateBlock(b, Filled(150, 'G'));
    ExpectSlots({ { a, 0, 100, true }, { -1, 100, 100, false }, { c, 200, 100, true }, { b, 300, 150, true } },
                Slots());
    EXPECT_EQ(std::vector<qint64>({ 100 }), DataManagerInspector(store).FreeSizes());

    QByteArray read;
    ASSERT_TRUE(store.ReadBlock(b, read));
    EXPECT_EQ(Filled(150, 'G'), read);
    ASSERT_TRUE(store.ReadBlock(c, read));
    EXPECT_EQ(Filled(100, 'c'), read);
    EXPECT_EQ("", DataManagerInspector(store).Check());
}

TEST_F(SmallStore, FreeingThreeNeighboursLeavesOneSlot)
{
    // Upper, lower, middle; then middle, lower, upper with a block above them.
    const int orders[2][3] = { { 2, 0, 1 }, { 1, 0, 2 } };
    for (const auto& order : orders) {
        store.OpenTemporaryFile();
        int ids[3];
        for (int i = 0; i < 3; ++i)
            ids[i] = store.AddBlock(Filled(100, char('a' + i)));
        const bool withTop = order[0] == 1;
        int top = -1;
        if (withTop)
            top = store.AddBlock(Filled(100, 'z'));
        for (int i : order) {
            EXPECT_TRUE(store.DeleteBlock(ids[i]));
            EXPECT_EQ("", DataManagerInspector(store).Check());
        }
        if (withTop)
            ExpectSlots({ { -1, 0, 300, false }, { top, 300, 100, true } }, Slots());
        else
            ExpectSlots({ { -1, 0, 300, false } }, Slots());
        // The free space is reused from its start.
        const int again = store.AddBlock(Filled(120, 'n'));
        EXPECT_EQ(0, DataManagerInspector(store).SlotOffset(again));
        EXPECT_EQ(std::vector<qint64>({ 180 }), DataManagerInspector(store).FreeSizes());
    }
}

TEST_F(SmallStore, NewBlocksTakeTheSmallestFreeSlotThatFits)
{
    store.AddBlock(Filled(200, 'a'));
    const int b = store.AddBlock(Filled(90, 'b'));
    store.AddBlock(Filled(200, 'c'));
    const int d = store.AddBlock(Filled(150, 'd'));
    store.AddBlock(Filled(200, 'e'));
    store.DeleteBlock(b);
    store.DeleteBlock(d);
    EXPECT_EQ(std::vector<qint64>({ 90, 150 }), DataManagerInspector(store).FreeSizes());
    const int n = store.AddBlock(Filled(85, 'n'));
    EXPECT_EQ(200, DataManagerInspector(store).SlotOffset(n));
    EXPECT_EQ(std::vector<qint64>({ 5, 150 }), DataManagerInspector(store).FreeSizes());
    const int m = store.AddBlock(Filled(150, 'm'));
    EXPECT_EQ(490, DataManagerInspector(store).SlotOffset(m));
    EXPECT_EQ(std::vector<qint64>({ 5 }), DataManagerInspector(store).FreeSizes());
    EXPECT_EQ("", DataManagerInspector(store).Check());
}

TEST_F(SmallStore, DeletingABlockThatNeverReachedTheFile)
{
    const int id = store.AddBlock("tiny");
    EXPECT_FALSE(store.DeleteBlock(id));
    QByteArray read;
    EXPECT_FALSE(store.ReadBlock(id, read));
    EXPECT_TRUE(Slots().empty());
    EXPECT_EQ(0, DataManagerInspector(store).CacheCount());
}

TEST_F(SmallStore, PrefixOfAShortBlock)
{
    const int id = store.AddBlock("abc");
    char dest[8] = { 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x' };
    ASSERT_TRUE(store.ReadBlockPrefix(id, dest, 8));
    EXPECT_EQ(std::string("abcxxxxx"), std::string(dest, 8));
    const int onFile = store.AddBlock(Filled(200, 'f'));
    ASSERT_TRUE(store.ReadBlockPrefix(onFile, dest, 2));
    EXPECT_EQ(std::string("ffcxxxxx"), std::string(dest, 8));
    EXPECT_FALSE(store.ReadBlockPrefix(99, dest, 2));
}

TEST_F(SmallStore, SaveWithWrongListWritesNothing)
{
    const int a = store.AddBlock("one");
    const int b = store.AddBlock("two");
    QByteArray saved;
    QDataStream out(&saved, QIODevice::WriteOnly);
    EXPECT_FALSE(store.SaveData(nullptr, out, { a }));
    EXPECT_FALSE(store.SaveData(nullptr, out, { a, a }));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_THROW(store.SaveData(nullptr, out, { a, 7 }), velt_error);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(store.SaveData(nullptr, out, { b, a }));
}

TEST_F(SmallStore, SaveFollowsTheGivenOrder)
{
    const int a = store.AddBlock("A");
    const int b = store.AddBlock("BB");
    QByteArray saved;
    QDataStream out(&saved, QIODevice::WriteOnly);
    ASSERT_TRUE(store.SaveData(nullptr, out, { b, a }));
    // Big-endian: next id 2, count 2, id 1, length 2 "BB", id 0, length 1 "A" (laid out by hand).
    const char expected[] = "\0\0\0\2"
                            "\0\0\0\2"
                            "\0\0\0\1"
                            "\0\0\0\2"
                            "BB"
                            "\0\0\0\0"
                            "\0\0\0\1"
                            "A";
    EXPECT_EQ(QByteArray(expected, sizeof expected - 1), saved);
}

TEST_F(SmallStore, EmptyStoreSavesItsNextId)
{
    store.DeleteBlock(store.AddBlock("gone"));
    QByteArray saved;
    {
        QDataStream out(&saved, QIODevice::WriteOnly);
        ASSERT_TRUE(store.SaveData(nullptr, out, {}));
    }
    EXPECT_EQ(QByteArray("\0\0\0\1\0\0\0\0", 8), saved);
    DataManager other;
    other.OpenTemporaryFile();
    QDataStream in(saved);
    ASSERT_TRUE(other.RestoreData(in, nullptr));
    EXPECT_EQ(1, other.NextBlockId());
    EXPECT_EQ(0, other.BlockCount());
}

TEST_F(SmallStore, ClearForgetsSlotsAndDeletesTheFile)
{
    store.AddBlock(Filled(200, 'a'));
    const QString name = DataManagerInspector(store).FileName();
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith("DM"));
    EXPECT_EQ(QDir(dir.path()).absolutePath(), QFileInfo(name).absolutePath());
    EXPECT_TRUE(QFile::exists(name));
    store.Clear();
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_TRUE(Slots().empty());
    EXPECT_EQ(0, DataManagerInspector(store).FileEnd());
    // A fresh file after a reset, ids from 0 again.
    store.OpenTemporaryFile();
    EXPECT_EQ(0, store.AddBlock(Filled(200, 'b')));
    EXPECT_EQ("", DataManagerInspector(store).Check());
}

TEST(DataManager, DestructorDeletesTheFileAndDropsDirtyBlocks)
{
    QTemporaryDir dir;
    QString name;
    {
        DataManager store;
        store.SetTemporaryFolder(dir.path());
        store.SetCacheBudget(1000);
        store.OpenTemporaryFile();
        store.AddBlock("still dirty");
        name = DataManagerInspector(store).FileName();
        EXPECT_TRUE(QFile::exists(name));
    }
    EXPECT_FALSE(QFile::exists(name));
}

TEST(DataManager, UnusableFolderRaisesOpened)
{
    DataManager store;
    store.SetTemporaryFolder("/proc/no-such-folder");
    try {
        store.OpenTemporaryFile();
        FAIL() << "no exception";
    } catch (const velt_error& e) {
        EXPECT_EQ(0, std::string(e.what()).rfind("\"opened\"", 0)) << e.what();
    }
}

TEST(DataManager, ProgressStepsAndCancel)
{
    DataManager store;
    store.SetCacheBudget(1 << 20);
    store.OpenTemporaryFile();
    QVector<int> order;
    for (int i = 0; i < 2500; ++i)
        order.append(store.AddBlock(QByteArray::number(i)));

    static std::vector<int> seen;
    static int cancelAt;
    auto record = [](int percent, const char* text) {
        EXPECT_EQ(nullptr, text);
        seen.push_back(percent);
        return int(seen.size()) != cancelAt;
    };
    seen.clear();
    cancelAt = -1;
    QByteArray saved;
    {
        QDataStream out(&saved, QIODevice::WriteOnly);
        ASSERT_TRUE(store.SaveData(record, out, order));
    }
    // Step 2500 / 1000 = 2: calls after blocks 0, 2, ..., 2498 with i * 100 / 2500.
    ASSERT_EQ(1250u, seen.size());
    EXPECT_EQ(0, seen[0]);
    EXPECT_EQ(4, seen[50]);     // block 100
    EXPECT_EQ(99, seen.back()); // block 2498

    DataManager other;
    other.OpenTemporaryFile();
    seen.clear();
    cancelAt = 3;
    QDataStream in(saved);
    EXPECT_FALSE(other.RestoreData(in, record));
    EXPECT_EQ(3u, seen.size());

    seen.clear();
    cancelAt = 2;
    QByteArray partial;
    QDataStream out(&partial, QIODevice::WriteOnly);
    EXPECT_FALSE(store.SaveData(record, out, order));
    EXPECT_EQ(2u, seen.size());
}

namespace {
QByteArray SavedStore(const std::vector<QByteArray>& blocks, bool compress)
{
    DataManager store;
    store.OpenTemporaryFile();
    for (const QByteArray& b : blocks)
        store.AddBlock(b);
    QByteArray saved;
    QDataStream out(&saved, QIODevice::WriteOnly);
    EXPECT_TRUE(store.SaveProjectData(out, compress));
    return saved;
}

bool Restores(const QByteArray& saved, bool compressed)
{
    DataManager store;
    store.OpenTemporaryFile();
    QDataStream in(saved);
    const bool ok = compressed ? store.RestoreProjectData(in, true) : store.RestoreData(in, nullptr);
    EXPECT_EQ("", DataManagerInspector(store).Check());
    return ok;
}

QByteArray Be32(qint32 v)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << v;
    return b;
}
} // namespace

TEST(DataManager, DamagedStreamsAreRefused)
{
    const std::vector<QByteArray> blocks = { "first block", QByteArray(300, 'x'), "", "last" };
    for (bool compressed : { false, true }) {
        const QByteArray good = SavedStore(blocks, compressed);
        ASSERT_TRUE(Restores(good, compressed));
        // Every truncation fails cleanly.
        for (int cut = 0; cut < good.size(); ++cut)
            EXPECT_FALSE(Restores(good.left(cut), compressed)) << "cut at " << cut;
    }
    struct Case
    {
        const char* what;
        QByteArray stream;
    };
    const Case cases[] = {
        { "negative next id", Be32(-1) + Be32(0) },
        { "negative count", Be32(5) + Be32(-2) },
        { "count above the next id", Be32(1) + Be32(2) + Be32(0) + Be32(1) + "a" + Be32(0) + Be32(1) + "b" },
        { "count beyond the bytes left", Be32(2000000000) + Be32(1000000000) + Be32(0) + Be32(0) },
        { "id at the next id", Be32(1) + Be32(1) + Be32(1) + Be32(1) + "a" },
        { "negative id", Be32(3) + Be32(1) + Be32(-4) + Be32(1) + "a" },
        { "repeated id", Be32(3) + Be32(2) + Be32(0) + Be32(1) + "a" + Be32(0) + Be32(1) + "b" },
        { "length beyond the bytes left", Be32(3) + Be32(1) + Be32(0) + Be32(1000000) + "abc" },
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Restores(c.stream, false)) << c.what;

    // Compressed blocks: a forged length, damaged zlib data, a short header.
    const QByteArray packed = qCompress(QByteArray(1000, 'q'), 9);
    QByteArray forged = packed;
    forged[0] = char(0x7F);
    QByteArray damaged = packed;
    damaged[damaged.size() - 3] = char(damaged[damaged.size() - 3] ^ 0x55);
    const QByteArray shortHeader("\0\0", 2);
    for (const QByteArray& block : { forged, damaged, shortHeader }) {
        QByteArray stream = Be32(1) + Be32(1) + Be32(0) + Be32(block.size()) + block;
        EXPECT_FALSE(Restores(stream, true));
    }
}

TEST(DataManager, RestoreKeepsExistingBlocksAndReplacesRepeatedIds)
{
    DataManager store;
    store.SetCacheBudget(0);
    store.OpenTemporaryFile();
    store.AddBlock("zero");
    store.AddBlock("one");
    const QByteArray saved = SavedStore({ "ZERO" }, false);
    QDataStream in(saved);
    ASSERT_TRUE(store.RestoreData(in, nullptr));
    QByteArray read;
    ASSERT_TRUE(store.ReadBlock(0, read));
    EXPECT_EQ(QByteArray("ZERO"), read);
    ASSERT_TRUE(store.ReadBlock(1, read));
    EXPECT_EQ(QByteArray("one"), read);
    EXPECT_EQ(2, store.NextBlockId()) << "ids already handed out stay taken";
    EXPECT_EQ("", DataManagerInspector(store).Check());
}

TEST(DataManager, StreamWriteFailureIsAFailure)
{
    DataManager store;
    store.OpenTemporaryFile();
    store.AddBlock("abc");
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    QDataStream out(&readOnly);
    EXPECT_FALSE(store.SaveData(nullptr, out, { 0 }));
}

TEST(DataManager, FullDiskSurfacesAsAnError)
{
    QTemporaryDir dir;
    DataManager store;
    store.SetTemporaryFolder(dir.path());
    store.SetCacheBudget(5000);
    store.OpenTemporaryFile();
    const int first = store.AddBlock(QByteArray(3000, 'a'));
    const QByteArray saved = SavedStore({ QByteArray(5000, 'x') }, false);
    {
        FileSizeLimit limit(4096);
        // Evicting the first block fits under the limit; the second block cannot reach the file.
        const int second = store.AddBlock(QByteArray(3000, 'b'));
        EXPECT_TRUE(DataManagerInspector(store).HasSlot(first));
        try {
            store.AddBlock(QByteArray(6000, 'c'));
            FAIL() << "no exception";
        } catch (const velt_error& e) {
            EXPECT_EQ(0, std::string(e.what()).rfind("\"result\"", 0)) << e.what();
        }
        // Nothing was lost: the block that could not be written is still readable from the cache.
        QByteArray read;
        ASSERT_TRUE(store.ReadBlock(second, read));
        EXPECT_EQ(QByteArray(3000, 'b'), read);
        EXPECT_FALSE(DataManagerInspector(store).HasSlot(second));

        // A restore that cannot write its blocks reports false.
        DataManager other;
        other.SetTemporaryFolder(dir.path());
        other.OpenTemporaryFile();
        QDataStream in(saved);
        EXPECT_FALSE(other.RestoreData(in, nullptr));
        EXPECT_EQ("", DataManagerInspector(other).Check());
    }
    // With room again the block reaches the file at the next eviction.
    store.SetCacheBudget(0);
    EXPECT_TRUE(DataManagerInspector(store).HasSlot(first));
    QByteArray read;
    ASSERT_TRUE(store.ReadBlock(first, read));
    EXPECT_EQ(QByteArray(3000, 'a'), read);
    EXPECT_EQ("", DataManagerInspector(store).Check());
}

// Blocks stored in one run lie end to end after what the file held, take the next ids in order, are
// not cached, and are then blocks like any other.
TEST_F(SmallStore, RunOfBlocksGoesToTheFileAtOnce)
{
    const int before = store.AddBlock(Filled(120, 'z'));
    const QByteArray run = Filled(10, 'a') + Filled(30, 'b') + Filled(5, 'c');
    const int first = store.AppendBlocks(run, { 10, 30, 5 });
    EXPECT_EQ(before + 1, first);
    EXPECT_EQ(first + 3, store.NextBlockId());
    ExpectSlots({ { before, 0, 120, true },
                  { first, 120, 10, true },
                  { first + 1, 130, 30, true },
                  { first + 2, 160, 5, true } },
                Slots());
    DataManagerInspector look(store);
    EXPECT_EQ(0, look.CacheCount());
    QByteArray read;
    ASSERT_TRUE(store.ReadBlock(first + 1, read));
    EXPECT_EQ(Filled(30, 'b'), read);
    EXPECT_TRUE(store.DeleteBlock(first + 1));
    EXPECT_FALSE(store.ReadBlock(first + 1, read));
    ASSERT_TRUE(store.ReadBlock(first + 2, read));
    EXPECT_EQ(Filled(5, 'c'), read);
    EXPECT_EQ("", look.Check());
}

// A run of blocks takes the smallest free range that holds all of it, from its start, and leaves the
// rest free; with no such range it goes to the end of the file. A run reserved first and written
// block by block lies where the run written at once does. Offsets worked by hand: blocks of
// 200, 50, 100 and 40 bytes lie at 0, 200, 250 and 350 (file end 390); deleting the first and the third
// frees [0, 200) and [250, 350).
TEST_F(SmallStore, RunOfBlocksReusesTheSmallestFreeRangeThatHoldsIt)
{
    const struct
    {
        const char* name;
        QVector<int> sizes;
        std::vector<SlotView> layout; // the run's ids from 100 on; kept ids as they are
    } cases[] = {
        { "fills the smaller range exactly",
          { 60, 40 },
          { { -1, 0, 200, false },
            { 1, 200, 50, true },
            { 100, 250, 60, true },
            { 101, 310, 40, true },
            { 3, 350, 40, true } } },
        { "part of the smaller range",
          { 30, 20 },
          { { -1, 0, 200, false },
            { 1, 200, 50, true },
            { 100, 250, 30, true },
            { 101, 280, 20, true },
            { -1, 300, 50, false },
            { 3, 350, 40, true } } },
        { "only the larger range holds it",
          { 90, 60 },
          { { 100, 0, 90, true },
            { 101, 90, 60, true },
            { -1, 150, 50, false },
            { 1, 200, 50, true },
            { -1, 250, 100, false },
            { 3, 350, 40, true } } },
        { "no range holds it",
          { 150, 60 },
          { { -1, 0, 200, false },
            { 1, 200, 50, true },
            { -1, 250, 100, false },
            { 3, 350, 40, true },
            { 100, 390, 150, true },
            { 101, 540, 60, true } } },
    };
    for (const bool reserved : { false, true })
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (reserved ? ", reserved first" : ", in one write"));
            store.OpenTemporaryFile();
            const QVector<QByteArray> kept = { Filled(200, 'p'), Filled(50, 'q'), Filled(100, 'r'), Filled(40, 's') };
            QByteArray placed;
            for (const QByteArray& bytes : kept)
                placed += bytes;
            ASSERT_EQ(0, store.AppendBlocks(placed, { 200, 50, 100, 40 }));
            ASSERT_TRUE(store.DeleteBlock(0));
            ASSERT_TRUE(store.DeleteBlock(2));
            QByteArray run;
            for (int k = 0; k < c.sizes.size(); ++k)
                run += Filled(c.sizes[k], char('a' + k));
            int first = -1;
            if (reserved) {
                // Reserved first, the blocks are written last to first, each from a thread of its own.
                ReservedBlockRun reservation(store, c.sizes);
                first = reservation.FirstId();
                for (int k = c.sizes.size() - 1; k >= 0; --k) {
                    const QByteArray block = Filled(c.sizes[k], char('a' + k));
                    bool written = false;
                    std::thread([&] { written = reservation.Write(k, Pieces(block, 7)); }).join();
                    ASSERT_TRUE(written) << k;
                }
                reservation.Keep();
            } else {
                first = store.AddBlockRun(Pieces(run, 7), c.sizes);
            }
            ASSERT_EQ(4, first);
            std::vector<SlotView> expected = c.layout;
            for (SlotView& slot : expected)
                if (slot.blockId >= 100)
                    slot.blockId = first + slot.blockId - 100;
            ExpectSlots(expected, Slots());
            DataManagerInspector look(store);
            EXPECT_EQ("", look.Check());
            EXPECT_EQ(0, look.CacheCount());
            for (int k = 0; k < c.sizes.size(); ++k) {
                QByteArray read;
                ASSERT_TRUE(store.ReadBlock(first + k, read));
                EXPECT_EQ(Filled(c.sizes[k], char('a' + k)), read);
            }
            QByteArray read;
            ASSERT_TRUE(store.ReadBlock(3, read));
            EXPECT_EQ(kept[3], read);
            // Freed again, the run's blocks merge with their free neighbours.
            EXPECT_TRUE(store.DeleteBlock(first));
            EXPECT_TRUE(store.DeleteBlock(first + 1));
            EXPECT_EQ("", look.Check());
        }
}

// A run gathered from more pieces than one write takes arrives whole: 1,500 pieces of one byte make
// three blocks of 500.
TEST_F(SmallStore, RunOfManyPiecesArrivesWhole)
{
    QByteArray run;
    for (int i = 0; i < 1500; ++i)
        run += char('a' + i % 23);
    const int first = store.AddBlockRun(Pieces(run, 1), { 500, 500, 500 });
    ASSERT_EQ(0, first);
    for (int k = 0; k < 3; ++k) {
        QByteArray read;
        ASSERT_TRUE(store.ReadBlock(first + k, read));
        EXPECT_EQ(run.mid(500 * k, 500), read) << k;
    }
    EXPECT_EQ("", DataManagerInspector(store).Check());
    // Sizes that do not add up to the pieces are refused before anything is written.
    const QVector<int> tooFew { 500, 400 };
    EXPECT_THROW(store.AddBlockRun(Pieces(run, 100), tooFew), velt_error);
    EXPECT_EQ(3, store.NextBlockId());
}

// A save reads the blocks from the file a run of the order at a time: runs end after 16384 blocks or
// once they pass 4 MiB. The stream holds each block whole under its id in the order given, whether its
// neighbours in the file are in the same run, a later one or none (a block larger than a run).
TEST(DataManagerSave, RunsOfTheOrderGiveEveryBlockInOrder)
{
    QTemporaryDir dir;
    DataManager store;
    store.SetTemporaryFolder(dir.path());
    store.SetCacheBudget(1 << 20);
    store.OpenTemporaryFile();
    std::vector<QByteArray> blocks;
    for (int i = 0; i < 40000; ++i)
        blocks.push_back(QByteArray(1 + (i * 37) % 200, char('a' + i % 26)) + QByteArray::number(i));
    blocks[123] = QByteArray(5 << 20, 'z');
    blocks[30000] = QByteArray(3 << 20, 'y');
    QVector<int> order;
    for (const QByteArray& b : blocks)
        order.append(store.AddBlock(b));
    // A fixed shuffle: ids walked with a stride prime to the count.
    QVector<int> shuffled;
    for (int k = 0; k < order.size(); ++k)
        shuffled.append(order[int((qint64(k) * 7919) % order.size())]);

    QByteArray saved;
    {
        QDataStream out(&saved, QIODevice::WriteOnly);
        ASSERT_TRUE(store.SaveData(nullptr, out, shuffled));
    }
    QDataStream in(saved);
    qint32 next = 0, count = 0;
    in >> next >> count;
    EXPECT_EQ(40000, next);
    ASSERT_EQ(40000, count);
    for (int k = 0; k < count; ++k) {
        qint32 id = -1;
        QByteArray bytes;
        in >> id >> bytes;
        ASSERT_EQ(shuffled[k], id) << "entry " << k;
        ASSERT_EQ(blocks[size_t(id)], bytes) << "block " << id;
    }
    EXPECT_TRUE(in.atEnd());
}

// A run the file cannot take whole leaves no block, the slots and the file end as they were, and
// the next run goes where it would have gone: the 100 bytes already stored end at offset 100, and
// the file may not grow past 64 KiB, so each run's write stops part way.
TEST_F(SmallStore, RunTheFileCannotTakeLeavesNothing)
{
    const struct
    {
        const char* name;
        QVector<int> sizes;
    } cases[] = {
        { "two blocks of 1 MiB", { 1 << 20, 1 << 20 } },
        { "two blocks of 50 KiB", { 50 << 10, 50 << 10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.OpenTemporaryFile();
        ASSERT_EQ(0, store.AppendBlocks(Filled(100, 'k'), { 100 }));
        QByteArray run;
        for (int size : c.sizes)
            run += Filled(size, 'r');
        {
            FileSizeLimit limit(64 << 10);
            EXPECT_EQ(-1, store.AddBlockRun(Pieces(run, 4096), c.sizes));
        }
        EXPECT_EQ(1, store.NextBlockId());
        ExpectSlots({ { 0, 0, 100, true } }, Slots());
        EXPECT_EQ(100, DataManagerInspector(store).FileEnd());
        EXPECT_EQ("", DataManagerInspector(store).Check());

        const int first = store.AddBlockRun(Pieces(run, 4096), c.sizes);
        ASSERT_EQ(1, first);
        ExpectSlots({ { 0, 0, 100, true }, { 1, 100, c.sizes[0], true }, { 2, 100 + c.sizes[0], c.sizes[1], true } },
                    Slots());
        QByteArray read;
        ASSERT_TRUE(store.ReadBlock(2, read));
        EXPECT_EQ(Filled(c.sizes[1], 'r'), read);
        ASSERT_TRUE(store.ReadBlock(0, read));
        EXPECT_EQ(Filled(100, 'k'), read);
    }
}

// A reserved run that is not kept gives its range back: at the end of the file the file ends where
// it did and the ids are given out again; in a free range the range is whole again. Something
// stored after the run keeps its place, and the run's range is then free. Layouts worked by hand:
// blocks of 200, 50 and 100 bytes lie at 0, 200 and 250 (file end 350); deleting the second frees
// [200, 250); the runs are of 30 + 20 bytes (fits the free range) or 60 + 40 (does not).
TEST_F(SmallStore, AReservedRunNotKeptLeavesTheStoreAsItWas)
{
    const struct
    {
        const char* name;
        QVector<int> sizes;
        bool writeOne;   // the first block is written before the run is given back
        bool storeAfter; // a block of 70 is stored while the run is held
        std::vector<SlotView> layout;
        int nextId;
    } cases[] = {
        { "at the end, nothing written",
          { 60, 40 },
          false,
          false,
          { { 0, 0, 200, true }, { -1, 200, 50, false }, { 2, 250, 100, true } },
          3 },
        { "at the end, one block written",
          { 60, 40 },
          true,
          false,
          { { 0, 0, 200, true }, { -1, 200, 50, false }, { 2, 250, 100, true } },
          3 },
        { "in the free range",
          { 30, 20 },
          true,
          false,
          { { 0, 0, 200, true }, { -1, 200, 50, false }, { 2, 250, 100, true } },
          3 },
        { "at the end, a block stored after it",
          { 60, 40 },
          true,
          true,
          { { 0, 0, 200, true },
            { -1, 200, 50, false },
            { 2, 250, 100, true },
            { -1, 350, 100, false },
            { 5, 450, 70, true } },
          6 },
        { "in the free range, a block stored after it",
          { 30, 20 },
          false,
          true,
          { { 0, 0, 200, true }, { -1, 200, 50, false }, { 2, 250, 100, true }, { 5, 350, 70, true } },
          6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.OpenTemporaryFile();
        ASSERT_EQ(0, store.AppendBlocks(Filled(200, 'p') + Filled(50, 'q') + Filled(100, 'r'), { 200, 50, 100 }));
        ASSERT_TRUE(store.DeleteBlock(1));
        {
            ReservedBlockRun run(store, c.sizes);
            ASSERT_EQ(3, run.FirstId());
            EXPECT_EQ("", DataManagerInspector(store).Check());
            const QByteArray block = Filled(c.sizes[0], 'w');
            if (c.writeOne) {
                ASSERT_TRUE(run.Write(0, Pieces(block, 16)));
            }
            if (c.storeAfter) {
                ASSERT_EQ(5, store.AppendBlocks(Filled(70, 'z'), { 70 }));
            }
        }
        ExpectSlots(c.layout, Slots());
        EXPECT_EQ(c.nextId, store.NextBlockId());
        EXPECT_EQ("", DataManagerInspector(store).Check());
        QByteArray read;
        EXPECT_FALSE(store.ReadBlock(3, read));
        EXPECT_FALSE(store.ReadBlock(4, read));
        ASSERT_TRUE(store.ReadBlock(2, read));
        EXPECT_EQ(Filled(100, 'r'), read);
        if (c.storeAfter) {
            ASSERT_TRUE(store.ReadBlock(5, read));
            EXPECT_EQ(Filled(70, 'z'), read);
        }
    }
}

// A block of a reserved run whose write the file cannot take counts as unwritten: kept, the run
// keeps the blocks written and gives that one back. The file may not grow past 64 KiB; the run's
// blocks of 30 KiB lie at 100, 30820 and 61540, so the third crosses the limit.
TEST_F(SmallStore, AReservedBlockTheFileCannotTakeIsGivenBack)
{
    ASSERT_EQ(0, store.AppendBlocks(Filled(100, 'k'), { 100 }));
    const int size = 30 << 10;
    ReservedBlockRun run(store, { size, size, size });
    ASSERT_EQ(1, run.FirstId());
    const QByteArray a = Filled(size, 'a'), b = Filled(size, 'b'), c = Filled(size, 'c');
    {
        FileSizeLimit limit(64 << 10);
        EXPECT_FALSE(run.Write(2, Pieces(c, 4096)));
        EXPECT_TRUE(run.Write(1, Pieces(b, 4096)));
        EXPECT_TRUE(run.Write(0, Pieces(a, 4096)));
    }
    // Pieces that do not add up to the block are refused before anything is written.
    const QByteArray shorter = a.left(size - 1);
    EXPECT_THROW(run.Write(0, Pieces(shorter, 4096)), velt_error);
    run.Keep();
    ExpectSlots({ { 0, 0, 100, true },
                  { 1, 100, size, true },
                  { 2, 100 + size, size, true },
                  { -1, 100 + 2 * size, size, false } },
                Slots());
    QByteArray read;
    ASSERT_TRUE(store.ReadBlock(1, read));
    EXPECT_EQ(a, read);
    ASSERT_TRUE(store.ReadBlock(2, read));
    EXPECT_EQ(b, read);
    EXPECT_FALSE(store.ReadBlock(3, read));
    EXPECT_EQ("", DataManagerInspector(store).Check());
}
