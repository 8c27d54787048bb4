// The tree records of the drawable objects: the frame byte by byte, time flags, the base record,
// round trips of every class through the registered creators, and records of the wrong class.

#include "AssertionText.h"
#include "BinRecord.h"
#include "RecordBytes.h"
#include "ShellApplication.h"
#include "StreamBytes.h"
#include "layers/DrawableObjectTypes.h"
#include "layers/MBinPolygon.h"
#include "layers/MLine.h"
#include "layers/MPoint.h"
#include "layers/MPolygon.h"
#include "layers/WorldToPixelMapping.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>

namespace {
// The initializer runs before main, so the environment is registered before the tests start.
// Google Test takes ownership and deletes it; the pointer exists only to have something to
// initialize.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr int kVersion = 104004;

// Takes a non-const reference because saving changes the object: SaveToStream clears its dirty
// flag, as the tests on MPoint and MBinPolygon check. The bytes start with the type tag, which
// Save alone does not write.
QByteArray Saved(TreeObject& object)
{
    return StreamBytes([&](QDataStream& out) { object.SaveToStream(out); });
}

// The object the registry makes of the bytes, and whether they were read to their end without error.
template <class Object>
std::unique_ptr<Object> Created(const QByteArray& bytes, bool* clean = nullptr)
{
    // Runs on each call, so registering has to be repeatable. Without the creators, sCreate could
    // not turn the tag at the head of the bytes into an object.
    DrawableObjectTypes::Register();
    QDataStream in(bytes);
    std::unique_ptr<TreeObject> object(TreeObject::sCreate(in, kVersion));
    // Judged before the cast, so the caller learns the state of the stream even when the object
    // turns out to be of another class.
    if (clean)
        *clean = in.status() == QDataStream::Ok && in.atEnd();
    auto* typed = dynamic_cast<Object*>(object.get());
    // Ownership moves to the returned pointer only when the cast succeeded. Otherwise the
    // unique_ptr above still deletes the object, and the caller gets null.
    if (typed)
        object.release();
    return std::unique_ptr<Object>(typed);
}

// Written by hand: the point (1, 2) over (10, 20], never mapped, default attributes.
TEST(ObjectRecord, PointRecordFrameByteByByte)
{
    MPoint point(TimeStamp(10, 20, false, true), 1, 2);
    // After the 4-byte tag come the box as min and max of x, y and t (48 bytes), the flags with
    // padding (4), the rectangle (32), three colours (12), five ints (20) and the label (4). The
    // point's own tag and two coordinate pairs add 36, 160 bytes in all. Tags and box are
    // little-endian, while the attributes use the stream's big-endian default. ffffffff is how Qt
    // writes a null string; an empty but non-null one would be written as length 0.
    const QByteArray expected = RecordBytes()
                                    .Hex("746e706d") // 'mpnt', least significant byte first
                                    .LeDouble(1)
                                    .LeDouble(1)
                                    .LeDouble(2)
                                    .LeDouble(2)
                                    .LeDouble(10)
                                    .LeDouble(20)
                                    .Hex("0f000000") // closed end only, three bytes of padding
                                    .Zeros(32)       // the rectangle: four doubles 0
                                    .Hex("ff000000") // invalid fill colour: ARGB of opaque black
                                    .Hex("ff000000") // line colour black
                                    .Hex("ffff9200") // extra colour orange
                                    .Be32(0)         // fill style
                                    .Be32(1)         // line style
                                    .Be32(0)         // symbol
                                    .Be32(5)         // symbol size
                                    .Be32(1)         // line width
                                    .Hex("ffffffff") // no label
                                    .Hex("746e7074") // 'tpnt'
                                    .LeDouble(1)
                                    .LeDouble(2)
                                    .Zeros(16) // pixel position (0, 0)
                                    .bytes;
    // Set beforehand so that the clean flag checked after saving can only come from the save.
    point.SetDirty(true);
    EXPECT_EQ(Saved(point).toHex().toStdString(), expected.toHex().toStdString());
    EXPECT_FALSE(point.IsDirty());
}

TEST(ObjectRecord, TypeTagsRunInReverseOnDisk)
{
    const std::vector<std::pair<qint32, const char*>> tags = {
        { MPoint::objectId, "746e706d" },
        { MLine::objectId, "6e696c6d" },
        { MPolygon::objectId, "6c6f706d" },
        { MBinPolygon::objectId, "6e69626d" },
    };
    // Pins the constant itself: 6D 70 6E 74 reads "mpnt", and least significant byte first it
    // becomes 74 6e 70 6d. The table checks the constants only; the line and polygon saved further
    // down show that real records begin with them.
    EXPECT_EQ(MPoint::objectId, 0x6D706E74);
    for (const auto& tag : tags)
        EXPECT_EQ(RecordBytes().Le32(tag.first).bytes.toHex().toStdString(), tag.second);
    MLine line({ { { 0, 0 }, { 1, 1 } } }, TimeStamp(0));
    EXPECT_EQ(Saved(line).left(4).toHex().toStdString(), "6e696c6d");
    MPolygon polygon({ QPolygonF({ { 0, 0 }, { 1, 0 }, { 0, 1 } }) }, TimeStamp(0));
    EXPECT_EQ(Saved(polygon).left(4).toHex().toStdString(), "6c6f706d");
}

// An instant closes both ends whatever its flags say; otherwise 0xF0 for a closed start, 0x0F for a
// closed end. The stamp rebuilt from the box is the one given.
TEST(ObjectRecord, TimeFlagsAndTheStampRebuiltFromThem)
{
    struct Case
    {
        TimeStamp stamp;
        unsigned char flags;
    };
    // The instant (7, 7) is given open at both ends yet must yield 0xFF, the same as the closed
    // interval, so the flags cannot tell the two inputs apart.
    const std::vector<Case> cases = {
        { TimeStamp(7, 7, false, false), 0xFF },   { TimeStamp(10, 20, false, true), 0x0F },
        { TimeStamp(10, 20, true, false), 0xF0 },  { TimeStamp(10, 20, true, true), 0xFF },
        { TimeStamp(10, 20, false, false), 0x00 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(MObject::TimeFlags(c.stamp)), int(c.flags));
        MPoint point(c.stamp, 3, 4);
        EXPECT_EQ(int(point.GetSpaceTimeBounds().closedEnds), int(c.flags));
        std::unique_ptr<MPoint> copy(static_cast<MPoint*>(point.Copy()));
        // Compared with the point's own stamp, not with c.stamp: for the instant (7, 7, false,
        // false) the point reports a closed start, so the stamp passed in would not match.
        EXPECT_EQ(copy->GetTimeStamp(), point.GetTimeStamp());
        EXPECT_EQ(copy->GetTimeStamp().inclusiveStart, c.stamp.startTime == c.stamp.endTime || c.stamp.inclusiveStart);
        EXPECT_EQ(copy->x(), 3);
        EXPECT_EQ(copy->y(), 4);
    }
}

// The smallest concrete MObject: the overrides do nothing, so the base record can be tested
// without any geometry. Attributes() gives the test write access to the look, which
// GetAttributes() is used only to read.
class BareObject : public MObject
{
public:
    bool UpdateAttributes(const LayerLook&, MAttributes*, int, int, qint64, bool) override { return true; }
    void TransformToView(const WorldToPixelMapping&) override {}
    void Draw(QPainter*) override {}
    MObjectAttributes& Attributes() { return mAttributes; }
};

TEST(ObjectRecord, BaseRecordKeepsTheEmptyBoxAndAttributes)
{
    BareObject written;
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { written.Save(out); });
    // 52 is six doubles of box plus four bytes of flags and padding, 32 the rectangle, then three
    // colours, five ints and the null label's length: 120 bytes. No type tag is counted, because
    // Save is called directly and not through SaveToStream.
    EXPECT_EQ(bytes.size(), 52 + 32 + 3 * 4 + 5 * 4 + 4);
    BareObject read;
    // A value other than the default, so the 0 expected below proves that Restore overwrote the
    // field and did not merely leave it alone.
    read.Attributes().mSymbol = 9;
    QDataStream in(bytes);
    EXPECT_TRUE(read.Restore(in, kVersion));
    const RectInT box = read.GetSpaceTimeBounds();
    // The empty box is inverted, with minima at plus infinity and maxima at minus infinity. The
    // infinities must survive the stream unchanged, or an object without extent would come back
    // with one.
    EXPECT_EQ(box.xmin, HUGE_VAL);
    EXPECT_EQ(box.xmax, -HUGE_VAL);
    EXPECT_EQ(box.tmin, HUGE_VAL);
    EXPECT_EQ(box.tmax, -HUGE_VAL);
    EXPECT_EQ(int(box.closedEnds), 0);
    EXPECT_EQ(read.GetRect(), QRectF());
    EXPECT_EQ(read.GetAttributes().mSymbol, 0);
    EXPECT_EQ(read.GetAttributes().mLineColor, QColor(0, 0, 0));
    EXPECT_TRUE(read.GetAttributes().mLabel.isEmpty());
}

