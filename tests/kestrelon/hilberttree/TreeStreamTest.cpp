/*
 * Round-trips trees through in-memory byte arrays and checks what a reopened tree holds, for the
 * current layout and the older ones. A stream comes either from saving a filled tree or from
 * builders that write a layout by hand, so a test can also put in values that contradict each
 * other. Opening is reduced to a string that covers success, plain refusal and a raised assertion,
 * and stored records are reduced to comparable maps keyed by record id. The builders mix two byte
 * orders on purpose: raw helpers write little-endian, while the stream's own operators write
 * big-endian.
 */
#include "AssertionText.h"
#include "HilbertTree.h"
#include "HilbertTreeRecordLoader.h"
#include "StreamBytes.h"
#include "TestTree.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {
// Shared by the filled trees and the hand-written layouts. The expected bounds in the round-trip
// test and the expected keys of the oldest layouts depend on these numbers, so change them
// together.
const RectInT kBounds(Rect2D { 0, 1000, 0, 1000 }, timeRange(0, 100, true, true));

// What a reopened tree must show of one record.
struct Seen
{
    quint64 key;
    int chainId;
    double x;
    double y;
    qint32 value;
    // Exact comparison of doubles is intended: coordinates must survive a save and open bit for
    // bit, not just approximately.
    bool operator==(const Seen& o) const
    {
        return key == o.key && chainId == o.chainId && x == o.x && y == o.y && value == o.value;
    }
};

// Keyed by record id, so two trees compare equal even when their nodes are packed differently. The
// cast holds only for trees whose objects are TestTreeObject.
std::map<int, Seen> Contents(const HilbertTree& tree)
{
    std::map<int, Seen> seen;
    for (int id : tree.GetAllRecordIds()) {
        HilbertTreeRecordLoader loan(&tree, id);
        const auto* object = static_cast<const TestTreeObject*>(loan.GetTreeObject());
        const HilbertTreeRecord* record = loan.Record();
        // The values are copied out here, while the loader that lent the record is still in scope.
        seen[id] = Seen { record->GetIndex(), record->GetChainId(), object->x, object->y, object->value };
    }
    return seen;
}

// Returns whatever bytes were written even when Save reports failure; pass result to learn the
// outcome.
QByteArray Saved(const HilbertTree& tree, ProgressCallback progress = nullptr, bool* result = nullptr)
{
    return StreamBytes([&](QDataStream& out) {
        const bool saved = tree.Save(out, progress);
        if (result)
            *result = saved;
    });
}

// Opens the bytes into a new tree; "false", "true" or the assertion text.
std::string OpenText(TestTree& tree, const QByteArray& bytes, int objectVersion = 104004)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    bool opened = false;
    // If an assertion is raised, the assignment to opened never happens and the assertion text is
    // returned instead. This keeps a refusal by return value distinct from a refusal by assertion.
    const std::string raised = AssertionCondition([&] { opened = tree.Open(in, objectVersion, nullptr); });
    if (!raised.empty())
        return raised;
    return opened ? "true" : "false";
}

// Goes through writeRawData because QDataStream's own operator would write big-endian by default.
// The value 450 comes out as c2 01 00 00.
void Raw32(QDataStream& out, qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.writeRawData(b, 4);
}

void Raw64(QDataStream& out, qint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.writeRawData(b, 8);
}

// Copies the bit pattern into an integer, so the value is written in the same little-endian order
// as the other raw fields and without rounding.
void RawDouble(QDataStream& out, double v)
{
    qint64 bits;
    std::memcpy(&bits, &v, 8);
    Raw64(out, bits);
}

// Writes 48 bytes: six doubles, minimum before maximum on each axis. The closed-ends flags are not
// included, so callers that need them write that byte themselves.
void RawBox(QDataStream& out, const RectInT& b)
{
    for (double v : { b.xmin, b.xmax, b.ymin, b.ymax, b.tmin, b.tmax })
        RawDouble(out, v);
}

// A four-byte length and then the characters without a terminator, so a seven-character version
// takes 11 bytes.
void Version(QDataStream& out, const char* text)
{
    Raw32(out, qint32(std::strlen(text)));
    out.writeRawData(text, int(std::strlen(text)));
}

