/*
 * Follows tree records through their life: the 72 fixed bytes, comparison, box tests and
 * distances, then check-out, object loading, write-back, removal and rewriting. A successful
 * check-out needs one check-in, and an object taken from a record is returned before it; a loan
 * ends its check-out when it is destroyed, unless it was released. Errors are told apart by the
 * quoted message that Raised cuts from the exception. Leftover check-outs are found by checking in
 * once more and expecting "Null tree record".
 */
#include "HilbertTree.h"
#include "HilbertTreeRecordInspector.h"
#include "HilbertTreeRecordLoader.h"
#include "TestTree.h"
#include "velt_error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace {
// Gives the message of the velt_error that the action raises. An exception of another type passes
// through to the test.
std::string Raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const velt_error& e) {
        const std::string text = e.what();
        // The text opens with a quote. For "result" with more text behind it, the closing quote is
        // at 7, so 6 characters from position 1 are taken. Without a closing quote, the rest of
        // the text is returned.
        return text.substr(1, text.find('"', 1) - 1);
    }
    return "nothing raised";
}

// A tree of n bulk-loaded point records with keys 10, 20, 30, ...
class SmallTree : public ::testing::Test
{
protected:
    // Record i gets id i, key 10 * (i + 1) and an object whose value is i; the tests below count
    // on all three. A failed assertion in here leaves only Build, and the calling test goes on.
    void Build(int n)
    {
        std::vector<quint64> keys;
        for (int i = 0; i < n; ++i)
            keys.push_back(quint64(10 * (i + 1)));
        const QString name = dir.filePath("records");
        WriteRecordFile(name, keys);
        ASSERT_TRUE(
            tree.BuildFromFile(RectInT(Rect2D { 0, 1000, 0, 1000 }, timeRange(0, 100, true, true)), n, name, nullptr));
    }

    // Declared before the tree, so the directory is removed only after the tree is destroyed.
    QTemporaryDir dir;
    TestTree tree;
};
} // namespace