TEST(ObjectRecord, AttributesRoundTripAndColoursComeBackValid)
{
    MObjectAttributes written;
    written.mFillColor = QColor(10, 20, 30, 40);
    // Colours are stored as 32-bit ARGB, which has no way to say "invalid". This one is written as
    // opaque black and returns as a valid black.
    written.mExtraColor = QColor();
    written.mFillStyle = 14;
    written.mLineStyle = 0;
    written.mSymbol = 13;
    written.mSymbolSize = 11;
    written.mLineWidth = 3;
    written.mLabel = QStringLiteral("Zürich Ω");
    MObjectAttributes read;
    QDataStream in(StreamBytes([&](QDataStream& out) { out << written; }));
    in >> read;
    EXPECT_EQ(read.mFillColor.rgba(), written.mFillColor.rgba());
    EXPECT_TRUE(read.mExtraColor.isValid());
    EXPECT_EQ(read.mExtraColor.rgba(), QColor().rgba());
    // QColor's comparison tells an invalid colour from a valid black, so the one expected
    // difference is levelled before the attributes are compared as a whole.
    written.mExtraColor = read.mExtraColor;
    EXPECT_EQ(read, written);
}

TEST(ObjectRecord, EveryClassComesBackThroughItsCreator)
{
    MPoint point(TimeStamp(3, 9, true, false), -1.5, 2.25);
    // Mapped before saving so that the pixel position is not the default. x: (-1.5 + 2) / 4 * 40 =
    // 5; y runs downwards: (4 - 2.25) / 4 * 40 = 17.5.
    point.TransformToView(WorldToPixelMapping(Rect2D { -2, 2, 0, 4 }, QRectF(0, 0, 40, 40)));
    std::unique_ptr<MPoint> point2 = Created<MPoint>(Saved(point));
    ASSERT_TRUE(point2);
    EXPECT_EQ(point2->GetPixelPos(), QPointF(5, 17.5));
    EXPECT_EQ(point2->GetRect(), point.GetRect());
    EXPECT_EQ(point2->GetTimeStamp(), point.GetTimeStamp());
    // Comparing the bytes of a second save also covers stored fields that have no check of their
    // own here.
    EXPECT_EQ(Saved(*point2), Saved(point));

    MLine line({ { { 0, 0 }, { 1, 1 }, { 2, 0 } }, { { 5, 5 }, { 6, 6 } } }, TimeStamp(4));
    line.TransformToView(WorldToPixelMapping(Rect2D { 0, 10, 0, 10 }, QRectF(0, 0, 100, 100)));
    std::unique_ptr<MLine> line2 = Created<MLine>(Saved(line));
    ASSERT_TRUE(line2);
    EXPECT_EQ(line2->GetVertices(), line.GetVertices());
    EXPECT_EQ(line2->GetPixelParts(), line.GetPixelParts());
    EXPECT_EQ(Saved(*line2), Saved(line));

    // The second ring lies inside the first and runs the opposite way round, so both the order of
    // the rings and the order of their points have to survive.
    MPolygon polygon({ QPolygonF({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }),
                       QPolygonF({ { 2, 2 }, { 2, 8 }, { 8, 8 }, { 8, 2 } }) },
                     TimeStamp(1, 2, true, true));
    std::unique_ptr<MPolygon> polygon2 = Created<MPolygon>(Saved(polygon));
    ASSERT_TRUE(polygon2);
    EXPECT_EQ(polygon2->GetVertices(), polygon.GetVertices());
    EXPECT_EQ(polygon2->GetPixelRings(), polygon.GetPixelRings());
    EXPECT_EQ(Saved(*polygon2), Saved(polygon));
}

