/*
 * Puts a DataManager and a std::map through the same random adds, rewrites and deletes, then holds
 * what the store reads back against the map. A change to the store is followed by the same change
 * to the map, which so has the bytes expected under each id. DataManagerInspector adds what reads
 * can't show, such as slots, dirty blocks and cache cost. Seeds are fixed, yet standard libraries
 * may draw different numbers from them, so the tests set loose lower bounds on how often things
 * happen.
 */
#include "DataManager.h"
#include "DataManagerInspector.h"

#include <QBuffer>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace {
QByteArray RandomBytes(std::mt19937& rng, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(byte(rng));
    return bytes;
}

int RandomSize(std::mt19937& rng)
{
    // Mostly small blocks, some empty, a few larger than the smaller budgets.
    std::uniform_int_distribution<int> pick(0, 99);
    // Of the 100 values, 0-4 give an empty block, 5-79 up to 300 bytes, 80-96 up to 3000 and 97-99
    // up to 30000.
    const int p = pick(rng);
    if (p < 5)
        return 0;
    if (p < 80)
        return std::uniform_int_distribution<int>(1, 300)(rng);
    if (p < 97)
        return std::uniform_int_distribution<int>(300, 3000)(rng);
    return std::uniform_int_distribution<int>(3000, 30000)(rng);
}

std::unique_ptr<DataManager> NewStore(qint64 budget)
{
    auto store = std::make_unique<DataManager>();
    store->SetCacheBudget(budget);
    store->OpenTemporaryFile();
    return store;
}
} // namespace

// The store against a plain map through thousands of random operations, with the slot, free-list,
// index and cache invariants checked after every step.
TEST(DataManagerModel, RandomOperationsAgreeWithMap)
{
    std::mt19937 rng(20261216);
    // The largest block is 30000 bytes, so under the first three budgets a single block can exceed
    // the whole cache, while the last has room for several.
    const qint64 budgets[] = { 100, 2000, 20000, 200000 };
    std::unique_ptr<DataManager> store = NewStore(2000);
    std::map<int, QByteArray> model;
    int nextId = 0;
    int saves = 0;
    int shrinks = 0;
    int grows = 0;

    auto anyId = [&]() -> int {
        if (model.empty())
            return -1;
        auto it = model.begin();
        std::advance(it, std::uniform_int_distribution<int>(0, int(model.size()) - 1)(rng));
        return it->first;
    };

    for (int step = 0; step < 6000; ++step) {
        const int op = std::uniform_int_distribution<int>(0, 99)(rng);
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
        // An empty model forces an add, so the branches that call anyId get a real id and not -1.
        if (op < 30 || model.empty()) {
            const QByteArray bytes = RandomBytes(rng, RandomSize(rng));
            const int id = store->AddBlock(bytes);
            ASSERT_EQ(nextId, id);
            ++nextId;
            model[id] = bytes;
        } else if (op < 52) {
            const int id = anyId();
            const int oldSize = model[id].size();
            const QByteArray bytes = RandomBytes(rng, RandomSize(rng));
            shrinks += bytes.size() < oldSize;
            grows += bytes.size() > oldSize;
            ASSERT_TRUE(store->UpdateBlock(id, bytes));
            model[id] = bytes;
        } else if (op < 65) {
            const int id = anyId();
            DataManagerInspector look(*store);
            // DeleteBlock reports whether the block had a place in the file, not whether it
            // existed, so this must be asked before the delete. A block held just in the cache
            // gives false, and the failing read below is what shows it gone.
            const bool onFile = look.HasSlot(id);
            EXPECT_EQ(onFile, store->DeleteBlock(id));
            model.erase(id);
            QByteArray gone;
            EXPECT_FALSE(store->ReadBlock(id, gone));
        } else if (op < 90) {
            const int id = anyId();
            qint64 length = -1;
            ASSERT_TRUE(store->BlockLength(id, length));
            ASSERT_EQ(model[id].size(), length);
            QByteArray read;
            ASSERT_TRUE(store->ReadBlock(id, read));
            ASSERT_EQ(model[id], read);
            char prefix[8] = {};
            ASSERT_TRUE(store->ReadBlockPrefix(id, prefix, 8));
            // A 3-byte block fills 3 of the 8 bytes, so no more than the block's own length is
            // compared.
            ASSERT_EQ(0, std::memcmp(prefix, model[id].constData(), std::min(8, model[id].size())));
        } else if (op < 95) {
            store->SetCacheBudget(budgets[std::uniform_int_distribution<int>(0, 3)(rng)]);
        } else if (op < 97) {
            // Save in a shuffled order, restore into a fresh store and carry on with that one.
            std::vector<int> ids;
            for (const auto& entry : model)
                ids.push_back(entry.first);
            std::shuffle(ids.begin(), ids.end(), rng);
            QByteArray saved;
            {
                QDataStream out(&saved, QIODevice::WriteOnly);
                // SaveData refuses a list that leaves out a held id or names one twice, so ids
                // holds each model key once.
                ASSERT_TRUE(store->SaveData(nullptr, out, QVector<int>(ids.begin(), ids.end())));
            }
            ASSERT_EQ("", DataManagerInspector(*store).Check());
            std::unique_ptr<DataManager> restored = NewStore(store->CacheBudget());
            QDataStream in(saved);
            ASSERT_TRUE(restored->RestoreData(in, nullptr));
            EXPECT_TRUE(in.atEnd());
            // The next id travels in the stream: with ids 0 to 4 given out and 4 deleted, the
            // restored store must still go on at 5, or the next add would fail its id check.
            EXPECT_EQ(nextId, restored->NextBlockId());
            EXPECT_EQ(int(model.size()), restored->BlockCount());
            // This destroys the old store, so an inspector made on it must not outlive its step.
            store = std::move(restored);
            ++saves;
        } else {
            // An id the store never handed out, or one it deleted.
            const int id = std::uniform_int_distribution<int>(-3, nextId + 3)(rng);
            // Held ids are skipped; nothing has touched the store in this step, so leaving out the
            // check below loses nothing.
            if (model.count(id))
                continue;
            QByteArray read("untouched");
            EXPECT_FALSE(store->ReadBlock(id, read));
            qint64 length = -1;
            EXPECT_FALSE(store->BlockLength(id, length));
            EXPECT_EQ(QByteArray("untouched"), read);
            EXPECT_FALSE(store->DeleteBlock(id));
        }
        // Check gives an empty string when the invariants hold; stopping at the first broken step
        // keeps the trace on the operation that caused it.
        const std::string broken = DataManagerInspector(*store).Check();
        ASSERT_EQ("", broken);
    }
    for (const auto& entry : model) {
        qint64 length = -1;
        ASSERT_TRUE(store->BlockLength(entry.first, length));
        ASSERT_EQ(entry.second.size(), length);
        QByteArray read;
        ASSERT_TRUE(store->ReadBlock(entry.first, read));
        ASSERT_EQ(entry.second, read);
    }
    // The run really exercised saves, shrinking and growing rewrites.
    EXPECT_GT(saves, 20);
    // About 22 in 100 steps rewrite a block, some 1,300 of 6,000, split roughly evenly between
    // smaller and larger, so 300 leaves wide room.
    EXPECT_GT(shrinks, 300);
    EXPECT_GT(grows, 300);
}

