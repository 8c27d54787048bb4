#include "HilbertTree.h"
#include "TestTree.h"
#include "velt_error.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

namespace {
const RectInT kBounds(Rect2D { 0, 100000, 0, 100000 }, timeRange(0, 10, true, true));

std::vector<quint64> Ascending(int n)
{
    std::vector<quint64> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(quint64(3 * i + 1));
    return keys;
}

std::vector<int> Repeat(int value, int times) { return std::vector<int>(size_t(times), value); }

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int> progressSeen;
bool Record(int percent, const char* text)
{
    EXPECT_EQ(nullptr, text);
    progressSeen.push_back(percent);
    return true;
}
bool CancelAtOnce(int percent, const char*)
{
    progressSeen.push_back(percent);
    return false;
}

constexpr quint64 kTop = ~quint64(0);

// Unique keys as the bulk loader defines them, step by step: going up, a key equal to the one before
// moves up by one with every equal key after it; a run that reaches the largest key ends that, and
// then, going down, a key equal to the one after moves down by one with every equal key before it.
struct MovedKeys
{
    std::vector<quint64> keys;
    QMap<int, quint64> changed;
    int progressCalls = 0;
};
MovedKeys MoveRunByRun(std::vector<quint64> keys, const std::vector<int>& ids)
{
    MovedKeys moved;
    const int n = int(keys.size());
    bool reachedTop = false;
    for (int i = 1; i < n && !reachedTop; ++i) {
        if (keys[size_t(i)] == keys[size_t(i - 1)]) {
            const quint64 key = keys[size_t(i - 1)];
            reachedTop = key == kTop;
            for (int j = i; !reachedTop && j < n && keys[size_t(j)] == key; ++j)
                moved.changed[ids[size_t(j)]] = ++keys[size_t(j)];
        }
        moved.progressCalls += reachedTop ? 0 : 1;
    }
    for (int j = n - 2; reachedTop && j >= 0; --j) {
        if (keys[size_t(j)] == keys[size_t(j + 1)]) {
            const quint64 key = keys[size_t(j + 1)];
            for (int k = j; k >= 0 && keys[size_t(k)] == key; --k)
                moved.changed[ids[size_t(k)]] = --keys[size_t(k)];
        }
        ++moved.progressCalls;
    }
    moved.keys = keys;
    return moved;
}

class BulkLoad : public ::testing::Test
{
protected:
    QString Write(const std::vector<quint64>& keys)
    {
        const QString name = dir.filePath("records");
        WriteRecordFile(name, keys);
        return name;
    }

    QTemporaryDir dir;
};
} // namespace

TEST_F(BulkLoad, NodeCounts)
{
    struct Case
    {
        int n;
        std::vector<std::vector<int>> shape;
    };
    // Leaves of 200, the last holding the rest; levels packed the same way up to one root.
    const Case cases[] = {
        { 1, { { 1 } } },
        { 200, { { 200 } } },
        { 201, { { 2 }, { 200, 1 } } },
        { 40001, { { 2 }, { 200, 1 }, Concat(Repeat(200, 200), { 1 }) } },
    };
    for (const Case& c : cases) {
        TestTree tree;
        ASSERT_TRUE(tree.BuildFromFile(kBounds, c.n, Write(Ascending(c.n)), nullptr)) << c.n;
        EXPECT_EQ(c.n, tree.Size());
        EXPECT_EQ(c.n, tree.GetNextRecordIndex());
        EXPECT_EQ(c.shape, tree.Shape()) << c.n;
        EXPECT_EQ("", tree.CheckStructure()) << c.n;
        const QVector<int> ids = tree.GetAllRecordIds();
        ASSERT_EQ(c.n, ids.size());
        EXPECT_EQ(0, ids.front());
        EXPECT_EQ(c.n - 1, ids.back());
    }
}

TEST_F(BulkLoad, NoRecordsIsAnError)
{
    TestTree tree;
    try {
        tree.BuildFromFile(kBounds, 0, Write({}), nullptr);
        FAIL() << "no exception";
    } catch (const velt_error& e) {
        EXPECT_EQ(0, std::string(e.what()).rfind("\"Empty record array\"", 0)) << e.what();
    }
}

