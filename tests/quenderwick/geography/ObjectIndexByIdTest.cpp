// A vector geography's map from chain id to object index against a plain hash: while every id is its
// own index it keeps a count alone, and whatever breaks that pattern must leave the map the hash
// would be.

#include "ObjectIndexById.h"

#include <QHash>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {
void ExpectSameAs(const ObjectIndexById& index, const QHash<int, int>& model, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(index.Size(), model.size());
    std::map<int, int> visited;
    index.ForEach([&](int id, int value) { EXPECT_TRUE(visited.emplace(id, value).second) << "id " << id; });
    std::map<int, int> expected;
    for (auto it = model.constBegin(); it != model.constEnd(); ++it)
        expected.emplace(it.key(), it.value());
    EXPECT_EQ(visited, expected);
    for (int id = -3; id < 40; ++id) {
        EXPECT_EQ(index.Contains(id), model.contains(id)) << "id " << id;
        EXPECT_EQ(index.Value(id), model.value(id, -1)) << "id " << id;
    }
}
} // namespace

TEST(ObjectIndexById, AgreesWithAHash)
{
    // Each case inserts its pairs in order into an empty map.
    const std::vector<std::pair<const char*, std::vector<std::pair<int, int>>>> cases {
        { "identity", { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } } },
        { "identity with a repeat", { { 0, 0 }, { 1, 1 }, { 0, 0 }, { 2, 2 } } },
        { "a gap", { { 0, 0 }, { 1, 1 }, { 5, 5 }, { 2, 2 } } },
        { "an id moved", { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 1, 7 } } },
        { "first id not 0", { { 3, 0 }, { 4, 1 } } },
        { "index -1 stored", { { 0, 0 }, { 1, -1 } } },
        { "negative id", { { -2, -2 }, { 0, 0 } } },
        { "descending", { { 2, 2 }, { 1, 1 }, { 0, 0 } } },
        { "empty", {} },
    };
    for (const auto& [what, pairs] : cases) {
        ObjectIndexById index;
        QHash<int, int> model;
        for (const auto& [id, value] : pairs) {
            index.Insert(id, value);
            model.insert(id, value);
        }
        ExpectSameAs(index, model, what);
        // A copy holds the same, and clearing starts the pattern again.
        const ObjectIndexById copy = index;
        ExpectSameAs(copy, model, what);
        index.Clear();
        ExpectSameAs(index, {}, what);
        index.Insert(0, 0);
        ExpectSameAs(index, { { 0, 0 } }, what);
    }
}

TEST(ObjectIndexById, RandomInsertsAgreeWithAHash)
{
    std::mt19937 random(1230);
    for (int round = 0; round < 50; ++round) {
        ObjectIndexById index;
        QHash<int, int> model;
        // Mostly the next identity entry, now and then another pair.
        for (int step = 0; step < 60; ++step) {
            int id = model.size();
            int value = id;
            if (random() % 8 == 0) {
                id = int(random() % 40);
                value = int(random() % 40);
            }
            index.Insert(id, value);
            model.insert(id, value);
        }
        ExpectSameAs(index, model, "random");
    }
}
