// The preview widgets of the property dialogs, grabbed offscreen: colour ramps at known columns
// (hand-worked linear mixes, truncated; column 50 of black to white is R's
// colorRamp(c("black", "white"))(0.5) = 127.5 truncated), single colours, the selection preview's
// regions for each rule, and its point preview. The authored sample map is checked against the
// rules by its own geometry first.

#include "ShellApplication.h"

#include "schemes/MColorBarWidget.h"
#include "schemes/MDrawingWidget.h"
#include "schemes/SampleSelectionMap.h"
#include "velt_error.h"

#include <QImage>
#include <cmath>
#include <QSignalSpy>
#include <QTest>

#include <set>

namespace {

// Renders the widgets with grab() and compares single pixels with colours worked out by hand, so a
// change of size, border or rounding shows up as a wrong colour. The selection tests share a
// fixture that looks at one interior point of each region of the sample map and counts the colours
// found there. The map test derives the same counts, 7, 13 and 17 of 69 regions, from geometry
// alone; when it passes and a preview test fails, the drawing is at fault rather than the map. The
// application environment is registered statically, so it is set up before a test constructs a
// widget.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Reads at half height, clear of the border along the top. Each call grabs again, so it shows the
// bar's present state; x is a widget column as long as the device pixel ratio is 1.
QColor Column(MColorBarWidget& bar, int x) { return bar.grab().toImage().pixelColor(x, bar.height() / 2); }

TEST(ColorBar, BlackToWhiteIsHalfGreyAtTheMiddleColumn)
{
    MColorBarWidget bar;
    bar.resize(100, 20);
    bar.SetContinuousColors({ Qt::black, Qt::white }, { 0, 10 });
    EXPECT_EQ(Column(bar, 50), QColor(127, 127, 127));
    // Column 25 of 100 stands for 2.5 in 0 to 10, so t is 0.25 and 255 * 0.25 = 63.75 gives 63;
    // rounding instead of truncating would give 64.
    EXPECT_EQ(Column(bar, 25), QColor(63, 63, 63));
}

TEST(ColorBar, EqualEndsShowTheFirstColour)
{
    MColorBarWidget bar;
    bar.resize(100, 20);
    // Equal breaks leave an interval of width 0, for which t would be a division by zero; the
    // first colour has to fill the bar instead.
    bar.SetContinuousColors({ QColor(10, 200, 30), QColor(250, 0, 0) }, { 4, 4 });
    for (int x : { 1, 50, 98 })
        EXPECT_EQ(Column(bar, x), QColor(10, 200, 30)) << x;
}

TEST(ColorBar, ThreeBreaksBlendTheirNeighbours)
{
    MColorBarWidget bar;
    bar.resize(100, 20);
    // The breaks are uneven on purpose: green belongs at value 1, which is column 10, and not in
    // the middle as it would if the colours were spaced by their index. At column 11, t is 0.0111,
    // so green is 252.17 and blue 2.83, truncated to 252 and 2.
    bar.SetContinuousColors({ Qt::red, Qt::green, Qt::blue }, { 0, 1, 10 });
    const struct
    {
        int column;
        QColor color;
    } cases[] = {
        // Columns 0 to 10 lie between 0 and 1: red to green.
        { 5, QColor(127, 127, 0) }, // v 0.5, t 0.5
        { 10, QColor(0, 255, 0) },  // v 1, t 1
        // Columns 11 to 99 lie between 1 and 10: green to blue.
        { 11, QColor(0, 252, 2) },   // v 1.1, t 0.1 / 9
        { 55, QColor(0, 127, 127) }, // v 5.5, t 0.5
        { 99, QColor(0, 2, 252) },   // v 9.9, t 8.9 / 9
    };
    for (const auto& c : cases)
        EXPECT_EQ(Column(bar, c.column), c.color) << c.column;
}

TEST(ColorBar, BlackBorderRoundTheRamp)
{
    MColorBarWidget bar;
    bar.resize(100, 20);
    // With white at both ends the ramp itself has no dark pixel, so black can only come from the
    // border.
    bar.SetContinuousColors({ Qt::white, Qt::white }, { 0, 1 });
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 10), QColor(Qt::white));
}