TEST_F(BulkLoad, DuplicateKeysBecomeUnique)
{
    struct Case
    {
        std::vector<quint64> keys;
        std::vector<std::set<quint64>> expected;
    };
    // Each key becomes the larger of itself and the previous key plus one, worked by hand; records with
    // equal keys may take the new keys in either order.
    const Case cases[] = {
        { { 5, 5, 5, 6 }, { { 5, 6, 7 }, { 5, 6, 7 }, { 5, 6, 7 }, { 8 } } },
        { { 5, 5, 7 }, { { 5, 6 }, { 5, 6 }, { 7 } } },
        { { 9, 1, 9, 3 }, { { 9, 10 }, { 1 }, { 9, 10 }, { 3 } } },
    };
    for (const Case& c : cases) {
        TestTree tree;
        const int n = int(c.keys.size());
        ASSERT_TRUE(tree.BuildFromFile(kBounds, n, Write(c.keys), nullptr));
        std::set<quint64> all;
        for (int id = 0; id < n; ++id) {
            // The stored block carries the corrected key, and only the key changed.
            coreHilbertRecord core;
            ASSERT_TRUE(tree.GetCoreRecord(id, core, nullptr));
            EXPECT_TRUE(c.expected[size_t(id)].count(core.mIndex)) << "record " << id << " key " << core.mIndex;
            EXPECT_EQ(id, core.mRecordId);
            EXPECT_EQ(id / 3, core.mChainId);
            EXPECT_EQ(double(id), core.mBounds.xmin);
            all.insert(core.mIndex);
            EXPECT_EQ(core.mIndex, tree.KeyOf(id));
        }
        EXPECT_EQ(size_t(n), all.size());
        EXPECT_EQ("", tree.CheckStructure());
    }
}

// The correction gives every record the key, and the map the entries, that moving the runs of equal
// keys one step at a time gives, up from the bottom and down from the largest key, on runs that
// push later keys up in turn and runs that meet the largest key; and it asks the callback as often.
TEST_F(BulkLoad, KeyCorrectionMatchesMovingRunsOneByOne)
{
    std::vector<std::vector<quint64>> cases = {
        { 7 },
        { 3, 3 },
        { 5, 5, 5, 6 },
        { 5, 5, 7 },
        { 1, 1, 1, 1, 2, 2, 3, 10, 10, 11, 11, 11 },
        { 0, 0, 0 },
        { kTop, kTop, kTop },
        { kTop - 1, kTop - 1, kTop },
        { kTop - 2, kTop - 2, kTop - 1, kTop, kTop },
        { 1, 1, kTop - 4, kTop - 1, kTop - 1, kTop - 1 },
        { 4, kTop - 3, kTop - 3, kTop - 3, kTop - 3, kTop - 3, kTop - 3 },
    };
    // Sorted keys drawn near 0, near 1000 and just below the largest key, so that runs of equal keys
    // meet, overlap and reach the top.
    std::mt19937 rng(29);
    for (int k = 0; k < 300; ++k) {
        std::vector<quint64> keys(size_t(1 + rng() % 60));
        const unsigned spread = 1 + rng() % 40;
        for (quint64& key : keys)
            key = k % 3 == 2 ? kTop - rng() % spread : quint64(k % 3 == 1 ? 1000 : 0) + rng() % spread;
        std::sort(keys.begin(), keys.end());
        cases.push_back(keys);
    }
    for (const std::vector<quint64>& keys : cases) {
        const int n = int(keys.size());
        std::vector<int> ids(keys.size());
        std::iota(ids.begin(), ids.end(), 0);
        std::shuffle(ids.begin(), ids.end(), rng);
        const MovedKeys expected = MoveRunByRun(keys, ids);

        TestTree tree;
        ASSERT_TRUE(tree.BuildFromFile(kBounds, n, Write(Ascending(n)), nullptr));
        std::vector<coreHilbertRecord> records;
        for (int i = 0; i < n; ++i)
            records.emplace_back(ids[size_t(i)], 0, RectInT(Rect2D { 0, 0, 0, 0 }, timeRange(0, 0, true, true)),
                                 keys[size_t(i)]);
        QMap<int, quint64> changed;
        progressSeen.clear();
        ASSERT_TRUE(tree.CorrectDuplicateIndices(records.data(), n, changed, &Record));
        std::vector<quint64> corrected;
        for (const coreHilbertRecord& record : records)
            corrected.push_back(record.mIndex);
        SCOPED_TRACE(::testing::PrintToString(keys));
        EXPECT_EQ(expected.keys, corrected);
        EXPECT_EQ(expected.changed, changed);
        EXPECT_EQ(std::vector<int>(size_t(expected.progressCalls), 99), progressSeen);
    }
}

