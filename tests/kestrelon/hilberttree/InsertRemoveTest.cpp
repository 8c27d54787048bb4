#include "HilbertTree.h"
#include "HilbertTreeRecordInspector.h"
#include "HilbertTreeRecordLoader.h"
#include "TestTree.h"
#include "velt_error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <random>

namespace {
typedef std::vector<std::vector<int>> Shape;

// Keys 10, 20, ... inserted in order: 201 of them split the full leaf root into 101 and 100.
void FillInOrder(TestTree& tree, int n)
{
    for (int i = 1; i <= n; ++i)
        ASSERT_EQ(i - 1, tree.AddKeyed(quint64(10 * i)));
}

// The id of the record with the given key, scanning the leaves.
int IdWithKey(const TestTree& tree, quint64 key)
{
    std::vector<const HilbertTreeNode*> nodes { tree.Root() };
    while (!nodes.empty()) {
        const HilbertTreeNode* node = nodes.back();
        nodes.pop_back();
        for (int i = 0; i < node->Count(); ++i) {
            if (!node->IsLeaf()) {
                nodes.push_back(node->EntryChild(i));
            } else if (node->EntryKey(i) == key) {
                return node->EntryId(i);
            }
        }
    }
    return -1;
}
} // namespace

TEST(TreeInsert, FirstRecordMakesALeafRoot)
{
    TestTree tree;
    EXPECT_EQ(0, tree.AddKeyed(99));
    EXPECT_EQ(1, tree.Size());
    EXPECT_EQ(Shape({ { 1 } }), tree.Shape());
    EXPECT_TRUE(tree.Root()->IsLeaf());
}

TEST(TreeInsert, SplitAndHandOver)
{
    TestTree tree;
    FillInOrder(tree, 200);
    EXPECT_EQ(Shape({ { 200 } }), tree.Shape());
    ASSERT_EQ(200, tree.AddKeyed(2010));
    EXPECT_EQ(Shape({ { 2 }, { 101, 100 } }), tree.Shape());
    // Inner keys are the leaves' largest keys: 1010 and 2010.
    EXPECT_EQ(1010u, tree.Root()->EntryKey(0));
    EXPECT_EQ(2010u, tree.Root()->EntryKey(1));
    EXPECT_EQ("", tree.CheckStructure());

    // Grow B to 150 and A to 200, then one more into A: A's largest moves to the front of B.
    for (int i = 0; i < 50; ++i)
        tree.AddKeyed(quint64(1015 + 10 * i));
    for (int i = 0; i < 99; ++i)
        tree.AddKeyed(quint64(11 + 10 * i));
    EXPECT_EQ(Shape({ { 2 }, { 200, 150 } }), tree.Shape());
    tree.AddKeyed(5);
    EXPECT_EQ(Shape({ { 2 }, { 200, 151 } }), tree.Shape());
    EXPECT_EQ(1000u, tree.Root()->EntryKey(0));
    EXPECT_EQ("", tree.CheckStructure());

    // A full right neighbour: the smallest entry moves to the left neighbour instead.
    TestTree left;
    FillInOrder(left, 201); // 101 | 100
    for (int i = 0; i < 100; ++i)
        left.AddKeyed(quint64(1015 + 10 * i)); // B full
    EXPECT_EQ(Shape({ { 2 }, { 101, 200 } }), left.Shape());
    left.AddKeyed(1013);
    EXPECT_EQ(Shape({ { 2 }, { 102, 200 } }), left.Shape());
    EXPECT_EQ(1013u, left.Root()->EntryKey(0));
    EXPECT_EQ("", left.CheckStructure());
}

TEST(TreeInsert, TakenKeyIsRefused)
{
    TestTree tree;
    FillInOrder(tree, 5);
    EXPECT_EQ(-1, tree.AddKeyed(30));
    EXPECT_EQ(5, tree.Size());
    EXPECT_EQ(QVector<int>({ 0, 1, 2, 3, 4 }), tree.GetAllRecordIds());
    QByteArray none;
    EXPECT_FALSE(tree.Store().ReadBlock(5, none)) << "the refused record's block is gone";
}

TEST(TreeRemove, LastRecordLeavesNoRoot)
{
    TestTree tree;
    tree.AddKeyed(7);
    EXPECT_TRUE(tree.Remove(0));
    EXPECT_EQ(nullptr, tree.Root());
    EXPECT_EQ(0, tree.Size());
    EXPECT_TRUE(tree.GetAllRecordIds().isEmpty());
}

TEST(TreeRemove, BorrowThenMerge)
{
    TestTree tree;
    FillInOrder(tree, 201); // A: keys 10..1010 (101), B: 1020..2010 (100)
    ASSERT_TRUE(tree.Remove(IdWithKey(tree, 1500)));
    EXPECT_EQ(Shape({ { 2 }, { 100, 100 } }), tree.Shape());
    EXPECT_EQ(1000u, tree.Root()->EntryKey(0));
    EXPECT_EQ("", tree.CheckStructure());
    ASSERT_TRUE(tree.Remove(IdWithKey(tree, 1600)));
    EXPECT_EQ(Shape({ { 199 } }), tree.Shape()) << "merged, and the root gave way to the leaf";
    EXPECT_EQ(199, tree.Size());
    EXPECT_EQ("", tree.CheckStructure());
}