TEST(ObjectRecord, RecordOfAnotherClassIsRefused)
{
    MPoint point(TimeStamp(0), 1, 1);
    const QByteArray bytes = Saved(point);
    MLine line({ { { 0, 0 }, { 1, 1 } } }, TimeStamp(0));
    // RestoreFromStream is called on the line directly, because sCreate would choose the class
    // from the tag and simply make a point. Each check opens a new stream so that reading starts
    // at the tag again.
    EXPECT_EQ(AssertionCondition([&] {
                  QDataStream in(bytes);
                  line.RestoreFromStream(in, kVersion);
              }),
              "objectType == MLine::objectId");
    MPolygon polygon({ QPolygonF({ { 0, 0 }, { 1, 0 }, { 0, 1 } }) }, TimeStamp(0));
    EXPECT_EQ(AssertionCondition([&] {
                  QDataStream in(bytes);
                  polygon.RestoreFromStream(in, kVersion);
              }),
              "objectType == MPolygon::objectId");
}

TEST(ObjectRecord, PolygonNeedsAFirstRingWithPoints)
{
    // A list holding one empty ring passes the first half of the condition and fails the second.
    // For the empty list below, only the fact that an assertion fires is checked, not its text.
    EXPECT_EQ(AssertionCondition([] { MPolygon polygon({ QPolygonF() }, TimeStamp(0)); }),
              "vs.size() > 0 && vs[0].size() > 0");
    EXPECT_FALSE(AssertionCondition([] { MPolygon polygon({}, TimeStamp(0)); }).empty());
}

