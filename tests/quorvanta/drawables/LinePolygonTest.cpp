// Lines, polygons and histogram cells mapped into pixels and painted into images.

#include "BinRecord.h"
#include "Canvas.h"
#include "ShellApplication.h"
#include "layers/DrawableObjectTypes.h"
#include "layers/MBinPolygon.h"
#include "layers/MLine.h"
#include "layers/MPolygon.h"
#include "layers/WorldToPixelMapping.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// World (0, 0) to (10, 10) onto pixels (0, 0) to (100, 100), y turned over.
const WorldToPixelMapping kTenfold(Rect2D { 0, 10, 0, 10 }, QRectF(0, 0, 100, 100));

template <class Base>
class Styled : public Base
{
public:
    using Base::Base;
    MObjectAttributes& Attributes() { return this->mAttributes; }
};

using StyledLine = Styled<MLine>;
using StyledPolygon = Styled<MPolygon>;

// The rule looks only at the leftmost vertex (the first of equals), p before it and n after it:
// (m - p) x (n - p) <= 0 is a hole.
TEST(PolygonHoles, LeftmostVertexDecides)
{
    struct Case
    {
        const char* name;
        QPolygonF ring;
        bool hole;
    };
    const std::vector<Case> cases = {
        // m (0,0), p (0,10), n (10,0): (0,-10) x (10,-10) = 0 * -10 - (-10) * 10 = 100
        { "counter-clockwise square", QPolygonF({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }), false },
        // m (0,0), p (10,0), n (0,10): (-10,0) x (-10,10) = -100
        { "clockwise square", QPolygonF({ { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 } }), true },
        // m (0,5), p (0,10), n (0,0): (0,-5) x (0,-10) = 0, a hole, though the ring's area (+50) runs
        // counter-clockwise
        { "straight at the leftmost vertex", QPolygonF({ { 0, 5 }, { 0, 0 }, { 10, 5 }, { 0, 10 } }), true },
        // first of the equal leftmost vertices is (0,0): p (5,-5), n (0,10): (-5,5) x (-5,15) = -75 + 25 = -50
        { "first of equal leftmost vertices", QPolygonF({ { 0, 0 }, { 0, 10 }, { 5, 5 }, { 5, -5 } }), true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPolygon::IsHole(c.ring), c.hole) << c.name;
}

std::unique_ptr<StyledPolygon> SquareWithInnerRing(const QPolygonF& inner)
{
    auto polygon = std::make_unique<StyledPolygon>(
        QList<QPolygonF> { QPolygonF({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }), inner }, TimeStamp(0));
    polygon->Attributes().mFillColor = kFill;
    polygon->Attributes().mFillStyle = 1;
    polygon->Attributes().mLineStyle = 0;
    polygon->TransformToView(kTenfold);
    return polygon;
}

// The square covers pixels 0 to 100, the inner ring 30 to 70.
TEST(PolygonDrawing, ClockwiseInnerRingStaysUnpainted)
{
    const QPolygonF clockwise({ { 3, 3 }, { 3, 7 }, { 7, 7 }, { 7, 3 } });
    const QImage holed = Paint([&](QPainter& p) { SquareWithInnerRing(clockwise)->Draw(&p); }, 120, 120);
    EXPECT_EQ(At(holed, 15, 15), kFill);
    EXPECT_EQ(At(holed, 50, 20), kFill);
    EXPECT_EQ(At(holed, 50, 50), kWhite);
    EXPECT_EQ(At(holed, 110, 110), kWhite);

    const QPolygonF counterClockwise({ { 3, 3 }, { 7, 3 }, { 7, 7 }, { 3, 7 } });
    const QImage filled = Paint([&](QPainter& p) { SquareWithInnerRing(counterClockwise)->Draw(&p); }, 120, 120);
    EXPECT_EQ(At(filled, 50, 50), kFill);
}

TEST(PolygonDrawing, ClipOfThePainterIsKept)
{
    const QPolygonF clockwise({ { 3, 3 }, { 3, 7 }, { 7, 7 }, { 7, 3 } });
    QRegion after;
    const QImage image = Paint(
        [&](QPainter& p) {
        p.setClipRect(QRect(0, 0, 60, 120));
        SquareWithInnerRing(clockwise)->Draw(&p);
        after = p.clipRegion();
        },
        120, 120);
    EXPECT_EQ(after, QRegion(0, 0, 60, 120));
    EXPECT_EQ(At(image, 15, 15), kFill);
    EXPECT_EQ(At(image, 80, 15), kWhite);
    EXPECT_EQ(At(image, 50, 50), kWhite);

    // One ring leaves the clip alone, and no clip stays no clip.
    StyledPolygon single({ QPolygonF({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }) }, TimeStamp(0));
    single.TransformToView(kTenfold);
    bool clipped = true;
    Paint([&](QPainter& p) {
        single.Draw(&p);
        clipped = p.hasClipping();
    });
    EXPECT_FALSE(clipped);
}

TEST(PolygonDrawing, OutlineOnlyWithAStyleAndAValidColour)
{
    auto outlined = [](int style, const QColor& colour) {
        StyledPolygon polygon({ QPolygonF({ { 2, 2 }, { 8, 2 }, { 8, 8 }, { 2, 8 } }) }, TimeStamp(0));
        polygon.Attributes().mFillColor = kFill;
        polygon.Attributes().mFillStyle = 1;
        polygon.Attributes().mLineStyle = style;
        polygon.Attributes().mLineColor = colour;
        polygon.TransformToView(kTenfold);
        return Paint([&](QPainter& p) { polygon.Draw(&p); });
    };
    // The outline is drawn with antialiasing on: the pixels along it are tinted blue.
    EXPECT_TRUE(NearLineTint(outlined(1, kLine), 20, 50));
    EXPECT_TRUE(NearLineTint(outlined(1, kLine), 50, 80));
    EXPECT_FALSE(NearLineTint(outlined(1, kLine), 50, 50));
    EXPECT_FALSE(NearLineTint(outlined(0, kLine), 20, 50));
    EXPECT_FALSE(Anywhere(outlined(1, QColor()), QColor(0, 0, 0)));
}

// The label is black, centred on the first ring's pixel box (centre (50, 50)).
TEST(PolygonDrawing, LabelIsBlackOnTheFirstRing)
{
    StyledPolygon polygon({ QPolygonF({ { 2, 2 }, { 8, 2 }, { 8, 8 }, { 2, 8 } }) }, TimeStamp(0));
    polygon.Attributes().mFillColor = kFill;
    polygon.Attributes().mFillStyle = 1;
    polygon.Attributes().mLineStyle = 0;
    polygon.TransformToView(kTenfold);
    EXPECT_FALSE(Anywhere(Paint([&](QPainter& p) { polygon.Draw(&p); }), QColor(0, 0, 0)));
    polygon.Attributes().mLabel = QStringLiteral("WWW");
    const QImage labelled = Paint([&](QPainter& p) { polygon.Draw(&p); });
    bool blackNearCentre = false;
    bool blackFarAway = false;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (At(labelled, x, y) == QColor(0, 0, 0))
                (qAbs(y - 50) <= 12 && qAbs(x - 50) <= 30 ? blackNearCentre : blackFarAway) = true;
    EXPECT_TRUE(blackNearCentre);
    EXPECT_FALSE(blackFarAway);
}

TEST(LineMapping, TwoPointsOnOnePixelBecomeAOnePixelSegment)
{
    MLine line({ { { 5, 5 }, { 5, 5 } }, { { 1, 1 }, { 1, 1 }, { 1, 1 } } }, TimeStamp(0));
    line.TransformToView(kTenfold);
    const QList<QPolygonF> parts = line.GetPixelParts();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QPolygonF(QVector<QPointF> { { 50, 50 }, { 51, 50 } }));
    // Only parts of exactly two vertices.
    EXPECT_EQ(parts[1], QPolygonF({ { 10, 90 }, { 10, 90 }, { 10, 90 } }));
}