// The object stream alone, with no length in front. The older layouts keep that length elsewhere,
// in the record itself.
QByteArray ObjectBytes(double x, double y, qint32 value)
{
    TestTreeObject object(x, y, value);
    return StreamBytes([&](QDataStream& out) { object.SaveToStream(out); });
}

// A tree of n point records with keys 10, 20, ... (chain 7).
void Fill(TestTree& tree, int n)
{
    tree.SetBounds(kBounds);
    // Expects a fresh tree, since ids must come out as 0, 1, 2 and so on. A failed ASSERT_EQ
    // leaves only this helper; the calling test carries on with a partly filled tree.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(i, tree.AddKeyed(quint64(10 * (i + 1)), i, 2 * i));
}

// The current layout by hand: records at ids with the given keys; block ids are the record ids.
QByteArray CurrentLayout(const std::vector<std::pair<int, quint64>>& records, int n, int count)
{
    // The parameter n is the next record index and thus the table length, while count goes into
    // the header as given. Neither is derived from records, which lets a test write a header that
    // disagrees with its content.
    return StreamBytes([&](QDataStream& out) {
        Version(out, "1.4.000");
        Raw32(out, count);
        Raw32(out, n);
        RawBox(out, kBounds);
        out.writeRawData("\xFF", 1);
        // Ids without a record keep -1, the mark for no block. Record ids must be below n, because
        // the indexing is unchecked.
        std::vector<qint32> table(size_t(n), -1);
        for (const auto& r : records)
            table[size_t(r.first)] = r.first;
        for (qint32 id : table)
            Raw32(out, id);
        // From here on the stream operators are used, so these integers are big-endian, unlike the
        // header and the table before them. The first is the next block id, the second the number
        // of blocks that follow.
        out << qint32(n) << qint32(records.size());
        for (const auto& r : records) {
            TestTreeObject object(r.first, r.first, r.first);
            const RectInT box(Rect2D { double(r.first), double(r.first), 0, 0 }, timeRange(1, 1, true, true));
            out << qint32(r.first) << RecordBlock(coreHilbertRecord(r.first, 3, box, r.second), object);
        }
    });
}
} // namespace

TEST(TreeStream, SaveThenOpenKeepsRecordsAndStructure)
{
    TestTree tree;
    // Enough records to need more than one leaf, so the reopened shape has a level below the root.
    Fill(tree, 450);
    const QByteArray bytes = Saved(tree);

    // Header: text length 7, "1.4.000", count 450 = 0x1C2, next index 450, all little-endian.
    const QByteArray head = QByteArray::fromHex("07000000"
                                                "312e342e303030"
                                                "c2010000"
                                                "c2010000");
    EXPECT_EQ(head.toHex(), bytes.left(head.size()).toHex());

    TestTree reopened;
    ASSERT_EQ("true", OpenText(reopened, bytes));
    EXPECT_EQ(450, reopened.Size());
    EXPECT_EQ(450, reopened.GetNextRecordIndex());
    // The version text becomes one number: 1 * 100000 + 4 * 1000 + 0 for "1.4.000".
    EXPECT_EQ(104000, reopened.GetSerializedVersion());
    const RectInT b = reopened.GetBounds();
    EXPECT_EQ(std::vector<double>({ 0, 1000, 0, 1000, 0, 100 }),
              std::vector<double>({ b.xmin, b.xmax, b.ymin, b.ymax, b.tmin, b.tmax }));
    EXPECT_EQ(0xFF, b.closedEnds);
    EXPECT_EQ(Contents(tree), Contents(reopened));
    EXPECT_EQ("", reopened.CheckStructure());
    // Opening packs the nodes afresh: leaves of 200, 200 and 50 under one root.
    EXPECT_EQ(std::vector<std::vector<int>>({ { 3 }, { 200, 200, 50 } }), reopened.Shape());

    // Saving the reopened tree gives the same bytes.
    EXPECT_EQ(bytes.toHex(), Saved(reopened).toHex());
}