TEST(ObjectRecord, BinRecordRoundTripsEveryField)
{
    bool clean = false;
    std::unique_ptr<MBinPolygon> bin = Created<MBinPolygon>(BinRecord(), &clean);
    ASSERT_TRUE(bin);
    EXPECT_TRUE(clean);
    EXPECT_EQ(bin->mBarColor, QColor(0, 0, 255));
    EXPECT_EQ(bin->mSubColor, QColor(255, 0, 0, 128));
    EXPECT_TRUE(bin->mFramed);
    EXPECT_EQ(bin->mFrameColor, QColor(0, 255, 0));
    EXPECT_EQ(bin->mFrameWidth, 4);
    EXPECT_EQ(bin->mTotalCount, 10);
    EXPECT_EQ(bin->mSubCount, 3);
    EXPECT_EQ(bin->mValue1, 1.5);
    EXPECT_EQ(bin->mValue2, 2.5);
    EXPECT_EQ(bin->mValues[0], 11);
    EXPECT_EQ(bin->mValues[3], 14);
    EXPECT_EQ(bin->mPixelCorners[MBinPolygon::BottomLeft], QPointF(10, 60));
    EXPECT_EQ(bin->mPixelCorners[MBinPolygon::BottomRight], QPointF(50, 60));
    EXPECT_EQ(bin->mPixelCorners[MBinPolygon::TopLeft], QPointF(10, 20));
    EXPECT_EQ(bin->mPixelCorners[MBinPolygon::TopRight], QPointF(50, 20));
    EXPECT_EQ(bin->mRowValue, 0.25);
    EXPECT_EQ(bin->mColumnValue, 0.75);
    EXPECT_EQ(bin->mIntList, QVector<int>({ 7, -8, 9 }));
    // The stored rectangle is independent of the pixel corners, which span (10, 20) to (50, 60),
    // so it must be read from the record and not worked out from them.
    EXPECT_EQ(bin->GetRect(), QRectF(1, 2, 30, 40));
    EXPECT_EQ(bin->GetAttributes().mFillColor, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(bin->GetVertices().first().size(), 4);
    bin->SetDirty(true);
    // The byte comparison also covers what is not checked singly above, such as mValues[1] and
    // mValues[2].
    EXPECT_EQ(Saved(*bin).toHex().toStdString(), BinRecord().toHex().toStdString());
    EXPECT_FALSE(bin->IsDirty());
    // Copy is expected to end in an assertion for this class; the delete would only matter if it
    // returned an object.
    EXPECT_EQ(AssertionCondition([&] { delete bin->Copy(); }), "Invalid operation");
}
} // namespace