TEST(TreeRemove, FirstChildTakesInItsRightNeighbour)
{
    TestTree tree;
    FillInOrder(tree, 201);
    ASSERT_TRUE(tree.Remove(IdWithKey(tree, 10)));
    EXPECT_EQ(Shape({ { 2 }, { 100, 100 } }), tree.Shape());
    ASSERT_TRUE(tree.Remove(IdWithKey(tree, 20)));
    EXPECT_EQ(Shape({ { 199 } }), tree.Shape());
    EXPECT_EQ("", tree.CheckStructure());
}

TEST(TreeRemove, BorrowFromTheLeft)
{
    TestTree tree;
    FillInOrder(tree, 201);
    for (int i = 0; i < 20; ++i)
        tree.AddKeyed(quint64(15 + 10 * i)); // A 121, B 100
    ASSERT_TRUE(tree.Remove(IdWithKey(tree, 2010)));
    EXPECT_EQ(Shape({ { 2 }, { 120, 100 } }), tree.Shape());
    EXPECT_EQ("", tree.CheckStructure());
}

// A tree whose linking step fails on demand, the way a block that cannot be read back fails it.
class FailingInsertTree : public TestTree
{
public:
    bool fail = false;

protected:
    bool insert(HilbertTreeRecord* record) override
    {
        if (fail)
            VELT_ASSERT_MSG(false, "result");
        return TestTree::insert(record);
    }
};

TEST(TreeInsert, FailedLinkLeavesNothingCheckedOutOrKept)
{
    FailingInsertTree tree;
    FillInOrder(tree, 3);
    const std::map<int, quint64> before { { 0, 10 }, { 1, 20 }, { 2, 30 } };
    tree.fail = true;
    EXPECT_THROW(tree.AddKeyed(40), velt_error);
    tree.fail = false;
    EXPECT_EQ(QVector<int>({ 0, 1, 2 }), tree.GetAllRecordIds()) << "the record that did not get in is gone";
    EXPECT_EQ(QVector<int>(), HeldRecords(tree));
    try {
        tree.CheckInRecord(3);
        ADD_FAILURE() << "the failed insert left record 3 behind";
    } catch (const velt_error& e) {
        EXPECT_EQ(0, std::string(e.what()).rfind("\"Can't retrieve deleted record\"", 0)) << e.what();
    }
    EXPECT_EQ(3, tree.Size());
    for (const auto& [id, key] : before)
        EXPECT_EQ(key, tree.KeyOf(id));
    EXPECT_EQ(4, tree.AddKeyed(40)) << "the next insert works";
    EXPECT_EQ("", tree.CheckStructure());
    EXPECT_EQ(QVector<int>(), HeldRecords(tree));
}

TEST(TreeRemove, AbsentKeyChangesNothing)
{
    TestTree tree;
    FillInOrder(tree, 3);
    // Clearing drops the nodes; the stored records stay, out of the tree.
    tree.Clear();
    EXPECT_EQ(0, tree.Size());
    EXPECT_EQ(QVector<int>({ 0, 1, 2 }), tree.GetAllRecordIds());
    EXPECT_FALSE(tree.Remove(1));
    EXPECT_EQ(QVector<int>({ 0, 1, 2 }), tree.GetAllRecordIds());
    try {
        tree.CheckInRecord(1);
        ADD_FAILURE() << "the failed removal left a check-out open";
    } catch (const velt_error& e) {
        EXPECT_EQ(0, std::string(e.what()).rfind("\"Null tree record\"", 0));
    }
    // Linked in again, the record can be removed.
    EXPECT_TRUE(tree.Relink(HilbertTreeRecordLoader(&tree, 1).MutableRecord()));
    EXPECT_TRUE(tree.Remove(1));
    EXPECT_EQ(QVector<int>({ 0, 2 }), tree.GetAllRecordIds());
}

// Bulk loading leaves a last inner node with one child: emptying that child takes a leaf over from
// the left instead of leaving an empty node behind; a single child that is merely small stays.
TEST(TreeRemove, LoneChildOfABulkLoadedLevel)
{
    QTemporaryDir dir;
    std::vector<quint64> keys;
    for (int i = 0; i < 40001; ++i)
        keys.push_back(quint64(i + 1));
    const QString name = dir.filePath("records");
    WriteRecordFile(name, keys);
    TestTree tree;
    ASSERT_TRUE(tree.BuildFromFile(RectInT(), 40001, name, nullptr));
    ASSERT_TRUE(tree.Remove(40000));
    std::vector<int> leaves(200, 200);
    EXPECT_EQ(Shape({ { 2 }, { 199, 1 }, leaves }), tree.Shape());
    EXPECT_EQ("", tree.CheckStructure());
    ASSERT_TRUE(tree.Remove(39999));
    leaves.back() = 199;
    EXPECT_EQ(Shape({ { 2 }, { 199, 1 }, leaves }), tree.Shape());
    EXPECT_EQ("", tree.CheckStructure());
    EXPECT_EQ(39999, tree.Size());
}

