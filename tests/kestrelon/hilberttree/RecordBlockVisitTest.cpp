#include "HilbertTree.h"
#include "TestTree.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const RectInT kBounds(Rect2D { 0, 100000, 0, 100000 }, timeRange(0, 10, true, true));
}

// The blocks come a run of 8192 records (or 4 MiB) at a time; across runs every live record's block
// comes once, in id order, as GetRecordData gives it, and a removed record is passed over.
TEST(RecordBlockVisit, EveryLiveRecordOnceInIdOrderAcrossRuns)
{
    QTemporaryDir dir;
    const int n = 20000;
    std::vector<quint64> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(quint64(7 * ((i * 7919) % n) + 1));
    const QString name = dir.filePath("records");
    WriteRecordFile(name, keys);
    TestTree tree;
    ASSERT_TRUE(tree.BuildFromFile(kBounds, n, name, nullptr));
    ASSERT_TRUE(tree.Remove(8191));

    std::vector<int> visited;
    int mismatched = 0;
    ASSERT_TRUE(tree.VisitRecordBlocks([&](int id, const QByteArray& block) {
        visited.push_back(id);
        mismatched += block == tree.GetRecordData(id) && !block.isEmpty() ? 0 : 1;
        return true;
    }));
    const QVector<int> live = tree.GetAllRecordIds();
    EXPECT_EQ(std::vector<int>(live.begin(), live.end()), visited);
    EXPECT_EQ(size_t(n - 1), visited.size());
    EXPECT_EQ(0, mismatched);

    int seen = 0;
    EXPECT_FALSE(tree.VisitRecordBlocks([&](int, const QByteArray&) { return ++seen < 9000; }));
    EXPECT_EQ(9000, seen);
}
