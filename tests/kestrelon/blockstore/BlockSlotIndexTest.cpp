// The block store's slot index against a plain map: ids given out in order, ids a stream names far
// beyond those held, and removals and replacements among them.

#include "BlockSlotIndex.h"
#include "DataManager.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {
void ExpectSameAs(const BlockSlotIndex& index, const std::map<qint32, DataSlot*>& model)
{
    ASSERT_EQ(index.Size(), int(model.size()));
    std::map<qint32, DataSlot*> visited;
    index.ForEach([&](qint32 id, DataSlot* slot) { EXPECT_TRUE(visited.emplace(id, slot).second) << "id " << id; });
    EXPECT_EQ(visited, model);
    for (const auto& [id, slot] : model)
        EXPECT_EQ(index.Value(id), slot) << "id " << id;
}
} // namespace

TEST(BlockSlotIndex, AgreesWithAMapOverMixedIds)
{
    std::vector<DataSlot> pool(64);
    std::mt19937 random(20261230);
    // Ids near those held, and ids far beyond them such as a damaged stream may name.
    const std::vector<qint32> far { 2147483647, 2000000000, 123456789, 9000000, 70000 };
    BlockSlotIndex index;
    std::map<qint32, DataSlot*> model;
    for (int step = 0; step < 20000; ++step) {
        const int choice = int(random() % 10);
        const qint32 id = choice == 0 ? far[random() % far.size()] : qint32(random() % 3000);
        DataSlot* slot = &pool[random() % pool.size()];
        if (choice < 7) {
            index.Insert(id, slot);
            model[id] = slot;
        } else {
            EXPECT_EQ(index.Remove(id), model.erase(id) == 1) << "step " << step;
        }
        EXPECT_EQ(index.Contains(id), model.count(id) == 1) << "step " << step;
        if (step % 2000 == 0)
            ExpectSameAs(index, model);
    }
    ExpectSameAs(index, model);
    for (qint32 id : { -1, 3000, 5000, 1999999999 })
        EXPECT_EQ(index.Value(id), nullptr) << "id " << id;

    index.Clear();
    model.clear();
    ExpectSameAs(index, model);
    EXPECT_FALSE(index.Remove(0));
}

TEST(BlockSlotIndex, AFarIdAloneTakesNoTableUpToIt)
{
    DataSlot slot;
    BlockSlotIndex index;
    index.Reserve(1 << 20);
    // A table reaching this id would take 16 GiB.
    index.Insert(2147483646, &slot);
    index.Insert(0, &slot);
    EXPECT_EQ(index.Size(), 2);
    EXPECT_EQ(index.Value(2147483646), &slot);
    EXPECT_EQ(index.Value(0), &slot);
    EXPECT_TRUE(index.Remove(2147483646));
    EXPECT_EQ(index.Size(), 1);
}

TEST(BlockSlotIndex, AnnouncedIdsCloseTogetherAreTakenInAnyOrder)
{
    std::vector<DataSlot> pool(1);
    BlockSlotIndex index;
    index.ExpectIds(100000, 100000);
    // Descending: each id lies far above the count held when it comes.
    for (qint32 id = 99999; id >= 0; --id)
        index.Insert(id, &pool[0]);
    EXPECT_EQ(index.Size(), 100000);
    // Ids announced far apart change nothing: a far id still takes no table up to it.
    index.ExpectIds(2147483647, 10);
    index.Insert(2147483640, &pool[0]);
    EXPECT_EQ(index.Value(2147483640), &pool[0]);
    index.Clear();
    EXPECT_EQ(index.Size(), 0);
}

TEST(BlockSlotIndex, SlotsStayCompact)
{
    // A million blocks take a slot each: the layout keeps the id and the use flag in one word.
    EXPECT_EQ(sizeof(DataSlot), size_t(40));
}