TEST(CoreRecord, StoredLayout)
{
    RectInT box(Rect2D { 1.5, 2.5, -3.0, 4.0 }, timeRange(-10, 20, true, false));
    const coreHilbertRecord core(77, 5, box, 0x0102030405060708ULL);
    char bytes[72];
    // A filler other than zero, so that a zero byte ToBytes failed to write would show up in the
    // comparisons.
    std::memset(bytes, 0x5A, sizeof bytes);
    core.ToBytes(bytes);
    // Offsets and little-endian bytes worked out by hand: 1.5 is 0x3FF8000000000000.
    EXPECT_EQ(0, std::memcmp(bytes + 0, "\0\0\0\0\0\0\xF8\x3F", 8));
    // The box comes first as six doubles: xmin, xmax, ymin, ymax, tmin, tmax. So ymin is at 16 and
    // tmax at 40.
    EXPECT_EQ(0, std::memcmp(bytes + 16, "\0\0\0\0\0\0\x08\xC0", 8)); // -3.0
    EXPECT_EQ(0, std::memcmp(bytes + 40, "\0\0\0\0\0\0\x34\x40", 8)); // 20.0
    // Closed start, open end. The key begins at 52; the three bytes between are not compared.
    EXPECT_EQ(char(0xF0), bytes[48]);
    EXPECT_EQ(0, std::memcmp(bytes + 52, "\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    EXPECT_EQ(0, std::memcmp(bytes + 60, "\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(0, std::memcmp(bytes + 64, "\x4D\0\0\0", 4));
    EXPECT_EQ(0, std::memcmp(bytes + 68, "\x05\0\0\0", 4));

    // Reading back also covers xmax, ymax and tmin, whose bytes were not compared above.
    const coreHilbertRecord back = coreHilbertRecord::FromBytes(bytes);
    EXPECT_EQ(2.5, back.mBounds.xmax);
    EXPECT_EQ(4.0, back.mBounds.ymax);
    EXPECT_EQ(-10.0, back.mBounds.tmin);
    EXPECT_EQ(0xF0, back.mBounds.closedEnds);
    EXPECT_EQ(0x0102030405060708ULL, back.mIndex);
    EXPECT_EQ(-1, back.mReserved);
    EXPECT_EQ(77, back.mRecordId);
    EXPECT_EQ(5, back.mChainId);

    const coreHilbertRecord empty;
    // The default box is inside out, lower ends at plus infinity and upper ends at minus infinity,
    // so no point lies in it.
    EXPECT_EQ(HUGE_VAL, empty.mBounds.xmin);
    EXPECT_EQ(-HUGE_VAL, empty.mBounds.tmax);
    EXPECT_EQ(0u, empty.mIndex);
    EXPECT_EQ(-1, empty.mRecordId);
    EXPECT_EQ(-1, empty.mChainId);
}

TEST(HilbertTreeBasics, NewTreeIsEmpty)
{
    // The error text is set without a tree, so it exists outside any one of them. Making a tree
    // must clear what was left there.
    HilbertTree::sSetTreeError("old");
    TestTree tree;
    EXPECT_EQ(0, tree.Size());
    EXPECT_EQ(0, tree.GetNextRecordIndex());
    EXPECT_TRUE(tree.GetAllRecordIds().isEmpty());
    EXPECT_STREQ("", HilbertTree::TreeError());
    EXPECT_EQ(104000, tree.GetSerializedVersion());
    EXPECT_EQ(5242880, tree.Store().CacheBudget());
    std::string long_(300, 'e');
    HilbertTree::sSetTreeError(long_.c_str());
    // 300 characters go in and 199 are kept: longer texts are cut, not refused.
    EXPECT_EQ(199u, std::strlen(HilbertTree::TreeError()));
    // The text would otherwise outlive this tree and still be there for later tests.
    HilbertTree::sClearTreeError();
}

TEST(HilbertTreeBasics, KeysCompareUnsigned)
{
    TestTree tree;
    // The keys are 2^32, 2^32 - 1 and 2^63. Comparing only the low 32 bits would put a (0) below b
    // (0xFFFFFFFF), and a signed comparison would make c negative and put it below both.
    const int a = tree.AddKeyed(4294967296ULL);
    const int b = tree.AddKeyed(4294967295ULL);
    const int c = tree.AddKeyed(0x8000000000000000ULL);
    const HilbertTreeRecord* ra = tree.CheckOutRecord(a);
    const HilbertTreeRecord* rb = tree.CheckOutRecord(b);
    const HilbertTreeRecord* rc = tree.CheckOutRecord(c);
    EXPECT_TRUE(*rb < *ra);
    EXPECT_TRUE(*rc > *ra);
    EXPECT_FALSE(*ra == *rb);
    tree.CheckInRecord(a);
    tree.CheckInRecord(b);
    tree.CheckInRecord(c);
    EXPECT_EQ("", tree.CheckStructure());
}

TEST(HilbertTreeBasics, RecordBoxTests)
{
    TestTree tree;
    tree.SetBounds(RectInT(Rect2D { -10, 10, -10, 10 }, timeRange(-100, 100, true, true)));
    TestTreeObject object(1, 1, 0);
    // Box [0, 2] x [0, 2] over time [0, 5] with both ends closed.
    const int id = tree.AddRecord(RectInT(Rect2D { 0, 2, 0, 2 }, timeRange(0, 5, true, true)), 3, &object);
    const HilbertTreeRecord* r = tree.CheckOutRecord(id);
    EXPECT_EQ(3, r->GetChainId());
    EXPECT_TRUE(r->IsLeaf());
    EXPECT_TRUE(r->Overlaps(Rect2D { 2, 3, 2, 3 })); // closed: a shared corner counts
    EXPECT_FALSE(r->Overlaps(Rect2D { 2.1, 3, 0, 3 }));
    EXPECT_TRUE(r->ContainedBy(Rect2D { 0, 2, 0, 2 }));
    EXPECT_FALSE(r->ContainedBy(Rect2D { 0, 1.9, 0, 2 }));
    // The farthest corner (2, 2) from (1, 1) lies at sqrt(2).
    EXPECT_TRUE(r->ContainedBy(PtAtT { 1, 1, 3 }, std::sqrt(2.0)));
    // The square root of 2 is about 1.4142, so 1.41 just misses the corner.
    EXPECT_FALSE(r->ContainedBy(PtAtT { 1, 1, 3 }, 1.41));
    // The radius is ample, but time 6 is after the closed end at 5.
    EXPECT_FALSE(r->ContainedBy(PtAtT { 1, 1, 6 }, 5));
    // The nearest point of the box to (5, 2) is (2, 2), at distance 3, and time 5 is the closed
    // end. Both limits count as inside.
    EXPECT_TRUE(r->Overlaps(PtAtT { 5, 2, 5 }, 3));
    EXPECT_FALSE(r->Overlaps(PtAtT { 5, 2, 5 }, 2.9));
    tree.CheckInRecord(id);
}

TEST(HilbertTreeBasics, SpaceTimeDistance)
{
    TestTree tree;
    tree.SetBounds(RectInT(Rect2D { -10, 10, -10, 10 }, timeRange(-100, 100, true, true)));
    TestTreeObject object(3, 0, 0);
    const int id = tree.AddRecord(RectInT(Rect2D { 3, 3, 0, 0 }, timeRange(0, 5, true, true)), 0, &object);
    const HilbertTreeRecordLoader loan(&tree, id);
    const HilbertTreeRecord& r = *loan.Record();
    using Look = HilbertTreeRecordInspector;
    // Plane distance 3; time 10 lies 5 after the range: 5^2 + 3^2.
    EXPECT_EQ(34.0, Look::SqrDistance(r, &tree, PtAtT { 0, 0, 10 }));
    EXPECT_EQ(9.0, Look::SqrDistance(r, &tree, PtAtT { 0, 0, 3 }));
    // Time -2 lies 2 before the start, which gives 2^2 + 3^2.
    EXPECT_EQ(4.0 + 9.0, Look::SqrDistance(r, &tree, PtAtT { 0, 0, -2 }));
    TestTreeObject other(0, 0, 0);
    // The gap between the ranges runs from 5 to 8, so 3^2 is added to the plane's 3^2.
    EXPECT_EQ(9.0 + 9.0, Look::SqrDistance(r, &tree, &other, timeRange(8, 9, true, true)));
    // Both ranges include time 5, so there is no gap and only the plane distance remains.
    EXPECT_EQ(9.0, Look::SqrDistance(r, &tree, &other, timeRange(5, 9, true, true)));
}

TEST_F(SmallTree, CheckOutsShareOneObjectAndWriteBackAtTheLast)
{
    Build(3);
    const QByteArray before = tree.GetRecordData(1);
    // The counter is shared by all test objects, so only differences from this value mean
    // anything.
    const int made = TestTreeObject::Created();
    HilbertTreeRecord* first = tree.CheckOutRecord(1);
    HilbertTreeRecord* second = tree.CheckOutRecord(1);
    EXPECT_EQ(first, second);
    auto* object = static_cast<TestTreeObject*>(first->GetTreeObject(&tree));
    EXPECT_EQ(object, second->GetTreeObject(&tree));
    EXPECT_EQ(made + 1, TestTreeObject::Created()) << "the object is made once";
    EXPECT_EQ(1, object->value);
    object->value = 4242;
    object->SetDirty(true);
    first->ReturnTreeObject(&tree);
    second->ReturnTreeObject(&tree);
    // One of two check-outs is still open, so the stored block must not have changed yet.
    tree.CheckInRecord(1);
    EXPECT_EQ(before, tree.GetRecordData(1)) << "not the last check-in";
    tree.CheckInRecord(1);
    const QByteArray after = tree.GetRecordData(1);
    EXPECT_NE(before, after);
    // The write-back replaces the object's part only; the box, key and ids in the first 72 bytes
    // stay as they were.
    EXPECT_EQ(before.left(72), after.left(72));

    HilbertTreeRecord* again = tree.CheckOutRecord(1);
    EXPECT_EQ(4242, static_cast<TestTreeObject*>(again->GetTreeObject(&tree))->value);
    again->ReturnTreeObject(&tree);
    tree.CheckInRecord(1);

    // An unchanged object is not written.
    const QByteArray settled = tree.GetRecordData(2);
    HilbertTreeRecord* plain = tree.CheckOutRecord(2);
    plain->GetTreeObject(&tree);
    plain->ReturnTreeObject(&tree);
    tree.CheckInRecord(2);
    EXPECT_EQ(settled, tree.GetRecordData(2));

    // A copy belongs to the caller and leaves the record's object alone.
    HilbertTreeRecord* r = tree.CheckOutRecord(0);
    TreeObject* copy = r->GetTreeObjectCopy(&tree);
    // GetTreeObject is called only for the comparison, but it still has to be matched by the
    // ReturnTreeObject below. The copy is deleted separately.
    EXPECT_NE(copy, r->GetTreeObject(&tree));
    r->ReturnTreeObject(&tree);
    delete copy;
    tree.CheckInRecord(0);
}

TEST_F(SmallTree, ErrorsOfTheCycle)
{
    Build(3);
    EXPECT_EQ("Invalid record id", Raised([&] { tree.CheckOutRecord(-1); }));
    // With three records the valid ids are 0 to 2.
    EXPECT_EQ("Invalid record id", Raised([&] { tree.CheckOutRecord(3); }));
    EXPECT_EQ("Null tree record", Raised([&] { tree.CheckInRecord(2); }));
    HilbertTreeRecord* r = tree.CheckOutRecord(0);
    EXPECT_EQ("Null tree object", Raised([&] { r->ReturnTreeObject(&tree); }));
    EXPECT_EQ("Null tree pointer", Raised([&] { r->GetTreeObject(nullptr); }));
    tree.CheckInRecord(0);

    // A block whose stored part names another record.
    QByteArray block = tree.GetRecordData(1);
    // WriteRecord accepts the block of record 1 under id 2; the mismatch is found only at
    // check-out.
    ASSERT_TRUE(tree.WriteRecord(2, block));
    EXPECT_EQ("Record id mismatch", Raised([&] { tree.CheckOutRecord(2); }));
    EXPECT_EQ("Null tree record", Raised([&] { tree.CheckInRecord(2); })) << "the failed check-out left nothing";

    // An object stream with an unknown tag, or longer than its block.
    QByteArray unknown = tree.GetRecordData(0);
    // Byte 76 follows the 72 fixed bytes and the 4 length bytes, so it is the first byte of the
    // object's tag. The check-out still succeeds, and the error comes when the object is asked
    // for.
    unknown[76] = 'Q';
    ASSERT_TRUE(tree.WriteRecord(0, unknown));
    r = tree.CheckOutRecord(0);
    EXPECT_EQ("Couldn't create tree object", Raised([&] { r->GetTreeObject(&tree); }));
    tree.CheckInRecord(0);
    QByteArray overlong = block;
    // This is the high byte of the big-endian length: 24 becomes 0x7F000018, over two billion
    // bytes. Unlike the bad tag, this already fails the check-out.
    overlong[72] = char(0x7F);
    ASSERT_TRUE(tree.WriteRecord(1, overlong));
    EXPECT_EQ("result", Raised([&] { tree.CheckOutRecord(1); }));

    // Removing a record deletes it for good.
    QByteArray fine = block;
    // Puts the sound block back first, so that the errors below come from the removal and not from
    // the overlong length.
    ASSERT_TRUE(tree.WriteRecord(1, fine));
    ASSERT_TRUE(tree.Remove(1));
    EXPECT_EQ("Can't retrieve deleted record", Raised([&] { tree.CheckOutRecord(1); }));
    EXPECT_EQ("Can't retrieve deleted record", Raised([&] { tree.CheckInRecord(1); }));
    EXPECT_FALSE(tree.WriteRecord(1, fine)) << "no block any more";
    EXPECT_TRUE(tree.GetRecordData(1).isEmpty());
    EXPECT_EQ("Invalid lead record id", Raised([&] {
                  coreHilbertRecord core;
                  tree.GetCoreRecord(1, core, nullptr);
              }));
    // The removed id leaves a gap and the others keep theirs. Records 0 and 2 are still listed,
    // although their blocks cannot be fully read.
    EXPECT_EQ(QVector<int>({ 0, 2 }), tree.GetAllRecordIds());
}

// A pass over many records sees what check-outs would: the stored object, or the one a check-out
// holds and has changed; a bad id or block fails the pass before anything is handed over.
TEST_F(SmallTree, ReadRecordObjectsSeesWhatCheckOutsSee)
{
    Build(6);
    HilbertTreeRecord* held = tree.CheckOutRecord(2);
    auto* heldObject = static_cast<TestTreeObject*>(held->GetTreeObject(&tree));
    // Changed in memory only: the record stays checked out during the pass, so 777 can come only
    // from the held object.
    heldObject->value = 777;
    // Out of order and with 0 twice. The callback gets the position in this list, not the id, and
    // is called for each position, so a repeated id is handed over twice.
    const QVector<int> ids { 5, 2, 0, 0, 3 };
    QVector<int> seen(ids.size(), -1);
    int calls = 0;
    ASSERT_TRUE(tree.ReadRecordObjects(ids, [&](int i, const TreeObject* object) {
        ++calls;
        const auto* point = dynamic_cast<const TestTreeObject*>(object);
        ASSERT_NE(nullptr, point);
        seen[i] = point->value;
    }));
    EXPECT_EQ(5, calls);
    EXPECT_EQ((QVector<int> { 5, 777, 0, 0, 3 }), seen);
    // The pass made no check-out of its own and left the held one as it was.
    held->ReturnTreeObject(&tree);
    tree.CheckInRecord(2);
    // The one check-out of record 2 has just ended. If the pass had added one of its own, this
    // check-in would succeed.
    EXPECT_EQ("Null tree record", Raised([&] { tree.CheckInRecord(2); }));
    EXPECT_EQ("Null tree record", Raised([&] { tree.CheckInRecord(5); }));

    // True only if the pass is refused and the callback was never called, even for good records.
    const auto fails = [&](const QVector<int>& bad) {
        int handed = 0;
        const bool read = tree.ReadRecordObjects(bad, [&](int, const TreeObject*) { ++handed; });
        return !read && handed == 0;
    };
    // Id 6 is one past the last record. The good id comes first, so handing records over while
    // still checking would be noticed.
    EXPECT_TRUE(fails({ 1, 6 }));
    EXPECT_TRUE(fails({ -1, 1 }));
    // An object stream longer than its block, then one with an unknown tag.
    QByteArray overlong = tree.GetRecordData(4);
    overlong[72] = char(0x7F);
    ASSERT_TRUE(tree.WriteRecord(4, overlong));
    EXPECT_TRUE(fails({ 1, 4 }));
    QByteArray unknown = tree.GetRecordData(3);
    unknown[76] = 'Q';
    ASSERT_TRUE(tree.WriteRecord(3, unknown));
    EXPECT_TRUE(fails({ 3, 1 }));
    // An empty list is a success without a single call.
    EXPECT_TRUE(tree.ReadRecordObjects({}, [&](int, const TreeObject*) { ADD_FAILURE(); }));
}

TEST_F(SmallTree, CoreRecordAndLength)
{
    Build(2);
    coreHilbertRecord core;
    int length = -1;
    ASSERT_TRUE(tree.GetCoreRecord(1, core, &length));
    EXPECT_EQ(1, core.mRecordId);
    EXPECT_EQ(20u, core.mIndex);
    // Tag, two doubles and an int.
    EXPECT_EQ(4 + 8 + 8 + 4, length);
    // 74 bytes keep the fixed part but only two of the four length bytes. The core record can
    // still be read, and the call fails only when the length is asked for.
    const QByteArray shortBlock = tree.GetRecordData(1).left(74);
    ASSERT_TRUE(tree.WriteRecord(1, shortBlock));
    EXPECT_FALSE(tree.GetCoreRecord(1, core, &length));
    EXPECT_TRUE(tree.GetCoreRecord(1, core, nullptr));
}

TEST(HilbertTreeBasics, ConcurrentFirstLoadMakesOneObject)
{
    QTemporaryDir dir;
    TestTree tree;
    const QString name = dir.filePath("records");
    WriteRecordFile(name, { 1, 2, 3, 4 });
    ASSERT_TRUE(tree.BuildFromFile(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(0, 1, true, true)), 4, name, nullptr));
    // Each id comes round five times and must make a new object each time, so an object may not
    // outlive the last check-in of its record.
    for (int round = 0; round < 20; ++round) {
        const int made = TestTreeObject::Created();
        const int id = round % 4;
        std::atomic<int> checkedOut { 0 };
        std::atomic<int> loaded { 0 };
        std::atomic<const TreeObject*> seen[8];
        std::vector<std::thread> threads;
        // All threads hold a check-out before any asks for the object, and until all have it.
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                HilbertTreeRecord* r = tree.CheckOutRecord(id);
                ++checkedOut;
                // Without this wait one thread could finish its whole cycle before another checks
                // the record out, and a second object would then be made rightly.
                while (checkedOut < 8)
                    std::this_thread::yield();
                seen[t] = r->GetTreeObject(&tree);
                ++loaded;
                // Keeps every thread from returning the object while another has yet to ask for
                // it.
                while (loaded < 8)
                    std::this_thread::yield();
                r->ReturnTreeObject(&tree);
                tree.CheckInRecord(id);
            });
        }
        // The threads use this round's counters and array by reference, so they must end before
        // the round does.
        for (std::thread& th : threads)
            th.join();
        EXPECT_EQ(1, TestTreeObject::Created() - made);
        for (int t = 1; t < 8; ++t)
            EXPECT_EQ(seen[0].load(), seen[t].load());
    }
}