TEST(LineMapping, WorldWindowWithoutWidthSpreadsPartsAcrossTheTarget)
{
    MLine line({ { { 3, 0 }, { 3, 5 }, { 3, 10 } } }, TimeStamp(0));
    line.TransformToView(WorldToPixelMapping(Rect2D { 3, 3, 0, 10 }, QRectF(10, 20, 100, 50)));
    EXPECT_EQ(line.GetPixelParts().first(), QPolygonF({ { 10, 70 }, { 110, 45 }, { 110, 20 } }));
}

// (10, 10) to (20, 10) widened by 3 on every side.
TEST(LineMapping, RectangleWidenedByTheLineWidth)
{
    StyledLine line({ { { 10, 90 }, { 20, 90 } } }, TimeStamp(0));
    line.Attributes().mLineWidth = 3;
    line.TransformToView(WorldToPixelMapping(Rect2D { 0, 100, 0, 100 }, QRectF(0, 0, 100, 100)));
    EXPECT_EQ(line.GetRect(), QRectF(7, 7, 16, 6));
    line.SetDirty(false);
    line.UpdateRect();
    EXPECT_FALSE(line.IsDirty());
}

TEST(LineDrawing, PartsAreOpenPolylinesInTheLineColour)
{
    StyledLine line({ { { 1, 5 }, { 9, 5 }, { 9, 1 } } }, TimeStamp(0));
    line.Attributes().mLineColor = kLine;
    line.Attributes().mLineWidth = 3;
    line.TransformToView(kTenfold);
    const QImage image = Paint([&](QPainter& p) { line.Draw(&p); });
    EXPECT_EQ(At(image, 50, 50), kLine);
    EXPECT_EQ(At(image, 90, 70), kLine);
    // Not closed: nothing on the way back from (90, 90) to (10, 50).
    EXPECT_EQ(At(image, 50, 70), kWhite);
    EXPECT_FALSE(Anywhere(image, kFill));
}