TEST(TreeStream, BlocksFollowKeyOrder)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    // Record ids 0, 1, 2 with keys 30, 10, 20: blocks go out as records 1, 2, 0.
    tree.AddKeyed(30, 0, 0);
    tree.AddKeyed(10, 1, 1);
    tree.AddKeyed(20, 2, 2);
    QByteArray bytes = Saved(tree);
    QDataStream in(bytes);
    // Header 4 + 7 + 4 + 4 + 48 + 1, then the three block ids.
    in.skipRawData(68 + 12);
    // The next block id is read just to reach the count behind it.
    qint32 next = 0, count = 0;
    in >> next >> count;
    ASSERT_EQ(3, count);
    std::vector<qint32> recordIds;
    for (int i = 0; i < count; ++i) {
        qint32 blockId;
        QByteArray block;
        in >> blockId >> block;
        // The record id is taken from the head of the block itself, not from the block id in front
        // of it, so this shows which record was really written at that place.
        recordIds.push_back(coreHilbertRecord::FromBytes(block.constData()).mRecordId);
    }
    EXPECT_EQ(std::vector<qint32>({ 1, 2, 0 }), recordIds);
}

TEST(TreeStream, EmptyTree)
{
    // No bounds are set and nothing is added, so this also covers saving a tree in its initial
    // state.
    TestTree tree;
    const QByteArray bytes = Saved(tree);
    // 68 header bytes, no table, next block id 0, block count 0 (big-endian stream ints).
    ASSERT_EQ(68 + 8, bytes.size());
    EXPECT_EQ(QByteArray(8, '\0').toHex(), bytes.right(8).toHex());
    TestTree reopened;
    EXPECT_EQ("true", OpenText(reopened, bytes));
    EXPECT_EQ(0, reopened.Size());
    // With no records, opening creates no root node at all, not an empty leaf.
    EXPECT_EQ(nullptr, reopened.Root());
}

TEST(TreeStream, RemovedRecordsStayDeleted)
{
    TestTree tree;
    Fill(tree, 5);
    ASSERT_TRUE(tree.Remove(1));
    ASSERT_TRUE(tree.Remove(3));
    const QByteArray bytes = Saved(tree);
    QDataStream in(bytes);
    // The 68 header bytes end where the table starts, one little-endian entry for each id from 0
    // to 4.
    in.skipRawData(68);
    std::vector<qint32> table(5);
    for (qint32& v : table) {
        // Read raw and converted, because the stream operator would take the bytes as big-endian.
        char b[4];
        in.readRawData(b, 4);
        v = qFromLittleEndian<qint32>(b);
    }
    EXPECT_EQ(-1, table[1]);
    EXPECT_EQ(-1, table[3]);

    TestTree reopened;
    ASSERT_EQ("true", OpenText(reopened, bytes));
    EXPECT_EQ(QVector<int>({ 0, 2, 4 }), reopened.GetAllRecordIds());
    EXPECT_EQ(3, reopened.Size());
    // The count drops to 3 but the next index stays at 5, so the ids of removed records are not
    // handed out again after reopening.
    EXPECT_EQ(5, reopened.GetNextRecordIndex());
    EXPECT_EQ("Can't retrieve deleted record", AssertionCondition([&] { reopened.CheckOutRecord(1); }));
    EXPECT_EQ(Contents(tree), Contents(reopened));
}

TEST(TreeStream, EqualKeysGetDistinctKeys)
{
    // Records 0, 1, 2 with keys 50, 50, 60: the duplicate moves up to 51 in the tree and in its block.
    TestTree tree;
    ASSERT_EQ("true", OpenText(tree, CurrentLayout({ { 0, 50 }, { 1, 50 }, { 2, 60 } }, 3, 3)));
    EXPECT_EQ("", tree.CheckStructure());
    std::set<quint64> keys;
    for (int id = 0; id < 3; ++id) {
        keys.insert(tree.KeyOf(id));
        const QByteArray block = tree.GetRecordData(id);
        // The key sits both in the tree and inside the stored block. Both must change when a
        // duplicate is moved, or the next save would write the old key back.
        EXPECT_EQ(tree.KeyOf(id), coreHilbertRecord::FromBytes(block.constData()).mIndex);
    }
    // Fixes the set of keys but not which of records 0 and 1 received 51.
    EXPECT_EQ(std::set<quint64>({ 50, 51, 60 }), keys);
}