TEST(ColorBar, SingleColourFillsTheBar)
{
    MColorBarWidget bar;
    bar.resize(60, 20);
    bar.mMode = MColorBarWidget::SingleColor;
    bar.mColors = { QColor(10, 20, 30) };
    const QImage image = bar.grab().toImage();
    // The corner pixel has the fill colour, so this mode draws no black border, unlike the ramp.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(10, 20, 30));
    // A pattern without fill shows the white ground.
    bar.mPattern = Qt::NoBrush;
    // grab() paints the widget afresh from its members, so the changed pattern shows without a
    // call to update().
    EXPECT_EQ(bar.grab().toImage().pixelColor(30, 10), QColor(Qt::white));
}

TEST(ColorBar, UnequalListsAreAnInternalError)
{
    MColorBarWidget bar;
    EXPECT_THROW(bar.SetContinuousColors({ Qt::black, Qt::white }, { 0 }), velt_error);
}

TEST(ImageFrame, DoubleClickIsReported)
{
    MColorBarWidget bar;
    bar.resize(60, 20);
    QSignalSpy spy(&bar, &MImageFrame::doubleClicked);
    // The right button is used, so the signal must not depend on the left one.
    QTest::mouseDClick(&bar, Qt::RightButton, {}, QPoint(30, 10));
    EXPECT_EQ(spy.count(), 1);
}

// An interior point of a convex region: the mean of its vertices.
QPoint Inside(const QPolygon& region)
{
    double x = 0;
    double y = 0;
    for (const QPoint& p : region) {
        x += p.x();
        y += p.y();
    }
    // Needs at least one vertex, since the size is the divisor. The casts drop the fraction, so a
    // mean of (63.5, 43.2) gives the pixel (63, 43).
    return QPoint(int(x / region.size()), int(y / region.size()));
}

// The shoelace formula: the cross products of neighbouring vertices add up to twice the signed
// area, and abs() removes the sign of the winding direction. For the square (0,0), (2,0), (2,2),
// (0,2) they are 0, 4, 4 and 0, so the area is 4. An empty polygon gives 0.
double Area(const QPolygonF& polygon)
{
    double twice = 0;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i];
        // The modulo joins the last vertex to the first. A polygon that already repeats its first
        // point gains only a zero term.
        const QPointF b = polygon[(i + 1) % polygon.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

// The area centroid of a simple polygon.
QPointF Centroid(const QPolygonF& polygon)
{
    double cx = 0;
    double cy = 0;
    double twice = 0;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % polygon.size()];
        const double cross = a.x() * b.y() - b.x() * a.y();
        twice += cross;
        cx += (a.x() + b.x()) * cross;
        cy += (a.y() + b.y()) * cross;
    }
    // The sums are divided by six times the signed area, which is 3 * twice. The winding sign is
    // in both and cancels, but an area of 0 would divide by zero.
    return QPointF(cx / (3 * twice), cy / (3 * twice));
}

// Both ends are included, so Range(39, 45) holds seven regions.
std::set<int> Range(int first, int last)
{
    std::set<int> regions;
    for (int i = first; i <= last; ++i)
        regions.insert(i);
    return regions;
}

TEST(SampleMap, RegionsMeetTheBoxAsTheRulesSay)
{
    const QVector<QPolygon> polygons = SampleSelectionMap::Polygons();
    // Polygon 0 is the selection box and 1 to 69 are the regions. The check is fatal because the
    // code below indexes the list.
    ASSERT_EQ(polygons.size(), 70);
    const QPolygonF box(polygons[0]);
    std::set<int> centroids;
    std::set<int> overlaps;
    std::set<int> bounds;
    for (int region = 1; region < polygons.size(); ++region) {
        const QPolygonF shape(polygons[region]);
        EXPECT_GT(Area(shape), 0) << region;
        if (box.containsPoint(Centroid(shape), Qt::OddEvenFill))
            centroids.insert(region);
        // A region that only touches the box along an edge has an intersection of area 0 and does
        // not count.
        if (Area(shape.intersected(box)) > 0)
            overlaps.insert(region);
        if (shape.boundingRect().intersects(box.boundingRect()))
            bounds.insert(region);
    }
    // The rules nest: seven regions have their centroid in the box, six more (55 to 60) overlap
    // it, and four more (47 to 50) meet it only with their bounding rectangles, which gives 7, 13
    // and 17.
    std::set<int> overlapping = Range(39, 45);
    const std::set<int> straddling = Range(55, 60);
    overlapping.insert(straddling.begin(), straddling.end());
    std::set<int> meeting = overlapping;
    const std::set<int> corners = Range(47, 50);
    meeting.insert(corners.begin(), corners.end());
    EXPECT_EQ(centroids, Range(39, 45));
    EXPECT_EQ(overlaps, overlapping);
    EXPECT_EQ(bounds, meeting);
}