std::unique_ptr<MBinPolygon> Bin()
{
    DrawableObjectTypes::Register();
    const QByteArray bytes = BinRecord();
    QDataStream in(bytes);
    std::unique_ptr<TreeObject> object(TreeObject::sCreate(in, 104004));
    auto* bin = dynamic_cast<MBinPolygon*>(object.get());
    if (bin)
        object.release();
    return std::unique_ptr<MBinPolygon>(bin);
}

const QColor kBar(0, 0, 255);
const QColor kSub(255, 0, 0);

// The stored corners give the bar R = (10, 20, 40, 40); unframed, it is not inset. With total 10 and
// sub-count 3 the lower 40 x 3 / 10 = 12 pixels (y 48 to 60) take the sub colour.
TEST(BinDrawing, SubCountShareAtTheBottom)
{
    std::unique_ptr<MBinPolygon> bin = Bin();
    ASSERT_TRUE(bin);
    bin->mFramed = false;
    bin->mSubColor = kSub;
    const QImage image = Paint([&](QPainter& p) { bin->Draw(&p); });
    EXPECT_EQ(At(image, 30, 30), kBar);
    EXPECT_EQ(At(image, 30, 46), kBar);
    EXPECT_EQ(At(image, 30, 50), kSub);
    EXPECT_EQ(At(image, 30, 58), kSub);
    EXPECT_TRUE(Near(image, 30, 48, QColor(0, 0, 0)));
    EXPECT_TRUE(Near(image, 10, 40, QColor(0, 0, 0)));
    EXPECT_EQ(At(image, 30, 65), kWhite);
    EXPECT_EQ(At(image, 5, 40), kWhite);
}

TEST(BinDrawing, UnframedCellWithoutSubCountIsOneBar)
{
    std::unique_ptr<MBinPolygon> bin = Bin();
    ASSERT_TRUE(bin);
    bin->mFramed = false;
    bin->mSubCount = 0;
    const QImage image = Paint([&](QPainter& p) { bin->Draw(&p); });
    EXPECT_EQ(At(image, 30, 58), kBar);
    EXPECT_EQ(At(image, 30, 22), kBar);
    EXPECT_TRUE(Near(image, 10, 40, QColor(0, 0, 0)));
    EXPECT_TRUE(Near(image, 30, 60, QColor(0, 0, 0)));
}

// Framed with width 4: inset by 4 / 2 + 1 = 3 within the frame colour; an invalid frame colour takes
// the bar colour and no inset.
TEST(BinDrawing, FrameInsetAndInvalidFrameColour)
{
    std::unique_ptr<MBinPolygon> bin = Bin();
    ASSERT_TRUE(bin);
    bin->mSubCount = 0;
    const QColor frame(0, 255, 0);
    const QImage framed = Paint([&](QPainter& p) { bin->Draw(&p); });
    EXPECT_EQ(At(framed, 11, 40), frame);
    EXPECT_EQ(At(framed, 30, 21), frame);
    EXPECT_EQ(At(framed, 30, 30), kBar);

    bin->mFrameColor = QColor();
    const QImage plain = Paint([&](QPainter& p) { bin->Draw(&p); });
    EXPECT_EQ(At(plain, 11, 40), kBar);
    EXPECT_EQ(At(plain, 30, 21), kBar);
    EXPECT_FALSE(Anywhere(plain, frame));
}

// Mapped corners move by (-1, -1): world (0, 0) to (4, 2) over a world window (0, 0) to (10, 10) on
// 100 x 100 pixels gives bottom-left (-1, 99) and top-right (39, 79).
TEST(BinMapping, CornersAndRectangle)
{
    std::unique_ptr<MBinPolygon> bin = Bin();
    ASSERT_TRUE(bin);
    bin->TransformToView(kTenfold);
    EXPECT_EQ(bin->mPixelCorners[MBinPolygon::BottomLeft], QPointF(-1, 99));
    EXPECT_EQ(bin->mPixelCorners[MBinPolygon::BottomRight], QPointF(39, 99));
    EXPECT_EQ(bin->mPixelCorners[MBinPolygon::TopLeft], QPointF(-1, 79));
    EXPECT_EQ(bin->mPixelCorners[MBinPolygon::TopRight], QPointF(39, 79));
    EXPECT_EQ(bin->GetRect(), QRectF(-1, 79, 40, 20));
    EXPECT_TRUE(bin->IsDirty());
}
} // namespace