TEST(TreeStream, VersionTextLength)
{
    // Nine characters are accepted ("1.4.00000" reads as 104000); ten and negative ones are not.
    TestTree nine;
    QByteArray bytes = CurrentLayout({ { 0, 5 } }, 1, 1);
    // mid(11) drops the old length and text, 4 + 7 bytes, and keeps the rest, so the version field
    // is the one difference from a good stream.
    bytes = QByteArray::fromHex("09000000") + "1.4.00000" + bytes.mid(11);
    EXPECT_EQ("true", OpenText(nine, bytes));
    EXPECT_EQ(104000, nine.GetSerializedVersion());

    TestTree ten;
    EXPECT_EQ("Invalid string length", OpenText(ten, QByteArray::fromHex("0a000000") + "1.4.000000"));
    TestTree negative;
    // The bytes ff ff ff ff are -1 as a signed length. Nothing follows them, so the length has to
    // be judged before any text is read.
    EXPECT_EQ("Invalid string length", OpenText(negative, QByteArray::fromHex("ffffffff")));
}

TEST(TreeStream, CancelWhileSaving)
{
    TestTree tree;
    Fill(tree, 3);
    // Starts as true, so the check below passes only if Save really returned false.
    bool saved = true;
    Saved(
        tree, [](int, const char*) { return false; }, &saved);
    EXPECT_FALSE(saved);
    // The tree is unchanged and saves again.
    Saved(tree, nullptr, &saved);
    // The flag was false after the cancelled save, so true can come only from the second one.
    EXPECT_TRUE(saved);
}

TEST(TreeStream, IntermediateLayout)
{
    // Records 1 and 0 in that order, each the 72-byte part with the object length after the key,
    // then the object stream; next record index 3 leaves id 2 unused.
    const QByteArray object1 = ObjectBytes(5, 6, 11);
    const QByteArray object0 = ObjectBytes(7, 8, 22);
    const QByteArray bytes = StreamBytes([&](QDataStream& out) {
        Version(out, "1.3.002");
        Raw32(out, 2);
        Raw32(out, 3);
        RawBox(out, kBounds);
        out.writeRawData("\xFF", 1);
        // Record 1 is written before record 0, so ids must be taken from the records and not from
        // their order in the stream.
        for (const auto& r : { std::make_pair(1, object1), std::make_pair(0, object0) }) {
            const double v = r.first;
            coreHilbertRecord core(r.first, 40 + r.first, RectInT(Rect2D { v, v, v, v }, timeRange(2, 2, true, true)),
                                   quint64(100 + r.first));
            // In this layout the reserved field carries the byte length of the object that
            // follows; without it a reader could not find the next record.
            core.mReserved = r.second.size();
            char b[72];
            core.ToBytes(b);
            out.writeRawData(b, 72);
            // Written raw: streaming the QByteArray with the operator would put an extra length in
            // front.
            out.writeRawData(r.second.constData(), r.second.size());
        }
    });
    TestTree tree;
    ASSERT_EQ("true", OpenText(tree, bytes));
    EXPECT_EQ(103002, tree.GetSerializedVersion());
    EXPECT_EQ(QVector<int>({ 0, 1 }), tree.GetAllRecordIds());
    EXPECT_EQ(3, tree.GetNextRecordIndex());
    EXPECT_EQ("", tree.CheckStructure());
    // The coordinates are those of the object, not of the box. Record 0 has its box at 0, 0 but
    // shows 7, 8.
    const std::map<int, Seen> expected { { 0, Seen { 100, 40, 7, 8, 22 } }, { 1, Seen { 101, 41, 5, 6, 11 } } };
    EXPECT_EQ(expected, Contents(tree));

    // Saved again as the current layout, each block carries the object stream byte for byte.
    TestTree again;
    ASSERT_EQ("true", OpenText(again, Saved(tree)));
    for (int id : { 0, 1 }) {
        const QByteArray block = again.GetRecordData(id);
        QDataStream in(block);
        // Skips the fixed record part; the object follows as a QByteArray with its own length
        // prefix.
        in.skipRawData(72);
        QByteArray objectBytes;
        in >> objectBytes;
        EXPECT_EQ((id == 0 ? object0 : object1).toHex(), objectBytes.toHex());
        // The length that was in the reserved field is replaced by -1 in the current layout, where
        // the block carries it in front of the object.
        EXPECT_EQ(-1, coreHilbertRecord::FromBytes(block.constData()).mReserved);
    }
}