class SelectionPreview : public ::testing::Test
{
protected:
    SelectionPreview()
    {
        // The map's coordinates are used directly as pixel positions, so the widget must keep this
        // size for the samples to land inside their regions.
        widget.resize(200, 200);
        widget.mFillColor = kFill;
    }

    // The regions whose interior shows the colour.
    int CountShowing(const QColor& color)
    {
        const QImage image = widget.grab().toImage();
        const QVector<QPolygon> polygons = SampleSelectionMap::Polygons();
        int count = 0;
        for (int region = 1; region < polygons.size(); ++region)
            count += image.pixelColor(Inside(polygons[region])) == color;
        return count;
    }

    const QColor kFill { 230, 20, 40 };
    const QColor kGround { 220, 220, 220 };
    MDrawingWidget widget;
};

TEST_F(SelectionPreview, EachRuleHighlightsItsRegions)
{
    const struct
    {
        int rule;
        int highlighted;
    } cases[] = { { MDrawingWidget::CentroidInBox, 7 },
                  { MDrawingWidget::OverlapsBox, 13 },
                  { MDrawingWidget::BoundsMeetBox, 17 } };
    for (const auto& c : cases) {
        widget.mRule = c.rule;
        EXPECT_EQ(CountShowing(kFill), c.highlighted) << c.rule;
        // Together with the line above this accounts for all 69 regions, so one drawn in some
        // third colour would fail the test.
        EXPECT_EQ(CountShowing(kGround), 69 - c.highlighted) << c.rule;
    }
}

TEST_F(SelectionPreview, WithoutFillTheWhiteGroundShowsThrough)
{
    widget.mRule = MDrawingWidget::BoundsMeetBox;
    // An invalid colour stands for "no fill"; the other 52 regions keep their grey, so only the 17
    // selected ones change.
    widget.mFillColor = QColor();
    EXPECT_EQ(CountShowing(QColor(Qt::white)), 17);
    EXPECT_EQ(CountShowing(kGround), 52);
}

TEST_F(SelectionPreview, OutlineOfTheSelectedRegions)
{
    widget.mRule = MDrawingWidget::CentroidInBox;
    widget.mOutlineColor = QColor(0, 0, 255);
    widget.mSize = 3;
    const QImage image = widget.grab().toImage();
    // Region 39 spans x 60 to 66 at y 26 to 60: its left edge in the 3-pixel outline.
    EXPECT_EQ(image.pixelColor(60, 43), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(63, 43), kFill);
}

TEST_F(SelectionPreview, BoxIsDrawnDashedInBlack)
{
    const QImage image = widget.grab().toImage();
    int black = 0;
    int other = 0;
    for (int y = 22; y < 66; ++y)
        (image.pixelColor(54, y) == QColor(Qt::black) ? black : other)++;
    // A missing line would leave black at 0 and a solid one would leave other at 0. The bounds are
    // loose so that the exact start of the dashes does not matter.
    EXPECT_GT(black, 10);
    EXPECT_GT(other, 5);
}

TEST_F(SelectionPreview, PointPreview)
{
    widget.mPolygonMode = false;
    widget.mSize = 9;
    // This rule highlights the most regions in polygon mode, which makes it the strictest check
    // that point mode ignores the rule.
    widget.mRule = MDrawingWidget::BoundsMeetBox;
    QImage image = widget.grab().toImage();
    // The selected point at (110, 40), the other at (130, 14); no region is highlighted.
    EXPECT_EQ(image.pixelColor(110, 40), kFill);
    EXPECT_EQ(image.pixelColor(130, 14), QColor(200, 200, 200));
    // Region 39, highlighted by every rule in the polygon preview, is not.
    EXPECT_EQ(image.pixelColor(63, 43), kGround);
    widget.mFillColor = QColor();
    image = widget.grab().toImage();
    // Without a fill the selected point takes the grey of the unselected one, whereas selected
    // regions turn white.
    EXPECT_EQ(image.pixelColor(110, 40), QColor(200, 200, 200));
}

TEST_F(SelectionPreview, SquareOfTwoHundredPixels)
{
    EXPECT_EQ(widget.sizeHint(), QSize(200, 200));
    EXPECT_TRUE(widget.hasHeightForWidth());
    // The height equals the width, so a layout that honours it keeps the preview square.
    EXPECT_EQ(widget.heightForWidth(150), 150);
}

} // namespace