// Many records at one place have one key: they get it and the keys after it in turn, in about the
// time of a build of as many distinct keys, where moving the run one step at a time took minutes.
TEST_F(BulkLoad, ManyEqualKeysBecomeConsecutiveInLinearTime)
{
    constexpr int n = 100000;
    constexpr quint64 key = 123456789;
    const QString name = Write(std::vector<quint64>(size_t(n), key));
    TestTree tree;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(tree.BuildFromFile(kBounds, n, name, nullptr));
    // A generous bound for a sanitizer build on a loaded machine; a release build takes well under
    // a second.
    EXPECT_LT(clock.elapsed(), 20000);
    std::vector<quint64> keys;
    for (int id = 0; id < n; ++id)
        keys.push_back(tree.KeyOf(id));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    EXPECT_EQ(keys.front(), key);
    EXPECT_EQ(keys.back(), key + n - 1);
    EXPECT_EQ("", tree.CheckStructure());
}

TEST_F(BulkLoad, ProgressAndCancel)
{
    TestTree tree;
    const QString name = Write({ 5, 5, 9, 12 });
    progressSeen.clear();
    ASSERT_TRUE(tree.BuildFromFile(kBounds, 4, name, &Record));
    // First pass i * 50 / 4, then 99 once per record after the first, then i * 50 / 4 + 49.
    EXPECT_EQ(std::vector<int>({ 0, 12, 25, 37, 99, 99, 99, 49, 61, 74, 86 }), progressSeen);

    TestTree cancelled;
    progressSeen.clear();
    EXPECT_FALSE(cancelled.BuildFromFile(kBounds, 4, name, &CancelAtOnce));
    EXPECT_EQ(std::vector<int>({ 0 }), progressSeen);
    EXPECT_EQ(0, cancelled.Store().BlockCount());
    EXPECT_EQ(0, cancelled.Store().NextBlockId());
    EXPECT_EQ(nullptr, cancelled.Root());

    TestTree missing;
    progressSeen.clear();
    EXPECT_FALSE(missing.BuildFromFile(kBounds, 4, dir.filePath("none"), &Record));
    EXPECT_TRUE(progressSeen.empty());
    EXPECT_EQ(4, missing.Size()) << "the size set before opening stays";
}

TEST_F(BulkLoad, DamagedRecordFilesAreRefused)
{
    const QString good = Write({ 1, 2, 3 });
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();

    auto build = [&](const QByteArray& content, int n) {
        const QString name = dir.filePath("damaged");
        QFile out(name);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(content);
        out.close();
        TestTree tree;
        const bool built = tree.BuildFromFile(kBounds, n, name, nullptr);
        EXPECT_EQ(0, tree.Store().BlockCount());
        return built;
    };
    auto withInt = [&](int at, qint32 value) {
        QByteArray copy = bytes;
        qToBigEndian(value, copy.data() + at);
        return copy;
    };
    const int recordSize = bytes.size() / 3;
    EXPECT_FALSE(build(bytes.left(bytes.size() - 1), 3)) << "truncated";
    EXPECT_FALSE(build(bytes, 4)) << "fewer records than announced";
    EXPECT_FALSE(build(bytes, -1)) << "negative count";
    EXPECT_FALSE(build(withInt(recordSize, 7), 3)) << "id out of range";
    EXPECT_FALSE(build(withInt(recordSize, 0), 3)) << "repeated id";
    EXPECT_FALSE(build(withInt(4, 10), 3)) << "block too short";
    QByteArray wrongId = bytes;
    wrongId[8 + 64] = 2;
    EXPECT_FALSE(build(wrongId, 3)) << "stored part names another record";
    EXPECT_TRUE(build(bytes, 3));
}