// A bulk read gives every block as a read of its own does: blocks cached newer than their slot,
// blocks on either side of freed space, blocks too large to share a read, repeated ids. What the
// cache lacks is not added, and an id without a block fails the whole read, leaving out untouched.
TEST(DataManagerModel, BulkReadsAgreeWithSingleReads)
{
    std::mt19937 rng(20261217);
    std::unique_ptr<DataManager> store = NewStore(20000);
    std::map<int, QByteArray> model;
    for (int i = 0; i < 3000; ++i) {
        const int size = i % 1000 == 999 ? (3 << 19) : RandomSize(rng); // a few of 1.5 MiB
        const QByteArray bytes = RandomBytes(rng, size);
        model[store->AddBlock(bytes)] = bytes;
    }
    int updated = 0;
    for (auto it = model.begin(); it != model.end();) {
        const int pick = std::uniform_int_distribution<int>(0, 9)(rng);
        if (pick < 2) {
            ASSERT_TRUE(store->DeleteBlock(it->first));
            it = model.erase(it);
            continue;
        }
        if (pick < 4) {
            it->second = RandomBytes(rng, RandomSize(rng));
            ASSERT_TRUE(store->UpdateBlock(it->first, it->second));
            ++updated;
        }
        ++it;
    }
    ASSERT_GT(updated, 300);
    DataManagerInspector look(*store);
    // Without a dirty block the bulk read would not have to prefer cached bytes over an older
    // slot.
    int dirty = 0;
    for (const auto& entry : model)
        dirty += look.IsDirty(entry.first);
    ASSERT_GT(dirty, 0);

    QVector<int> ids;
    for (const auto& entry : model)
        ids.append(entry.first);
    std::shuffle(ids.begin(), ids.end(), rng);
    ids.append(ids.mid(0, 50)); // asked twice
    const qint64 cost = look.CacheCost();
    const int cached = look.CacheCount();
    QVector<QByteArray> blocks;
    // The bulk read comes before the single reads, since those may change what is cached and so
    // which blocks it finds there.
    ASSERT_TRUE(store->ReadBlocks(ids, blocks));
    ASSERT_EQ(ids.size(), blocks.size());
    for (int i = 0; i < ids.size(); ++i) {
        QByteArray single;
        ASSERT_TRUE(store->ReadBlock(ids[i], single));
        ASSERT_EQ(single, blocks[i]) << "block " << ids[i];
        ASSERT_EQ(model[ids[i]], blocks[i]) << "block " << ids[i];
    }
    // The single reads above go through the cache; the bulk read did not change it.
    std::unique_ptr<DataManager> fresh = NewStore(20000);
    // The fresh store numbers from 0 without gaps: model ids 0, 2 and 5 become 0, 1 and 2, which
    // is why the list below counts up to the model's size.
    for (const auto& entry : model)
        fresh->AddBlock(entry.second);
    DataManagerInspector freshLook(*fresh);
    const qint64 freshCost = freshLook.CacheCost();
    const int freshCount = freshLook.CacheCount();
    QVector<int> all;
    for (int id = 0; id < int(model.size()); ++id)
        all.append(id);
    ASSERT_TRUE(fresh->ReadBlocks(all, blocks));
    EXPECT_EQ(freshCost, freshLook.CacheCost());
    EXPECT_EQ(freshCount, freshLook.CacheCount());
    EXPECT_GT(cost, 0);
    EXPECT_GT(cached, 0);

    QVector<QByteArray> untouched { QByteArray("untouched") };
    const int deleted = [&] {
        for (int id = 0;; ++id)
            if (!model.count(id))
                return id;
    }();
    // The valid id comes first, so a read that filled the output as it went would be caught.
    EXPECT_FALSE(store->ReadBlocks(QVector<int> { ids[0], deleted }, untouched));
    EXPECT_FALSE(store->ReadBlocks(QVector<int> { -1 }, untouched));
    EXPECT_EQ(QVector<QByteArray> { QByteArray("untouched") }, untouched);
    QVector<QByteArray> none { QByteArray("x") };
    EXPECT_TRUE(store->ReadBlocks(QVector<int>(), none));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ("", look.Check());
}