namespace {
// The oldest layout: a header pointing past a filler to the tree, "flts" records whose objects lie
// at absolute positions before the tree, and a flag table when the version asks for one.
QByteArray OldestLayout(const char* version, const std::vector<std::pair<RectInT, int>>& records,
                        const char* tag = "flts", int dimensions = 3)
{
    // The number selects the optional parts: below 101000 an extra byte and the flag table, below
    // 102000 a four-byte field instead of one byte in each record.
    const int versionNumber = VersionFromText(QString::fromLatin1(version));
    QByteArray objects;
    std::vector<std::pair<int, int>> places;
    // Length field and text, then 8 filler bytes, the 8-byte tree position and 4 more bytes. For a
    // seven-character version the objects start at 4 + 7 + 20 = 31.
    const int start = 4 + int(std::strlen(version)) + 20;
    for (const auto& r : records) {
        const QByteArray o = ObjectBytes(r.first.xmin, r.first.ymin, r.second);
        // Positions count from the start of the whole stream, so the place is taken before the
        // object is appended.
        places.emplace_back(start + objects.size(), o.size());
        objects += o;
    }
    return StreamBytes([&](QDataStream& out) {
        Version(out, version);
        out.writeRawData("12345678", 8);
        Raw64(out, start + objects.size());
        out.writeRawData("abcd", 4);
        out.writeRawData(objects.constData(), objects.size());
        if (versionNumber < 101000)
            out.writeRawData("\x01", 1);
        // Record ids here run from 1, so this number is one above the highest id in use.
        Raw32(out, int(records.size()) + 1);
        Raw32(out, dimensions);
        RawBox(out, kBounds);
        Raw32(out, int(records.size()));
        for (size_t i = 0; i < records.size(); ++i) {
            out.writeRawData(tag, 4);
            out.writeRawData("xxxx", versionNumber < 102000 ? 4 : 1);
            RawBox(out, records[i].first);
            // A length and then that many bytes; the two must change together.
            Raw32(out, 3);
            out.writeRawData("pad", 3);
            out.writeRawData("skip", 4);
            Raw32(out, places[i].first);
            Raw32(out, places[i].second);
            Raw32(out, int(i) + 1);
            Raw32(out, 90 + int(i));
            out.writeRawData("eighteen bytes....", 18);
        }
        if (versionNumber < 101000)
            for (size_t i = 0; i < records.size(); ++i) {
                Raw32(out, 0);
                Raw32(out, 2);
                Raw64(out, 0);
            }
    });
}
} // namespace

TEST(TreeStream, OldestLayouts)
{
    const RectInT instant(Rect2D { 10, 10, 20, 20 }, timeRange(5, 5, true, true));
    const RectInT span(Rect2D { 30, 40, 50, 60 }, timeRange(5, 9, true, true));
    // The three versions take three different paths: 100005 has the extra byte, the flag table and
    // the wide field, 101000 has the wide field alone, and 102000 has none of them.
    for (const char* version : { "1.0.005", "1.1.000", "1.2.000" }) {
        TestTree tree;
        ASSERT_EQ("true", OpenText(tree, OldestLayout(version, { { instant, 71 }, { span, 72 } }))) << version;
        EXPECT_EQ(QVector<int>({ 1, 2 }), tree.GetAllRecordIds()) << version;
        EXPECT_EQ("", tree.CheckStructure());
        const std::map<int, Seen> seen = Contents(tree);
        ASSERT_EQ(2u, seen.size());
        EXPECT_EQ(90, seen.at(1).chainId);
        EXPECT_EQ(71, seen.at(1).value);
        EXPECT_EQ(30, seen.at(2).x);
        EXPECT_EQ(72, seen.at(2).value);
        // Keys come from the box centres over the tree bounds; flags from whether the box is an instant.
        EXPECT_EQ(HilbertTree::GetIndex(kBounds, PtAtT { 10, 20, 5 }), seen.at(1).key);
        // The centre of the second box is (30 + 40) / 2 = 35, (50 + 60) / 2 = 55 and (5 + 9) / 2 =
        // 7.
        EXPECT_EQ(HilbertTree::GetIndex(kBounds, PtAtT { 35, 55, 7 }), seen.at(2).key);
        EXPECT_EQ(0xFF, coreHilbertRecord::FromBytes(tree.GetRecordData(1).constData()).mBounds.closedEnds);
        // A box with extent gets its low four flag bits cleared, while the instant above keeps all
        // eight.
        EXPECT_EQ(0xF0, coreHilbertRecord::FromBytes(tree.GetRecordData(2).constData()).mBounds.closedEnds);
    }
    TestTree badTag;
    EXPECT_EQ("Unexpected leaf type", OpenText(badTag, OldestLayout("1.2.000", { { instant, 1 } }, "fltx")));
    TestTree badDimensions;
    EXPECT_EQ("Unexpected number of dimensions",
              OpenText(badDimensions, OldestLayout("1.2.000", { { instant, 1 } }, "flts", 2)));
}