// Random insertions and removals against a set of live ids, with the structure checked as it goes:
// first from an empty tree, then on a bulk-loaded tree of three levels.
TEST(TreeProperty, RandomInsertAndRemove)
{
    std::mt19937_64 rng(4242);
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "from empty" : "bulk loaded");
        QTemporaryDir dir;
        TestTree tree;
        std::map<int, quint64> live;
        std::set<quint64> keys;
        if (variant == 1) {
            std::vector<quint64> initial;
            while (initial.size() < 40001) {
                const quint64 k = rng() >> 1;
                if (keys.insert(k).second)
                    initial.push_back(k);
            }
            const QString name = dir.filePath("records");
            WriteRecordFile(name, initial);
            ASSERT_TRUE(tree.BuildFromFile(RectInT(), 40001, name, nullptr));
            for (int i = 0; i < 40001; ++i)
                live[i] = initial[size_t(i)];
        }
        const int steps = variant == 0 ? 12000 : 4000;
        for (int step = 0; step < steps; ++step) {
            // From empty: grow for the first half, then shrink to nothing.
            const bool grow = variant == 0 ? step < steps / 2 : (rng() % 2 == 0);
            if (grow || live.empty()) {
                const quint64 k = rng() >> 1;
                // Spread boxes, so that removals inside and on the border of a leaf's box both occur.
                const double x = double(rng() % 1000);
                const double y = double(rng() % 1000);
                const double t = double(rng() % 100);
                const int id = tree.AddKeyed(k, x, y, timeRange(t, t + double(rng() % 5), true, rng() % 2 == 0));
                if (keys.count(k)) {
                    EXPECT_EQ(-1, id);
                    continue;
                }
                ASSERT_GE(id, 0);
                keys.insert(k);
                live[id] = k;
            } else {
                auto it = live.begin();
                std::advance(it, long(rng() % live.size()));
                ASSERT_TRUE(tree.Remove(it->first));
                keys.erase(it->second);
                live.erase(it);
            }
            ASSERT_EQ(int(live.size()), tree.Size());
            if (step % 400 == 0 || step == steps - 1) {
                ASSERT_EQ("", tree.CheckStructure()) << "step " << step;
            }
        }
        const QVector<int> ids = tree.GetAllRecordIds();
        ASSERT_EQ(int(live.size()), ids.size());
        for (int id : ids)
            EXPECT_EQ(live.at(id), tree.KeyOf(id));
        if (variant == 0) {
            EXPECT_EQ(nullptr, tree.Root());
        }
    }
}

// A tree grown from empty past three levels and shrunk to nothing again, so that inner nodes split,
// hand entries to their neighbours, borrow and merge. At each check the structure holds and a box
// query lists exactly the live records whose boxes meet it, in key order.
TEST(TreeProperty, GrowPastThreeLevelsAndShrinkToNothing)
{
    struct Live
    {
        quint64 key;
        double x, y, t;
    };
    std::mt19937_64 rng(977);
    TestTree tree;
    std::map<int, Live> live;
    std::set<quint64> keys;
    size_t deepest = 0;
    auto check = [&](const char* when, int step) {
        ASSERT_EQ("", tree.CheckStructure()) << when << " " << step;
        deepest = std::max(deepest, tree.Shape().size());
        for (int k = 0; k < 3; ++k) {
            const double x = double(rng() % 900), y = double(rng() % 900), t = double(rng() % 100);
            std::map<quint64, int> expected;
            for (const auto& [id, record] : live)
                if (record.x >= x && record.x <= x + 100 && record.y >= y && record.y <= y + 100 && record.t <= t + 10
                    && record.t + 2 >= t)
                    expected[record.key] = id;
            QVector<int> found;
            tree.OverlapsMBRs(RectInT(Rect2D { x, x + 100, y, y + 100 }, timeRange(t, t + 10, true, true)), found);
            QVector<int> inKeyOrder;
            for (const auto& [key, id] : expected)
                inKeyOrder.append(id);
            ASSERT_EQ(inKeyOrder, found) << when << " " << step;
        }
    };
    const int grown = 42000;
    for (int step = 0; step < grown; ++step) {
        const quint64 k = rng() >> 1;
        if (!keys.insert(k).second)
            continue;
        const Live record { k, double(rng() % 1000), double(rng() % 1000), double(rng() % 100) };
        const int id = tree.AddKeyed(k, record.x, record.y, timeRange(record.t, record.t + 2, true, true));
        ASSERT_GE(id, 0);
        live[id] = record;
        if (step % 3000 == 0)
            check("growing", step);
    }
    check("grown", grown);
    EXPECT_EQ(3u, deepest) << "root, inner nodes and leaves";
    std::vector<int> order;
    for (const auto& entry : live)
        order.push_back(entry.first);
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(tree.Remove(order[i]));
        live.erase(order[i]);
        ASSERT_EQ(int(live.size()), tree.Size());
        if (i % 3000 == 0)
            check("shrinking", int(i));
    }
    EXPECT_EQ(nullptr, tree.Root());
}