TEST_F(SmallTree, LoanEndsItsCheckOutWhenLeftByAnException)
{
    Build(2);
    const int made = TestTreeObject::Created();
    try {
        HilbertTreeRecordLoader loan(&tree, 1);
        EXPECT_EQ(1, loan.Record()->GetId());
        EXPECT_EQ(1, static_cast<const TestTreeObject*>(loan.GetTreeObject())->value);
        // Asking a loan again gives the same object, and the count below stays at one.
        EXPECT_EQ(loan.GetTreeObject(), loan.GetTreeObject());
        // Leaving the block destroys the loan before the handler runs.
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(made + 1, TestTreeObject::Created());
    EXPECT_EQ("Null tree record", Raised([&] { tree.CheckInRecord(1); })) << "the loan was ended";
    {
        // A loan whose object was never asked for must end its check-out as well.
        HilbertTreeRecordLoader plain(&tree, 0);
    }
    EXPECT_EQ("Null tree record", Raised([&] { tree.CheckInRecord(0); }));
}

TEST_F(SmallTree, ReleasedLoanHandsItsCheckOutOn)
{
    Build(2);
    HilbertTreeRecord* held = nullptr;
    const TreeObject* object = nullptr;
    {
        HilbertTreeRecordLoader loan(&tree, 1);
        object = loan.GetTreeObject();
        // From here the loan no longer ends the check-out; returning the object and checking the
        // record in fall to the caller.
        held = loan.Release();
    }
    EXPECT_EQ(1, held->GetId());
    EXPECT_EQ(QVector<int>({ 1 }), HeldRecords(tree)) << "the released check-out is still held";
    EXPECT_EQ(object, static_cast<const HilbertTreeRecord*>(held)->GetTreeObject(&tree))
        << "and the object still loaded";
    held->ReturnTreeObject(&tree);
    tree.CheckInRecord(1);
    EXPECT_EQ(QVector<int>(), HeldRecords(tree));

    const HilbertTree& readOnly = tree;
    const HilbertTreeRecordLoader reading(&readOnly, 0);
    // A loan taken through a const tree gives the record for reading only. Asking it for a mutable
    // one raises an error.
    EXPECT_EQ("Read-only record loan", Raised([&] { reading.MutableRecord(); }));
    // The second loan is a temporary that lasts until the comparison is done, so both check-outs
    // are open together and share one record object.
    EXPECT_EQ(reading.Record(), HilbertTreeRecordLoader(&tree, 0).MutableRecord()) << "one record per id";
}

// A record written back with another box is found there by box queries: its leaf's run boxes follow.
TEST_F(SmallTree, WrittenBoxIsFoundByQueries)
{
    Build(40); // one leaf: points (i, i), runs of 16
    QByteArray block = tree.GetRecordData(5);
    coreHilbertRecord core = coreHilbertRecord::FromBytes(block.constData());
    // The point moves from (5, 5) to (30.5, 30.5), outside the 0 to 15 spanned by the first run.
    // If that run kept its old box, the query near 30 would pass it over. The key is left alone,
    // so the record keeps its place in the leaf.
    core.mBounds = RectInT(Rect2D { 30.5, 30.5, 30.5, 30.5 }, core.mBounds.Time());
    // Only the 72 fixed bytes are replaced; the object behind them still holds the old point.
    // OverlapsMBRs goes by boxes, so that does not matter here.
    core.ToBytes(block.data());
    ASSERT_TRUE(tree.WriteRecord(5, block));
    const RectInT near30(Rect2D { 30.4, 30.6, 30.4, 30.6 }, timeRange(0, 0, true, true));
    QVector<int> found;
    tree.OverlapsMBRs(near30, found);
    EXPECT_EQ(QVector<int>({ 5 }), found);
    // The neighbours at 4 and 6 lie outside this window, so a hit could only be record 5 under its
    // old box.
    const RectInT near5(Rect2D { 4.9, 5.1, 4.9, 5.1 }, timeRange(0, 0, true, true));
    tree.OverlapsMBRs(near5, found);
    EXPECT_EQ(QVector<int>(), found);
    EXPECT_EQ("", tree.CheckStructure());
}