TEST(TreeStream, DamagedStreamsAreRefused)
{
    TestTree source;
    Fill(source, 4);
    // Removing a record puts a -1 entry into the table, so the cuts below also run through a
    // stream with a deleted id.
    ASSERT_TRUE(source.Remove(2));
    const QByteArray good = Saved(source);

    // Every cut of a good stream fails cleanly.
    for (int cut = 0; cut < good.size(); ++cut) {
        // A new tree for each cut, so that nothing left by one failed open can affect the next.
        TestTree tree;
        const std::string result = OpenText(tree, good.left(cut));
        EXPECT_TRUE(result == "false" || result == "Invalid string length") << cut << " " << result;
    }

    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const RectInT instant(Rect2D { 10, 10, 20, 20 }, timeRange(5, 5, true, true));
    QByteArray pastEnd = OldestLayout("1.2.000", { { instant, 1 } });
    // The header's tree position points past the end of the stream.
    qToLittleEndian<qint64>(pastEnd.size() + 10, pastEnd.data() + 4 + 7 + 8);
    // This version has no flag table behind the records, which is what makes counting back from
    // the end of the stream valid.
    QByteArray objectPastEnd = OldestLayout("1.2.000", { { instant, 1 } });
    // The record's object length (last record: 18 + 8 + 4 bytes before the end) runs past the end.
    qToLittleEndian<qint32>(1 << 30, objectPastEnd.data() + objectPastEnd.size() - 18 - 8 - 4);
    const Case cases[] = {
        { "the table names more records than the count", CurrentLayout({ { 0, 5 }, { 1, 6 } }, 2, 1) },
        { "a huge next record index", StreamBytes([](QDataStream& out) {
              Version(out, "1.4.000");
              Raw32(out, 1);
              // At four bytes an entry such a table would need almost 8 GiB, yet the stream ends
              // right after the header. The claimed size must be held against the bytes that
              // remain.
              Raw32(out, 0x7FFFFFFF);
              RawBox(out, kBounds);
              out.writeRawData("\xFF", 1);
          }) },
        { "a negative count", CurrentLayout({}, 0, -1) },
        { "a huge intermediate object length", StreamBytes([](QDataStream& out) {
              Version(out, "1.3.000");
              Raw32(out, 1);
              Raw32(out, 1);
              RawBox(out, kBounds);
              out.writeRawData("\xFF", 1);
              coreHilbertRecord core(0, 0, RectInT(Rect2D { 1, 1, 1, 1 }, timeRange(1, 1, true, true)), 4);
              // Adding the 72 bytes of the record part to this length exceeds the 32-bit signed
              // range, so a sum in int would overflow.
              core.mReserved = 0x7FFFFFF0;
              char b[72];
              core.ToBytes(b);
              out.writeRawData(b, 72);
          }) },
        { "an intermediate layout with far more record ids than records", StreamBytes([](QDataStream& out) {
              Version(out, "1.3.000");
              Raw32(out, 0);
              Raw32(out, 0x7FFFFFFF);
          }) },
        { "a tree position past the end", pastEnd },
        { "an object past the end", objectPastEnd },
    };
    for (const Case& c : cases) {
        TestTree tree;
        // These cases must be refused by the return value; an assertion text would fail the
        // comparison.
        EXPECT_EQ("false", OpenText(tree, c.bytes)) << c.what;
    }

    // A block stored under another record's id.
    QByteArray swapped = CurrentLayout({ { 0, 5 }, { 1, 6 } }, 2, 2);
    // The table begins at byte 68 with four bytes an entry, so ids 0 and 1 now name each other's
    // blocks. The stream is still complete and well formed, and the mismatch shows only once a
    // block's own record id is compared, which raises an assertion.
    qToLittleEndian<qint32>(1, swapped.data() + 68);
    qToLittleEndian<qint32>(0, swapped.data() + 72);
    TestTree tree;
    EXPECT_EQ("recStats[ind].mRecordId == i", OpenText(tree, swapped));
}
